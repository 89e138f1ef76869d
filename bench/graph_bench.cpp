// The graphics library's hot operations: a full-screen bar, a line of text, icon and
// location-picture sized images.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/graph.h"
#include "platform/codepage.h"
#include "platform/headless/headless_backend.h"

namespace {

// One headless host in graphics mode for all benchmarks.
platform::Host& BenchHost() {
  // The host is a function-local static, built on the first call and kept until the program ends,
  // so the pointer given to SetTheHost below stays good for later benchmarks. The lambda
  // initialises a second static, which makes the graphics set-up run once however often a
  // benchmark asks for the host.
  static platform::Machine host(platform::CreateHeadlessBackend(), platform::HostOptions{});
  static bool ready = [] {
    platform::SetTheHost(&host);
    int driver = 0, mode = 0;
    graph::initgraph(driver, mode, "");
    return true;
  }();
  (void)ready;
  return host;
}

void BM_FullScreenBar(benchmark::State& state) {
  BenchHost();
  graph::setfillstyle(graph::kSolidFill, 3);
  for (auto _ : state) {
    graph::bar(0, 0, 639, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenBar);

void BM_FullScreenHatch(benchmark::State& state) {
  BenchHost();
  // A hatch pattern skips bar's memset branch: each call spells out eight screen-wide rows again
  // and then copies them into the 480 rows of the bar.
  graph::setfillstyle(graph::kLtBkSlashFill, 3);
  for (auto _ : state) {
    graph::bar(0, 0, 639, 479);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenHatch);

void BM_OutTextSize6(benchmark::State& state) {
  BenchHost();
  const std::string text = platform::Utf8ToKamenicky("Vezmi zlatý klíč od sousedovy ");  // 30
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, 6);
  // Centring makes outtextxy measure the text before drawing it, so the figure covers both passes
  // over the string.
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  graph::setcolor(14);
  for (auto _ : state) {
    graph::outtextxy(321, 380, text);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutTextSize6);

void PutImageBench(benchmark::State& state, int width, int height) {
  BenchHost();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) graph::putpixel(x, y, (x ^ y) & 15);
  std::vector<uint8_t> image(graph::imagesize(0, 0, width - 1, height - 1));
  graph::getimage(0, 0, width - 1, height - 1, image.data());
  for (auto _ : state) {
    // Both sizes fit on the screen: the larger ends at column 221 + 195 - 1 = 415 and row 251 + 95
    // - 1 = 345, so neither is clipped or refused.
    graph::putimage(221, 251, image.data(), graph::kCopyPut);
    benchmark::ClobberMemory();
  }
}
void BM_PutImageIcon41(benchmark::State& state) { PutImageBench(state, 41, 41); }
void BM_PutImagePicture195x95(benchmark::State& state) { PutImageBench(state, 195, 95); }
BENCHMARK(BM_PutImageIcon41);
BENCHMARK(BM_PutImagePicture195x95);

}  // namespace
