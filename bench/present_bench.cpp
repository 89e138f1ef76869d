// One present of the window's graphics screen: the 640 x 480 colour indices through the
// colour registers into the streaming texture, and the picture shown; and the text
// screen's cells drawn with the console font. The window is SDL's
// dummy (memory-only) display unless SDL_VIDEODRIVER names another.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/display/picture.h"

namespace {

// A screen with every colour in runs of varying length, as a drawn picture has.
void FillTestPicture(uint8_t* pixels) {
  for (int i = 0; i < platform::kScreenWidth * platform::kScreenHeight; ++i)
    pixels[i] = uint8_t((i / 7 + i / 641) & 15);
}

// The SDL host, made once; null when SDL cannot start here.
platform::Machine* WindowHost(std::string& error) {
  static std::unique_ptr<platform::Machine> host;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::HostOptions options;
    options.mute = true;
    options.scale = 1;
    auto backend = platform::CreateSdlBackend(
        options, platform::ProgramInfo{.name = "morvane-bench", .version = "0", .usage = ""}, failure);
    if (backend) {
      host = std::make_unique<platform::Machine>(std::move(backend), options);
      host->SetGraphicsMode(true);
      FillTestPicture(host->Pixels());
    }
  }
  error = failure;
  return host.get();
}

void BM_ConvertScreen(benchmark::State& state) {
  std::vector<uint8_t> pixels(platform::kScreenWidth * platform::kScreenHeight);
  FillTestPicture(pixels.data());
  std::vector<uint32_t> out(pixels.size());
  for (auto _ : state) {
    platform::ConvertScreen(pixels.data(), platform::DefaultDac(), out.data(),
                            platform::kScreenWidth);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvertScreen)->Unit(benchmark::kMicrosecond);

void BM_PaintTextScreen(benchmark::State& state) {
  platform::TextScreen text;
  for (int i = 0; i < 80 * 24; ++i) text.Write(uint8_t(32 + i % 224));
  std::vector<uint32_t> out(platform::kScreenWidth * platform::kScreenHeight);
  for (auto _ : state) {
    platform::PaintTextScreen(text, platform::DefaultDac(), platform::ConsoleFont(), {}, out.data(),
                              platform::kScreenWidth);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PaintTextScreen)->Unit(benchmark::kMicrosecond);

void BM_GraphicsPresent(benchmark::State& state) {
  std::string error;
  platform::Machine* host = WindowHost(error);
  if (!host) {
    state.SkipWithError(("SDL cannot start: " + error).c_str());
    return;
  }
  int step = 0;
  for (auto _ : state) {
    host->SetDacRegister(1, uint8_t(step++ & 63), 0, 42);  // a fade changes a register each frame
    host->GetBackend().Present(*host);
  }
}
BENCHMARK(BM_GraphicsPresent)->Unit(benchmark::kMicrosecond);

}  // namespace
