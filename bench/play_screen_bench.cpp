// The play screen's whole place view: the board, cross, neighbour names, minimap, place
// name and the (cached) location picture, as every step and travel redraws it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/graph.h"
#include "common/packed_image.h"
#include "engine/screens/play_screen.h"
#include "engine/world/formats.h"
#include "engine/world/game_data.h"
#include "engine/world/world.h"
#include "platform/codepage.h"
#include "platform/headless/headless_backend.h"

namespace {

template <size_t N>
std::array<uint8_t, N> Picture(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y * width + x)] = uint8_t((x ^ y) & 15);
  const auto packed = graph::PackImage(width, height, pixels, N);
  std::array<uint8_t, N> record{};
  std::copy(packed.begin(), packed.end(), record.begin());
  return record;
}

// A full board: every icon present, both slot rows full, the whole map visited with
// mixed exits, two-line names, and the hero's picture already in the buffer.
void SetUpPlayScreen() {
  static platform::Machine host(platform::CreateHeadlessBackend(), platform::HostOptions{});
  static bool ready = [] {
    platform::SetTheHost(&host);
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    for (auto& icon : world::Data.VerbIcons) icon = Picture<world::kIconImageSize>(41, 41);
    for (int i = 1; i <= world::kIconCount; ++i)
      world::Data.ItemIcons[size_t(i)] =
          std::make_unique<world::IconImage>(Picture<world::kIconImageSize>(41, 41));
    for (auto& cross : world::Data.CrossPictures) cross = Picture<world::kCrossPictureSize>(30, 30);
    for (auto& name : world::Data.PlaceNames) name = platform::Utf8ToKamenicky("Stará kovárna u brány");
    world::Data.LocationPicture = std::make_unique<std::array<uint8_t, 1 + world::kLocationPictureSize>>();
    const auto picture = Picture<world::kLocationPictureSize>(195, 95);
    std::copy(picture.begin(), picture.end(), world::Data.LocationPicture->begin() + 1);
    world::Data.LocationPictureHeld = true;
    for (int i = 0; i < world::kPlaceCount; ++i) world::World.Map[size_t(i)].exits = uint8_t(64 + i % 16);
    for (int k = 0; k < world::kSlots; ++k) {
      world::World.Inventory[size_t(k)] = world::ItemId(k + 1);
      world::World.Cell({5, 5}).slots[size_t(k)] = world::ItemId(k + 11);
    }
    world::World.Cell({5, 5}).exits = 64 + 15;
    world::World.Hero = {5, 5};
    return true;
  }();
  (void)ready;
  platform::SetTheHost(&host);
}

void BM_RedrawPlace(benchmark::State& state) {
  SetUpPlayScreen();
  for (auto _ : state) {
    screens::RedrawPlace();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawPlace);

}  // namespace
