// The test host's machine: a virtual clock that moves only when the program pauses or
// polls, no window and no sound device. The picture is still drawn in memory.
#include "platform/headless/headless_backend.h"

namespace platform {
namespace {

class HeadlessBackend final : public Backend {
 public:
  bool VirtualClock() const override { return true; }
  uint64_t NowUs() override { return nowUs_; }
  void Idle(uint64_t us) override { nowUs_ += us; }
  void Pump(Machine&) override {}
  void Present(Machine&) override {}
  void Tone(uint32_t, uint64_t) override {}  // the host keeps the tone log
  uint64_t FrameUs() const override { return 0; }

 private:
  uint64_t nowUs_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
