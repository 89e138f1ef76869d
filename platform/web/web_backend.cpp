// The browser's machine: the 640 x 480 picture on the page's canvas, the page's keyboard
// and mouse as the BIOS and the mouse driver reported them, the speaker through the page's
// Web Audio, and the page's clock. The page's events arrive while the program pauses (a
// pause yields to the browser), are queued here and handed to the machine at the next poll,
// as the window's events are.
//
// In the studio's play pane (Module.morvaneStudio) the input script is the play so far,
// replayed as a headless run plays it: on a virtual clock, nothing shown and nothing heard,
// so that it takes as little time as the program's own work. When it is used up the clock
// goes on in real time from where the script left it, the picture and the sound come, and
// the real input that follows is recorded (--record) as the script's continuation. When
// the pane asks for the next play (a new build), the run ends at the next poll.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/tone_synth.h"
#include "platform/display/window_picture.h"
#include "platform/input_recorder.h"
#include "platform/program.h"
#include "platform/web/web_keys.h"

// ---- the page's side (its scripts are part of the page program) ----

// A w x h rectangle of the picture, RGBA rows at pixels, for the canvas at (x, y). The
// page keeps the whole picture and paints what changed once, at the browser's next frame:
// however often the program presents, the browser draws at most a frame's worth.
EM_JS(void, morvane_canvas_put, (const uint8_t* pixels, int x, int y, int w, int h), {
  const canvas = Module['canvas'];
  if (!canvas) return;
  let frame = Module['morvaneFrame'];
  if (!frame) {
    frame =
        Module['morvaneFrame'] = {image : new ImageData(canvas.width, canvas.height), area : null, due : 0, late : 0};
    frame.paint = function() {
      if (frame.due) cancelAnimationFrame(frame.due);
      if (frame.late) clearTimeout(frame.late);
      frame.due = frame.late = 0;
      const a = frame.area;
      frame.area = null;
      if (!a) return;
      if (!frame.context) frame.context = canvas.getContext('2d', {alpha : false});
      frame.context.putImageData(frame.image, 0, 0, a[0], a[1], a[2] - a[0], a[3] - a[1]);
    };
  }
  const rows = HEAPU8.subarray(pixels, pixels + w * h * 4), stride = frame.image.width * 4;
  for (let row = 0; row < h; ++row)
    frame.image.data.set(rows.subarray(row * w * 4, (row + 1) * w * 4), (y + row) * stride + x * 4);
  // The changed area so far: left, top, right, bottom.
  const a = frame.area || [ x, y, x + w, y + h ];
  frame.area = [ Math.min(a[0], x), Math.min(a[1], y), Math.max(a[2], x + w), Math.max(a[3], y + h) ];
  // A browser that holds back its frames (a page it deems out of sight) still gets the
  // picture a little later, so what the canvas holds is never left behind the program.
  if (!frame.due) {
    frame.due = requestAnimationFrame(frame.paint);
    frame.late = setTimeout(frame.paint, 250);
  }
});

// The speaker: a square wave of hz (0: silence) from the page clock's atMs on.
EM_JS(void, morvane_speaker_tone, (double hz, double atMs, double level), {
  if (Module['morvaneSpeaker']) Module['morvaneSpeaker'].tone(hz, atMs, level);
});

// Where the canvas is on the page and how large it shows, in CSS pixels: left, top,
// width, height.
EM_JS(void, morvane_canvas_box, (double* box), {
  const canvas = Module['canvas'];
  const r = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0, width : 640, height : 480};
  HEAPF64.set([ r.left, r.top, r.width, r.height ], box >> 3);
});

