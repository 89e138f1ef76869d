// One libFuzzer target: the harness named by MORVANE_FUZZ_TARGET at build time.
#include <cstdio>
#include <cstdlib>

#include "fuzzing/harness.h"

namespace {
const fuzzing::Harness* Target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Target = fuzzing::FindHarness(MORVANE_FUZZ_TARGET);
  if (!Target) {
    std::fprintf(stderr, "no harness called %s\n", MORVANE_FUZZ_TARGET);
    std::abort();
  }
  Target->init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Target->run(data, size);
  return 0;
}
