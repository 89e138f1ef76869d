// The host's machine state and its calls: the pauses and polls that keep the window
// alive and drive the input script, the BIOS key buffer, the mouse driver's counter, the
// colour registers and the speaker.
#include "platform/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "platform/script.h"

namespace platform {
namespace {

Host* theHost = nullptr;

// How long a real host sleeps at a time while the program pauses or polls in vain: long
// enough that a waiting program costs next to nothing, short enough that no one feels it;
// longer where input wakes the backend at once (only the window's own upkeep waits then).
constexpr uint64_t kRealIdleUs = 4000;
constexpr uint64_t kWakingIdleUs = 20000;

// The standard VGA register contents: the first 64 hold the EGA colours (two bits per
// primary: 0, 21, 42 or 63) that the 16-colour modes show; the rest keep the 256-colour
// defaults, which are 16 greys and nine 24-hue wheels from register 16 on, 8 blacks last
// (of those, registers 64..255 remain).
std::array<Rgb6, 256> MakeDefaultDac() {
  std::array<Rgb6, 256> dac{};
  const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {greys[i], greys[i], greys[i]};
  const uint8_t ramps[3][3][5] = {
      {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
  };
  // 24 hues from blue through magenta, red, yellow, green and cyan back to blue; each
  // number picks a step of the ramp (0 lowest, 4 highest).
  const int wheel[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
  };
  int reg = 32;
  for (auto& brightness : ramps)
    for (auto& r : brightness)
      for (auto& w : wheel) dac[reg++] = {r[w[0]], r[w[1]], r[w[2]]};
  for (int i = 0; i < 64; ++i) {
    auto level = [&](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
    dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  return dac;
}

uint32_t TimeOfDaySeed() {
  return uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

const std::array<Rgb6, 256>& DefaultDac() {
  static const std::array<Rgb6, 256> dac = MakeDefaultDac();
  return dac;
}

Host& TheHost() { return *theHost; }
void SetTheHost(Host* host) { theHost = host; }

Host::Host(std::unique_ptr<Backend> backend, const HostOptions& options)
    : backend_(std::move(backend)), options_(options), dac_(DefaultDac()), muted_(options.mute) {
  random_.Seed(options_.seed ? *options_.seed : TimeOfDaySeed());
}

Host::~Host() = default;

// Only a Machine can be made (Host's constructor is protected), so every Host is one.
Machine& Host::AsMachine() { return static_cast<Machine&>(*this); }

Machine::Machine(std::unique_ptr<Backend> backend, const HostOptions& options)
    : Host(std::move(backend), options) {}

Machine::~Machine() = default;

void Machine::SetScript(std::unique_ptr<Script> script) { script_ = std::move(script); }

// ---- clock and pauses ----

uint64_t Host::Micros() { return backend_->NowUs(); }
uint32_t Host::Millis() { return uint32_t(backend_->NowUs() / 1000); }

void Host::Service() {
  Machine& machine = AsMachine();
  backend_->Pump(machine);
  if (script_) script_->OnClock(machine);
  if (!dirty_ && !machine.TextDirty()) return;
  uint64_t now = backend_->NowUs();
  if (everPresented_ && now - lastPresentUs_ < backend_->FrameUs()) return;
  backend_->Present(machine);
  dirty_ = false;
  if (dirtyTop_ <= dirtyBottom_) std::fill(dirtyRows_.begin() + dirtyTop_, dirtyRows_.begin() + dirtyBottom_ + 1, false);
  dirtyTop_ = kScreenHeight;
  dirtyBottom_ = -1;
  presentedTextVersion_ = text_.Version();
  lastPresentUs_ = now;
  everPresented_ = true;
}

void Host::Delay(uint32_t ms) {
  const uint64_t target = backend_->NowUs() + uint64_t(ms) * 1000;
  for (;;) {
    Service();
    uint64_t now = backend_->NowUs();
    if (now >= target) return;
    uint64_t step = target - now;
    if (backend_->VirtualClock()) {
      // Stop where a script wait ends, so that the dumps after it see this moment.
      if (auto end = script_ ? script_->WaitEndUs() : std::nullopt; end && *end > now && *end < target)
        step = *end - now;
    } else {
      // The window stays alive, a change held back for the frame's pace shows when its
      // frame is due, and the pause still ends exactly at its time.
      step = UntilPresentDue(std::min(step, WaitingIdleUs()));
    }
    backend_->Idle(step);
  }
}

// A changed picture that the last Service held back (a present came less than a frame
// before) is shown once its frame is due: a sleep lasts no longer than that.
uint64_t Host::UntilPresentDue(uint64_t step) {
  if (!everPresented_ || (!dirty_ && !AsMachine().TextDirty())) return step;
  const uint64_t now = backend_->NowUs(), due = lastPresentUs_ + backend_->FrameUs();
  return due > now ? std::min(step, due - now) : 0;  // already due: show it first
}

uint64_t Host::RealIdleUs() const { return backend_->WakesOnInput() ? kWakingIdleUs : kRealIdleUs; }

// A backend that sleeps until input may sleep its longest while nothing else is due; an
// input script still feeding the program needs its polls and its timed shots on time.
uint64_t Host::WaitingIdleUs() const {
  const uint64_t longest = backend_->LongestIdleUs();
  return longest && !(script_ && !script_->Done()) ? longest : RealIdleUs();
}

// ---- input calls ----

void Host::BeginInputCall() {
  inInputCall_ = true;
  Service();
  inInputCall_ = false;
  if (!script_) return;
  script_->OnInputCall(AsMachine());
  if (backend_->RealInput() && !scriptEndAnnounced_ && script_->Done()) {
    scriptEndAnnounced_ = true;
    std::fprintf(stderr, "%s: input script used up at %u ms; the keyboard and mouse take over\n",
                 script_->Name().c_str(), Millis());
  }
}

bool Machine::ScriptRunning() const { return script_ && !script_->Done(); }

// An input call that found nothing new: the test host ends a run whose script is used
// up, or one that has been held for ten minutes of its clock at a key the program does
// not read or a click it does not look at (the run could never go on); otherwise time
// passes (1 ms of the virtual clock; on a real one 1 ms while the program draws between
// its polls, else 4 ms asleep), so a program waiting for input sleeps.
void Host::IdleTick() {
  if (!backend_->RealInput()) {
    if (script_ && script_->UsedUp(AsMachine()) && whenScriptUsedUp_ && whenScriptUsedUp_()) {
      // The new commands take effect as they would have, had they stood in the script:
      // at this input call, with no time passing.
      script_->Resume();
      script_->OnInputCall(AsMachine());
      return;
    }
    if (!script_ || script_->UsedUp(AsMachine())) {
      std::fprintf(stderr, "%s: input script used up at %u ms\n",
                   script_ ? script_->Name().c_str() : "headless run", Millis());
      throw ProgramEnd{kExitScriptUsedUp};
    }
    constexpr uint64_t kHeldTooLongUs = 600ull * 1000 * 1000;
    if (script_->HeldAtLine() && Micros() - script_->LastProgressUs() > kHeldTooLongUs) {
      std::fprintf(stderr, "%s:%d: the program never took this input; run stopped at %u ms\n",
                   script_->Name().c_str(), script_->HeldAtLine(), Millis());
      throw ProgramEnd{kExitScriptUsedUp};
    }
  }
  // A loop that draws between its polls (a fade paced by its Escape test) goes on at a
  // millisecond a poll, as the test host's clock counts it; a program that only waits
  // sleeps longer, and once it has drawn nothing for a while (no pulse, no fade between
  // its polls) as long as its backend lets it.
  const uint64_t drawings = drawings_ + text_.Version();
  const bool animating = drawings != drawingsAtIdle_;
  drawingsAtIdle_ = drawings;
  if (backend_->VirtualClock() || animating) {
    if (animating) lastAnimationUs_ = backend_->NowUs();
    backend_->Idle(1000);
    return;
  }
  constexpr uint64_t kStillUs = 1000 * 1000;
  backend_->Idle(UntilPresentDue(backend_->NowUs() - lastAnimationUs_ >= kStillUs ? WaitingIdleUs() : RealIdleUs()));
}

bool Host::KeyPressed() {
  BeginInputCall();
  if (!KeyBufferEmpty()) return true;
  IdleTick();
  return false;
}

uint8_t Host::ReadKey() {
  while (!KeyPressed()) {
  }
  if (scanPending_) {
    scanPending_ = false;
    return pendingScan_;
  }
  KeyPress key = keys_[keyHead_];
  keyHead_ = (keyHead_ + 1) % kKeyBufferSize;
  --keyCount_;
  if (key.code == 0) {
    scanPending_ = true;
    pendingScan_ = key.scan;
  }
  if (script_) script_->OnKeyTaken(AsMachine());
  return key.code;
}

bool Machine::PushKey(KeyPress key) {
  if (keyCount_ >= kKeyBufferSize) return false;
  keys_[(keyHead_ + keyCount_) % kKeyBufferSize] = key;
  ++keyCount_;
  return true;
}

// ---- mouse driver ----

uint16_t Host::MouseReset() {
  mouseCounter_ = -1;
  pressedSinceStatus_ = 0;
  dirty_ = true;
  return 0xFFFF;
}

void Host::MouseShow() {
  if (mouseCounter_ < 0 && ++mouseCounter_ == 0) dirty_ = true;
}

void Host::MouseHide() {
  if (mouseCounter_-- == 0) dirty_ = true;
}

MouseState Host::MouseStatus() {
  BeginInputCall();
  MouseState seen = mouse_;
  // A press kept longer than a waiting loop's poll period was made while nothing read
  // the mouse (the title, the walk, an end box): it is not acted on now.
  if (pressedSinceStatus_ && backend_->NowUs() - pressedAtUs_ <= kPressKeptUs)
    seen.buttons |= pressedSinceStatus_;
  pressedSinceStatus_ = 0;
  if (seen.buttons) ++buttonReads_;
  if (script_) script_->OnStatusRead(AsMachine(), seen);
  bool nothingNew = statusReadOnce_ && seen == lastStatus_;
  lastStatus_ = seen;
  statusReadOnce_ = true;
  if (nothingNew) IdleTick();
  return seen;
}

void Machine::SetMousePosition(int x, int y) {
  x = x < 0 ? 0 : x >= kScreenWidth ? kScreenWidth - 1 : x;
  y = y < 0 ? 0 : y >= kScreenHeight ? kScreenHeight - 1 : y;
  if (x == mouse_.x && y == mouse_.y) return;
  mouse_.x = uint16_t(x);
  mouse_.y = uint16_t(y);
  if (PointerShown()) dirty_ = true;
}

void Machine::SetMouseButton(uint16_t button, bool down) {
  mouse_.buttons = down ? (mouse_.buttons | button) : (mouse_.buttons & ~button);
}

void Machine::MouseButtonChanged(uint16_t button, bool down) {
  if (down) {
    pressedSinceStatus_ |= button;
    pressedAtUs_ = backend_->NowUs();
  }
  SetMouseButton(button, down);
}

// ---- VGA ----

void Host::SetDacRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b) {
  dac_[reg] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
  MarkDirty();
}

void Host::SetGraphicsMode(bool on) {
  dac_ = DefaultDac();
  if (on) {
    pixels_.fill(0);
  } else if (graphics_) {
    text_.Reset();  // the mode set clears the text screen
  }
  graphics_ = on;
  MarkDirty();
}

std::vector<uint8_t> Machine::ScreenRgb() const {
  std::array<uint8_t, 16 * 3> lut;
  for (int c = 0; c < 16; ++c) {
    const Rgb6& v = dac_[kColourRegisters[c]];
    lut[c * 3] = Expand6(v.r);
    lut[c * 3 + 1] = Expand6(v.g);
    lut[c * 3 + 2] = Expand6(v.b);
  }
  std::vector<uint8_t> rgb(size_t(kScreenWidth) * kScreenHeight * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const uint8_t* c = &lut[(pixels_[i] & 15) * 3];
    rgb[i * 3] = c[0];
    rgb[i * 3 + 1] = c[1];
    rgb[i * 3 + 2] = c[2];
  }
  return rgb;
}

bool Machine::SaveScreenshot(const std::string& path) const {
  return WritePngRgb(path, kScreenWidth, kScreenHeight, ScreenRgb());
}

// ---- text screen and console ----

void Host::WriteLine(std::string_view kamenicky) {
  text_.Write(kamenicky);
  text_.WriteLn();
  PrintConsoleLine(KamenickyToUtf8(kamenicky));
}

void Host::SetWindowTitle(const std::string& utf8) {
  windowTitle_ = utf8;
  if (backend_) backend_->SetTitle(utf8);
}

// ---- speaker ----

void Host::Sound(uint32_t hz) {
  uint64_t now = backend_->NowUs();
  toneHz_ = hz;
  // The tone log is for tests of the virtual machine; a window session keeps none.
  if (backend_->VirtualClock() && toneLog_.size() < (1u << 20)) toneLog_.push_back({now, hz});
  backend_->Tone(hz, now);
}

void Host::NoSound() { Sound(0); }

// ---- system ----

void Host::Randomize() { random_.Seed(options_.seed ? *options_.seed : TimeOfDaySeed()); }

uint32_t Host::Random(uint32_t range) { return random_.Next(range); }

uint64_t Host::FreeMemory() const {
  const int64_t heap = int64_t(kConventionalMemory - kResidentMemory - kProgramImageMemory);
  return uint64_t(std::clamp<int64_t>(heap - heldMemory_, 0, heap));
}

void Host::HoldMemory(int64_t bytes) { heldMemory_ += bytes; }

}  // namespace platform