// A pause that gives the browser its turn, and ends early when the page's input comes
// (morvane_wake). A timer set from a timer's own callback waits at least 4 ms once such
// timers nest, so the timer is set from a message instead: a pause of a millisecond lasts
// a millisecond, as the window's do, and a fade keeps its pace.
EM_ASYNC_JS(void, morvane_sleep, (double ms), {
  const tick = Module['morvaneTick'] || (Module['morvaneTick'] = new MessageChannel());
  Module['morvaneSleeps'] = (Module['morvaneSleeps'] || 0) + 1;  // the pauses so far (the tests count them)
  await new Promise(wake => {
    let timer = 0, finished = false;
    const done = () => {
      if (finished) return;
      if (document.hidden) {
        Module['morvaneOnShown'] = done;
        return;
      }
      finished = true;
      clearTimeout(timer);
      if (Module['morvaneWakeNow'] === done) Module['morvaneWakeNow'] = null;
      wake();
    };
    Module['morvaneWakeNow'] = done;
    tick.port1.onmessage = () => { if (!finished) timer = setTimeout(done, ms); };
    tick.port2.postMessage(0);
  });
});

// The page's clock in milliseconds: it stands still while the page is hidden, so a game
// shown again goes on from where it was.
EM_JS(double, morvane_page_now, (), {
  const hiddenSince = Module['morvaneHiddenSince'];
  return (hiddenSince != null ? hiddenSince : performance.now()) - (Module['morvaneHiddenMs'] || 0);
});

// While the page is hidden the program sleeps: a pause that ends then waits until the page
// is shown again (morvane_sleep), and the clock stands still.
EM_JS(void, morvane_watch_visibility, (), {
  if (Module['morvaneWatchingVisibility']) return;
  Module['morvaneWatchingVisibility'] = true;
  Module['morvaneHiddenMs'] = 0;
  Module['morvaneHiddenSince'] = null;
  const update = function() {
    if (document.hidden) {
      if (Module['morvaneHiddenSince'] == null) Module['morvaneHiddenSince'] = performance.now();
      return;
    }
    if (Module['morvaneHiddenSince'] == null) return;
    Module['morvaneHiddenMs'] += performance.now() - Module['morvaneHiddenSince'];
    Module['morvaneHiddenSince'] = null;
    const wake = Module['morvaneOnShown'];
    Module['morvaneOnShown'] = null;
    if (wake) wake();
  };
  document.addEventListener('visibilitychange', update);
  update();
});

// The studio's play pane: the page asks for a replay at full speed, then live play.
EM_JS(int, morvane_studio_mode, (), { return Module['morvaneStudio'] ? 1 : 0; });

// The pane asked for the next play.
EM_JS(int, morvane_studio_restart_asked, (), { return Module['morvaneRestartAsked'] ? 1 : 0; });

// The replay is over and play is live (the pane shows it and may read the record from now on).
EM_JS(void, morvane_studio_live, (double atMs), {
  if (Module['onStudioLive']) Module['onStudioLive'](atMs);
});

// Ends the pause now: input came.
EM_JS(void, morvane_wake, (), {
  if (Module['morvaneWakeNow']) Module['morvaneWakeNow']();
});

// The sound went off or on (the page's mute button shows it).
EM_JS(void, morvane_page_muted, (int muted), {
  if (Module['onMuted']) Module['onMuted'](!!muted);
});

namespace {
bool muteToggleAsked = false;  // the page's mute button was pressed
}  // namespace

// Called by the page's mute button: the sound goes off or on at the next poll.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_toggle_mute() {
  muteToggleAsked = true;
  morvane_wake();
}

namespace platform {
namespace {

constexpr uint64_t kCursorBlinkUs = 270000;  // the text cursor's on and off phases, as the window's
// A waiting program sleeps until input comes or this much time has passed.
constexpr uint64_t kLongestIdleUs = 1000 * 1000;
constexpr const char* kCanvas = "#screen";

// What the page reported, in the order it happened.
struct PageEvent {
  enum Kind { kKey, kPointer, kButton, kReleaseAll } kind;
  KeyPress key{};
  int x = 0, y = 0;  // kPointer, kButton: the picture pixel
  uint16_t button = 0;
  bool down = false;
};

class WebBackend final : public Backend {
 public:
  WebBackend(const HostOptions& options, const char* program);
  ~WebBackend() override;

