// The machine side of the host, which only the backends, the script player, the program
// runner and the tests see: the Backend interface (the window, the terminal, the test
// host) and the Machine, the Host with the calls that feed it input, show its picture
// and attach its input script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

// What a host runs on: the real window or terminal, or the virtual machine of the tests.
class Backend {
 public:
  virtual ~Backend() = default;
  // True when the clock only moves when the program pauses or polls.
  virtual bool VirtualClock() const = 0;
  // The clock in microseconds since the host started.
  virtual uint64_t NowUs() = 0;
  // Lets time pass: sleeps (real) or advances the clock (virtual).
  virtual void Idle(uint64_t us) = 0;
  // Takes the window's events and hands input to the machine (PushKey, SetMouse...).
  // Closing the window throws ProgramEnd{0}.
  virtual void Pump(Machine& machine) = 0;
  // Shows the current picture (graphics or text screen). Called at most once a frame.
  virtual void Present(Machine& machine) = 0;
  // The speaker: a tone of hz from the given clock time on; 0 is silence.
  virtual void Tone(uint32_t hz, uint64_t atUs) = 0;
  // Minimum time between two presents.
  virtual uint64_t FrameUs() const { return 16667; }
  // The real keyboard and mouse take part (window mode); false on the test host.
  virtual bool RealInput() const { return false; }
  // Idle returns as soon as input comes, so the host may sleep longer at a time.
  virtual bool WakesOnInput() const { return false; }
  // When not 0, how long the host may sleep at once while the program waits with nothing
  // to do (a pause, or a poll that found nothing and drew nothing since the last): a
  // backend whose Idle ends at input and at whatever it shows on its own (a blinking
  // cursor) lets a waiting program sleep until one of those comes.
  virtual uint64_t LongestIdleUs() const { return 0; }
  // The window's title from now on (UTF-8); a backend without a window keeps nothing.
  virtual void SetTitle(const std::string& utf8) { (void)utf8; }
};

class Machine final : public Host {
 public:
  Machine(std::unique_ptr<Backend> backend, const HostOptions& options);
  ~Machine();

  Backend& GetBackend() { return *backend_; }
  const HostOptions& Options() const { return options_; }

  // ---- input from the backends and the script player ----
  // The BIOS buffer: false (and the key dropped, as the BIOS beeped) when it is full.
  bool PushKey(KeyPress key);
  void SetMousePosition(int x, int y);
  // A button as it is from now on (the input script: a press and a release before the
  // next read are never seen).
  void SetMouseButton(uint16_t button, bool down);
  // A button of the real mouse: a press also counts at the next MouseStatus, however
  // short it was.
  void MouseButtonChanged(uint16_t button, bool down);
  MouseState MouseNow() const { return mouse_; }
  // The backend's Pump runs for one of the program's input calls (a key or mouse poll),
  // not for a pause: a backend that hands over button presses only then has each kept
  // press stamped at a poll.
  bool InInputCall() const { return inInputCall_; }
  // How many mouse status reads so far reported a button down: whether the program saw a
  // press (a press it never read, or read too late, it never acted on).
  uint64_t ButtonReads() const { return buttonReads_; }
  bool Muted() const { return muted_; }
  void SetMuted(bool muted) { muted_ = muted; }

  // ---- the picture, for a present ----
  // The rows changed since the last present: all lie in DirtyTop..DirtyBottom (top >
  // bottom when none), and RowDirty tells which.
  int DirtyTop() const { return dirtyTop_; }
  int DirtyBottom() const { return dirtyBottom_; }
  bool RowDirty(int y) const { return dirtyRows_[size_t(y)]; }
  bool TextDirty() const { return text_.Version() != presentedTextVersion_; }
  // The 640 x 480 picture through the registers as 8-bit RGB (the screenshot's pixels).
  std::vector<uint8_t> ScreenRgb() const;
  // Writes the 640 x 480 picture as a PNG; false when the file cannot be written.
  bool SaveScreenshot(const std::string& path) const;

  // ---- the input script ----
  void SetScript(std::unique_ptr<Script> script);
  Script* GetScript() { return script_.get(); }
  // An input script is still feeding the program: the real keyboard and mouse wait until
  // it is used up.
  bool ScriptRunning() const;
  // On the test host, when the script is used up and the run would end (exit 98): the
  // hook may give the script's source more commands and return true, and the run goes on
  // with them; false lets it end. The kit's test files are played this way, a line at a time.
  void WhenScriptUsedUp(std::function<bool()> hook) { whenScriptUsedUp_ = std::move(hook); }
};

// Sets the host that TheHost() returns (the program runner does; so do the benchmarks).
void SetTheHost(Host* host);

// RunProgram with the machine in hand (the tests drive it): the body gets the machine and
// the program's own arguments.
using MachineBody = std::function<void(Machine& machine, const std::vector<std::string>& args)>;
int RunOnMachine(const ProgramInfo& info, int argc, char** argv, const MachineBody& body);
int RunOnMachine(const ProgramInfo& info, const std::vector<std::string>& argv, const MachineBody& body);

}  // namespace platform
