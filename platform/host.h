// The Host: what the programs had of the PC. Clock and pauses, the BIOS key buffer, the
// mouse driver, the VGA framebuffer with its 256 colour registers, the text screen, the
// speaker tone and the console lines. Everything above platform/ reaches the machine
// through this one class and only through TheHost(); how the machine is fed and shown
// (window, terminal, test host) is platform/machine.h's business.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"
#include "platform/textscreen.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kKeyBufferSize = 15;  // the BIOS type-ahead buffer

// One VGA colour register: 6-bit intensities 0..63.
struct Rgb6 {
  uint8_t r, g, b;
  bool operator==(const Rgb6&) const = default;
};

// The 16 drawing colours (and text colours) are shown through these registers.
constexpr std::array<uint8_t, 16> kColourRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                       56, 57, 58, 59, 60, 61, 62, 63};

// The standard contents of the 256 registers after a mode set.
const std::array<Rgb6, 256>& DefaultDac();

// A 6-bit register value as the 8-bit value of a screenshot or a window pixel.
constexpr uint8_t Expand6(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

struct MouseState {
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  uint16_t x = 0, y = 0;
  bool operator==(const MouseState&) const = default;
};
constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 2;

// Key codes as the BIOS gave them: an ordinary key is its code (Kamenický for letters),
// an extended key is 0 followed by its scan code.
namespace keys {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                  kPgUp = 73, kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68,
                  kF11 = 133, kF12 = 134;
}  // namespace keys

struct KeyPress {
  uint8_t code;  // 0 for an extended key
  uint8_t scan;  // the scan code of an extended key
};

struct ToneChange {
  uint64_t atUs;  // program clock
  uint32_t hz;    // 0 = silence
};

// The programs' pseudo-random numbers: the sequence a seed gives, the same on every
// machine (a fixed-width generator and a fixed way of scaling it to a range).
class RandomSequence {
 public:
  explicit RandomSequence(uint32_t seed = 5489) : engine_(seed) {}
  void Seed(uint32_t seed) { engine_.seed(seed); }
  uint32_t Next(uint32_t range) { return range == 0 ? 0 : uint32_t((uint64_t(engine_()) * range) >> 32); }

 private:
  std::mt19937 engine_;
};

class Backend;
class Machine;
class Script;

// The PC as the programs see it. A Host is always a Machine (platform/machine.h), which
// adds what the backends, the script player and the program runner need.
class Host {
 public:
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // ---- clock and pauses ----
  uint32_t Millis();        // program clock in ms
  uint64_t Micros();        // the same in us
  void Delay(uint32_t ms);  // a pause; the window stays alive, the script's timed shots fire

  // ---- BIOS keyboard ----
  bool KeyPressed();  // an input poll: is a key (or the second code of one) waiting
  uint8_t ReadKey();  // waits for a key; an extended key reads as 0, then its scan code
  bool KeyBufferEmpty() const { return keyCount_ == 0 && !scanPending_; }  // not a poll

  // ---- mouse driver ----
  uint16_t MouseReset();  // 65535: a driver is present; the pointer is hidden
  void MouseShow();
  void MouseHide();
  // An input poll: the buttons held now, and any real button pressed since the last read
  // even if it is up again, so that no click is lost between two polls of a waiting loop.
  // Such a kept press lasts kPressKeptUs; a reset clears it.
  MouseState MouseStatus();
  static constexpr uint64_t kPressKeptUs = 150 * 1000;
  bool PointerShown() const { return mouseCounter_ >= 0; }

  // ---- VGA ----
  uint8_t* Pixels() { return pixels_.data(); }  // 640 x 480 colour indices, row by row
  const uint8_t* Pixels() const { return pixels_.data(); }
  // The picture changed: all of it, or rows y1..y2 (a window converts only those).
  void MarkDirty() { MarkDirtyRows(0, kScreenHeight - 1); }
  void MarkDirtyRows(int y1, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    y1 = y1 < 0 ? 0 : y1;
    y2 = y2 >= kScreenHeight ? kScreenHeight - 1 : y2;
    if (y1 > y2) return;
    dirtyTop_ = y1 < dirtyTop_ ? y1 : dirtyTop_;
    dirtyBottom_ = y2 > dirtyBottom_ ? y2 : dirtyBottom_;
    std::fill(dirtyRows_.begin() + y1, dirtyRows_.begin() + y2 + 1, true);
    dirty_ = true;
    ++drawings_;
  }
  void SetDacRegister(uint8_t reg, uint8_t r, uint8_t g, uint8_t b);
  Rgb6 DacRegister(uint8_t reg) const { return dac_[reg]; }
  const std::array<Rgb6, 256>& Dac() const { return dac_; }
  // initgraph (true) and closegraph (false): a mode set; all registers go back to their
  // defaults, and entering graphics clears the picture.
  void SetGraphicsMode(bool on);
  bool GraphicsMode() const { return graphics_; }

  // ---- text screen and console ----
  TextScreen& Text() { return text_; }
  const TextScreen& Text() const { return text_; }
  // A console line: written to the text screen (then a line end) and to stdout in UTF-8.
  void WriteLine(std::string_view kamenicky);
  // The window's title (UTF-8), for a program that learns its name when it runs; the
  // last one set stays readable for the tests.
  void SetWindowTitle(const std::string& utf8);
  const std::string& WindowTitle() const { return windowTitle_; }

  // ---- speaker ----
  void Sound(uint32_t hz);
  void NoSound();
  // What the speaker played, for the tests; kept on the virtual clock of the test host only.
  const std::vector<ToneChange>& ToneLog() const { return toneLog_; }

  // ---- system ----
  void Randomize();                  // seeds from the time of day, or from --seed
  uint32_t Random(uint32_t range);   // 0..range-1; 0 for range 0
  // The free heap of the DOS machine the programs stand on: 640 kB of conventional memory
  // less DOS, its drivers and the program's own image, less what the program holds. The
  // same on every machine, so the figure (and a screenshot showing it) repeats.
  uint64_t FreeMemory() const;
  void HoldMemory(int64_t bytes);  // the program took (negative: gave back) heap memory
  static constexpr uint64_t kConventionalMemory = 640 * 1024;
  static constexpr uint64_t kResidentMemory = 80 * 1024;       // DOS, COMMAND.COM, drivers
  static constexpr uint64_t kProgramImageMemory = 160 * 1024;  // code, data and stack

 protected:
  Host(std::unique_ptr<Backend> backend, const HostOptions& options);
  ~Host();

  std::unique_ptr<Backend> backend_;
  HostOptions options_;
  std::unique_ptr<Script> script_;
  bool scriptEndAnnounced_ = false;
  std::function<bool()> whenScriptUsedUp_;  // may feed more commands before a headless run ends
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<Rgb6, 256> dac_{};
  bool graphics_ = false;
  bool dirty_ = true;  // the picture changed since the last present
  int dirtyTop_ = 0, dirtyBottom_ = kScreenHeight - 1;  // the rows that did lie in here
  std::array<bool, kScreenHeight> dirtyRows_ = [] {     // and are these
    std::array<bool, kScreenHeight> rows;
    rows.fill(true);
    return rows;
  }();
  uint64_t drawings_ = 0;  // changes of the picture so far (a poll tells animation from waiting)
  uint64_t drawingsAtIdle_ = 0;
  uint64_t lastAnimationUs_ = 0;  // when a poll last found the picture changed since the one before
  uint64_t lastPresentUs_ = 0;
  bool everPresented_ = false;
  uint64_t presentedTextVersion_ = ~uint64_t(0);
  TextScreen text_;
  std::array<KeyPress, kKeyBufferSize> keys_{};  // the BIOS buffer, a ring
  int keyHead_ = 0, keyCount_ = 0;
  bool scanPending_ = false;  // the 0 of an extended key was read; its scan code is next
  uint8_t pendingScan_ = 0;
  MouseState mouse_{0, kScreenWidth / 2, kScreenHeight / 2};
  uint16_t pressedSinceStatus_ = 0;  // real buttons that went down since the last MouseStatus
  uint64_t pressedAtUs_ = 0;         // when the latest of them went down
  uint64_t buttonReads_ = 0;         // MouseStatus calls that reported a button down
  MouseState lastStatus_{};
  bool statusReadOnce_ = false;
  bool inInputCall_ = false;  // the pump of the program's own poll is running
  int mouseCounter_ = -1;  // the driver's show/hide counter; shown at 0
  bool muted_ = false;
  uint32_t toneHz_ = 0;
  std::vector<ToneChange> toneLog_;
  RandomSequence random_;
  int64_t heldMemory_ = 0;
  std::string windowTitle_;

 private:
  Machine& AsMachine();
  void BeginInputCall();
  void IdleTick();
  uint64_t RealIdleUs() const;
  uint64_t WaitingIdleUs() const;
  uint64_t UntilPresentDue(uint64_t step);
  void Service();  // pump, timed script commands, present when due
};

// The host of the running program (set by RunProgram).
Host& TheHost();

}  // namespace platform