  bool VirtualClock() const override { return replaying_; }
  uint64_t NowUs() override {
    return replaying_ ? virtualUs_ : liveFromUs_ + uint64_t((morvane_page_now() - liveFromMs_) * 1000.0);
  }
  void Idle(uint64_t us) override;
  void Pump(Machine& host) override;
  void Present(Machine& host) override;
  void Tone(uint32_t hz, uint64_t atUs) override;
  bool RealInput() const override { return true; }
  bool WakesOnInput() const override { return true; }
  uint64_t LongestIdleUs() const override { return kLongestIdleUs; }

 private:
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* event, void* self);
  void PictureAt(const EmscriptenMouseEvent& event, int& x, int& y) const;
  void Handle(Machine& host, const PageEvent& event);
  void GoLive(Machine& host);
  void Show(Machine& host, bool all);
  void RecordButton(Machine& host, const PageEvent& event);
  void SettlePress(Machine& host, bool now);

  HostOptions options_;
  std::string program_;
  // The clock: virtual while a studio replay runs, then the page's, from where it left off.
  bool studio_ = false;
  bool replaying_ = false;
  uint64_t virtualUs_ = 0;
  double lastYieldMs_ = 0;                  // when a replay last gave the browser its turn
  uint64_t liveFromUs_ = 0;                 // the program's clock when the page's clock took over...
  double liveFromMs_ = morvane_page_now();  // ... and the page's at that moment
  InputRecorder recorder_;
  // A press not recorded yet: only one the program sees is, else its replay would act on
  // what the live play never did (a click on the title picks a cell of the play screen); and
  // one seen only after it was let go is a click, seen held a press and a release.
  struct Press {
    PageEvent down, up;
    uint64_t atUs, upUs = 0;
    uint64_t reads;          // the host's ButtonReads when it went down...
    uint64_t readsAtUp = 0;  // ... and when it went up
    bool released = false;
  };
  std::optional<Press> press_;
  uint16_t recordedDown_ = 0;  // buttons whose press was recorded and whose release is to be
  std::vector<PageEvent> events_;
  WindowPicture picture_;          // what the canvas shows, as the window keeps it
  std::vector<uint32_t> outgoing_;  // a changed area in the canvas's byte order
  uint64_t lastPresentUs_ = 0;
  uint64_t presentedBlinkPhase_ = 0;
  bool muted_ = false;          // the host's sound switch, as the page last heard of it
  bool mutedReported_ = false;
  uint32_t toneHz_ = 0;         // the tone sounding now
  bool textShown_ = false;      // the text screen is up, with its blinking cursor
};

// Sleeps until input comes or the time is up; while the text screen shows, no longer than
// the cursor's next blink. A replay's pause only moves the clock, but now and then the
// browser gets its turn, so the page and the editor beside it stay alive while a long play
// is replayed.
void WebBackend::Idle(uint64_t us) {
  if (!replaying_) {
    if (textShown_) {
      const uint64_t now = NowUs(), blink = (now / kCursorBlinkUs + 1) * kCursorBlinkUs;
      us = std::min(us, blink - now);
    }
    return morvane_sleep(double(us) / 1000.0);
  }
  virtualUs_ += us;
  constexpr double kReplaySliceMs = 20;
  if (const double now = morvane_page_now(); now - lastYieldMs_ >= kReplaySliceMs) {
    morvane_sleep(0);
    lastYieldMs_ = morvane_page_now();
  }
}

// The replay is used up: the page's clock, the picture and the sound take over from here,
// and the real input is recorded as what comes after the script.
void WebBackend::GoLive(Machine& host) {
  replaying_ = false;
  liveFromUs_ = virtualUs_;
  liveFromMs_ = morvane_page_now();
  if (!options_.record.empty()) {
    std::string error;
    if (recorder_.Open(options_.record, program_.c_str(), liveFromUs_, error))
      recorder_.PointerAt(host.MouseNow().x, host.MouseNow().y);
    else
      std::fprintf(stderr, "%s: %s\n", program_.c_str(), error.c_str());
  }
  Show(host, true);
  Tone(toneHz_, NowUs());
  morvane_studio_live(liveFromMs_);
}

WebBackend::WebBackend(const HostOptions& options, const char* program)
    : options_(options),
      program_(program),
      studio_(morvane_studio_mode() != 0),
      replaying_(studio_),
      muted_(options.mute) {
  lastYieldMs_ = liveFromMs_;
  morvane_watch_visibility();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnKey);
  emscripten_set_mousedown_callback(kCanvas, this, false, OnMouse);
  // Moves and releases count off the canvas too, so a drag that leaves it ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnMouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, OnBlur);
}

WebBackend::~WebBackend() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, false, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  morvane_speaker_tone(0, morvane_page_now(), 0);  // the next program starts in silence
}

// ---- input ----

EM_BOOL WebBackend::OnKey(int, const EmscriptenKeyboardEvent* event, void* self) {
  const auto press = KeyOfWebKeyDown({event->key, bool(event->ctrlKey), bool(event->altKey), bool(event->metaKey)});
  if (!press) return false;  // the browser's own
  static_cast<WebBackend*>(self)->events_.push_back({PageEvent::kKey, *press});
  morvane_wake();
  return true;  // no scrolling by arrows and Space, no focus moves by Tab
}

void WebBackend::PictureAt(const EmscriptenMouseEvent& event, int& x, int& y) const {
  double box[4];
  morvane_canvas_box(box);
  x = int(std::floor((double(event.clientX) - box[0]) * kScreenWidth / std::max(box[2], 1.0)));
  y = int(std::floor((double(event.clientY) - box[1]) * kScreenHeight / std::max(box[3], 1.0)));
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& backend = *static_cast<WebBackend*>(self);
  PageEvent e{PageEvent::kPointer};
  backend.PictureAt(*event, e.x, e.y);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    backend.events_.push_back(e);
    morvane_wake();
    return false;
  }
  e.kind = PageEvent::kButton;
  e.button = event->button == 0 ? kLeftButton : event->button == 2 ? kRightButton : 0;
  e.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (!e.button) return false;
  backend.events_.push_back(e);
  morvane_wake();
  return e.down;  // a press on the canvas selects no text and moves no focus
}

// A button held while the page loses the focus is never seen going up.
EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebBackend*>(self)->events_.push_back({PageEvent::kReleaseAll});
  morvane_wake();
  return false;
}

// While an input script runs, the real keyboard and mouse do not reach the program.
void WebBackend::Handle(Machine& host, const PageEvent& event) {
  if (host.ScriptRunning()) return;
  switch (event.kind) {
    case PageEvent::kKey:
      SettlePress(host, true);
      // Where the pointer was goes with the key: a board key acts on what lies under it.
      recorder_.Pointer(host.MouseNow().x, host.MouseNow().y, NowUs());
      if (host.PushKey(event.key)) recorder_.Key(event.key, NowUs());
      break;
    case PageEvent::kPointer:
      host.SetMousePosition(event.x, event.y);
      break;
    case PageEvent::kButton:
      host.SetMousePosition(event.x, event.y);
      host.MouseButtonChanged(event.button, event.down);  // a press counts however short
      RecordButton(host, event);
      break;
    case PageEvent::kReleaseAll:
      host.SetMouseButton(kLeftButton, false);
      host.SetMouseButton(kRightButton, false);
      break;
  }
}

void WebBackend::RecordButton(Machine& host, const PageEvent& event) {
  if (!recorder_.IsOpen()) return;
  PageEvent at = event;
  at.x = host.MouseNow().x, at.y = host.MouseNow().y;
  if (event.down) {
    SettlePress(host, true);
    press_ = Press{at, {}, NowUs(), 0, host.ButtonReads()};
  } else if (press_ && press_->down.button == event.button && !press_->released) {
    press_->up = at, press_->upUs = NowUs(), press_->readsAtUp = host.ButtonReads(), press_->released = true;
  } else if (recordedDown_ & event.button) {
    recordedDown_ &= uint16_t(~event.button);
    recorder_.Button(event.button, false, at.x, at.y, NowUs());
  }
}

// Records the press waiting to be seen once the program has read it, or forgets it once the
// program can no longer see it (let go and no longer kept); now: decides at once.
void WebBackend::SettlePress(Machine& host, bool now) {
  if (!press_) return;
  const bool seen = host.ButtonReads() > press_->reads;
  const bool lapsed = press_->released && NowUs() - press_->atUs > Host::kPressKeptUs;
  if (!seen && !lapsed && !now) return;
  const Press p = *press_;
  press_.reset();
  if (!seen && lapsed) return;
  if (p.released && p.readsAtUp == p.reads) {
    recorder_.Click(p.down.button, p.down.x, p.down.y, p.atUs);
    return;
  }
  recorder_.Button(p.down.button, true, p.down.x, p.down.y, p.atUs);
  if (p.released)
    recorder_.Button(p.up.button, false, p.up.x, p.up.y, p.upUs);
  else
    recordedDown_ |= p.down.button;
}

// A button's change waits in the queue for the program's next poll, and whatever came
// after it with it: a kept press lasts from when the program's host took it, so a page
// slowed down (a busy machine, a tab behind others) never loses a short click that came
// during a waiting loop's pause, however long the pause took.
void WebBackend::Pump(Machine& host) {
  if (studio_ && morvane_studio_restart_asked()) throw ProgramEnd{0};
  if (replaying_ && !host.ScriptRunning()) GoLive(host);
  SettlePress(host, false);
  size_t taken = 0;
  for (; taken < events_.size(); ++taken) {
    if (events_[taken].kind == PageEvent::kButton && !host.InInputCall()) break;
    Handle(host, events_[taken]);
  }
  events_.erase(events_.begin(), events_.begin() + ptrdiff_t(taken));
  if (muteToggleAsked) {
    muteToggleAsked = false;
    host.SetMuted(!host.Muted());
  }
  if (!mutedReported_ || host.Muted() != muted_) {
    muted_ = host.Muted();
    mutedReported_ = true;
    morvane_page_muted(muted_);
    Tone(toneHz_, NowUs());  // the tone sounding now, at its new level
  }
  // The host presents when the program changed something; the blinking text cursor
  // changes on its own and is shown from here.
  const uint64_t now = NowUs();
  textShown_ = !host.GraphicsMode();
  const bool blinked = textShown_ && now / kCursorBlinkUs != presentedBlinkPhase_;
  if (blinked && now - lastPresentUs_ >= FrameUs()) Present(host);
}

// ---- speaker ----

void WebBackend::Tone(uint32_t hz, uint64_t atUs) {
  toneHz_ = hz;
  if (replaying_) return;  // a replay is silent; the tone sounding at its end starts then
  const double level = muted_ ? 0.0 : std::clamp(options_.volume, 0, 100) / 200.0;
  const double atMs = liveFromMs_ + (double(atUs) - double(liveFromUs_)) / 1000.0;
  morvane_speaker_tone(TimerFrequency(hz), atMs, hz ? level : 0.0);
}

// ---- picture ----

// The window's ARGB (0xAARRGGBB) as the canvas's bytes R, G, B, A.
uint32_t CanvasOrder(uint32_t p) { return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16); }

// The picture is kept as the window keeps it, and only the areas whose pixels changed go
// to the canvas: every pixel handed to the page costs the browser a copy and a repaint.
void WebBackend::Present(Machine& host) {
  if (!replaying_) Show(host, false);  // a replay shows only where it ends
}

void WebBackend::Show(Machine& host, bool all) {
  const uint64_t now = NowUs();
  for (const ChangedArea& area : picture_.Update(host, all, (now / kCursorBlinkUs) % 2 == 0)) {
    const int w = area.right - area.left + 1, h = area.last - area.first + 1;
    outgoing_.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = picture_.Pixels() + size_t(area.first + y) * kScreenWidth + area.left;
      std::transform(row, row + w, outgoing_.begin() + ptrdiff_t(y) * w, CanvasOrder);
    }
    morvane_canvas_put(reinterpret_cast<const uint8_t*>(outgoing_.data()), area.left, area.first, w, h);
  }
  lastPresentUs_ = now;
  presentedBlinkPhase_ = now / kCursorBlinkUs;
}

}  // namespace

std::unique_ptr<Backend> CreateWebBackend(const HostOptions& options, const ProgramInfo& program, std::string&) {
  return std::make_unique<WebBackend>(options, program.name);
}

}  // namespace platform
