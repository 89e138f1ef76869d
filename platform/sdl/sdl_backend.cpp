// The real host's machine: an SDL window showing the 640 x 480 picture at a whole
// multiple, the keyboard and the mouse as the BIOS and the mouse driver reported them,
// the speaker through the sound device, and a real clock.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/codepage.h"
#include "platform/display/console_font.h"
#include "platform/display/picture.h"
#include "platform/display/window_picture.h"
#include "platform/host_files.h"
#include "platform/input_recorder.h"
#include "platform/png.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/full_screen.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/speaker.h"

namespace platform {
namespace {

constexpr uint64_t kCursorBlinkUs = 270000;  // the text cursor's on and off phases
constexpr int kMaxDefaultScale = 3;

// The extended keys: 0 and then these scan codes.
struct ExtendedKey {
  SDL_Scancode key;
  uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, keys::kUp},       {SDL_SCANCODE_DOWN, keys::kDown},
    {SDL_SCANCODE_LEFT, keys::kLeft},   {SDL_SCANCODE_RIGHT, keys::kRight},
    {SDL_SCANCODE_HOME, keys::kHome},   {SDL_SCANCODE_END, keys::kEnd},
    {SDL_SCANCODE_PAGEUP, keys::kPgUp}, {SDL_SCANCODE_PAGEDOWN, keys::kPgDn},
    {SDL_SCANCODE_INSERT, keys::kIns},  {SDL_SCANCODE_DELETE, keys::kDel},
    {SDL_SCANCODE_F1, keys::kF1},       {SDL_SCANCODE_F2, keys::kF1 + 1},
    {SDL_SCANCODE_F3, keys::kF1 + 2},   {SDL_SCANCODE_F4, keys::kF1 + 3},
    {SDL_SCANCODE_F5, keys::kF1 + 4},   {SDL_SCANCODE_F6, keys::kF1 + 5},
    {SDL_SCANCODE_F7, keys::kF1 + 6},   {SDL_SCANCODE_F8, keys::kF1 + 7},
    {SDL_SCANCODE_F9, keys::kF1 + 8},   {SDL_SCANCODE_F10, keys::kF10},
    {SDL_SCANCODE_F11, keys::kF11},     {SDL_SCANCODE_F12, keys::kF12},
};
// The keypad's navigation keys while Num Lock is off (with it on, they type digits).
constexpr ExtendedKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_8, keys::kUp},   {SDL_SCANCODE_KP_2, keys::kDown},
    {SDL_SCANCODE_KP_4, keys::kLeft}, {SDL_SCANCODE_KP_6, keys::kRight},
    {SDL_SCANCODE_KP_7, keys::kHome}, {SDL_SCANCODE_KP_1, keys::kEnd},
    {SDL_SCANCODE_KP_9, keys::kPgUp}, {SDL_SCANCODE_KP_3, keys::kPgDn},
    {SDL_SCANCODE_KP_0, keys::kIns},  {SDL_SCANCODE_KP_PERIOD, keys::kDel},
};

// The key a KEYDOWN gives the program: the extended keys and the few ordinary keys that
// make no text. Everything that types a character comes through SDL_TEXTINPUT instead,
// so that any keyboard layout works; Space comes from here only.
std::optional<KeyPress> KeyOfKeyDown(const SDL_Keysym& key) {
  for (const auto& e : kExtendedKeys)
    if (key.scancode == e.key) return KeyPress{0, e.scan};
  if (!(key.mod & KMOD_NUM))
    for (const auto& e : kKeypadKeys)
      if (key.scancode == e.key) return KeyPress{0, e.scan};
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyPress{keys::kEnter, 0};
    case SDLK_ESCAPE:
      return KeyPress{keys::kEscape, 0};
    case SDLK_BACKSPACE:
      return KeyPress{keys::kBackspace, 0};
    case SDLK_TAB:
      return KeyPress{keys::kTab, 0};
    case SDLK_SPACE:
      return KeyPress{keys::kSpace, 0};
    default:
      return std::nullopt;
  }
}

// The largest whole multiple of 640 x 480 that fits the desktop's usable area (leaving
// room for a title bar), at most 3.
int DefaultScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / kScreenWidth, (usable.h - 48) / kScreenHeight);
  return std::clamp(scale, 1, kMaxDefaultScale);
}

// The screenshots' names in the current folder: morvane-0001.png, morvane-0002.png...
std::string ScreenshotName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "morvane-%04d.png", n);
  return name;
}
constexpr int kScreenshotNames = 9999;

class SdlBackend final : public Backend {
 public:
  SdlBackend(const HostOptions& options, const ProgramInfo& program)
      : options_(options), name_(program.name), title_(*program.title ? program.title : program.name) {}
  ~SdlBackend() override;

  bool Start(std::string& error);

  bool VirtualClock() const override { return false; }
  uint64_t NowUs() override { return Clock(); }
  void Idle(uint64_t us) override;
  void Pump(Machine& host) override;
  void Present(Machine& host) override;
  void Tone(uint32_t hz, uint64_t atUs) override {
    if (speaker_) speaker_->Tone(hz, atUs);
  }
  uint64_t FrameUs() const override { return frameUs_; }
  bool RealInput() const override { return true; }
  bool WakesOnInput() const override { return connection_ && connection_->Known(); }
  void SetTitle(const std::string& utf8) override {
    title_ = utf8;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }

 private:
  uint64_t Clock() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count());
  }
  void OnKeyDown(Machine& host, const SDL_KeyboardEvent& event);
  void OnText(Machine& host, const char* utf8);
  void OnPointer(Machine& host, int wx, int wy);
  void Deliver(Machine& host, KeyPress key);
  void OpenWindow();
  void ToggleFullscreen();
  void TakeScreenshot(Machine& host);
  bool SendRows(SDL_Surface* surface, const std::vector<ChangedArea>& areas, bool whole);

  HostOptions options_;
  std::string name_;   // the program, in messages
  std::string title_;  // what the window shows
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  SDL_Window* window_ = nullptr;
  WindowPicture picture_;          // what the window shows, at 640 x 480
  PictureFit fit_;                 // where it sits in the window
  SDL_Surface* surface_ = nullptr; // the window's framebuffer at the last present
  int surfaceW_ = 0, surfaceH_ = 0;
  std::unique_ptr<FullScreen> fullScreen_;
  std::unique_ptr<DisplayConnection> connection_;
  std::vector<uint32_t> band_;     // rows on their way to a framebuffer of another format
  std::vector<SDL_Rect> rects_;    // the window rows of one present
  std::unique_ptr<Speaker> speaker_;
  InputRecorder recorder_;
  uint64_t frameUs_ = 16667;
  uint64_t lastPresentUs_ = 0;
  uint64_t lastPumpUs_ = 0;
  static constexpr uint64_t kPumpIntervalUs = 4000;
  // On X11 SDL's own timed work (the screen saver, key repeat) still gets a pump this often.
  static constexpr uint64_t kQuietPumpIntervalUs = 100000;
  bool opened_ = false;  // OpenWindow has run
  bool repaint_ = false;  // the window needs the whole picture again (exposed, resized)
  uint64_t presentedBlinkPhase_ = 0;
  bool systemCursorShown_ = true;
  int pointerX_ = kScreenWidth / 2, pointerY_ = kScreenHeight / 2;  // the real mouse's
};

SdlBackend::~SdlBackend() {
  if (recorder_.IsOpen()) recorder_.Finish(pointerX_, pointerY_, Clock());
  speaker_.reset();
  fullScreen_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (opened_) SDL_Quit();
}

bool SdlBackend::Start(std::string& error) {
#ifdef __linux__
  // Pauses of a millisecond should last a millisecond, not the default 50 us more.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
  // Without a display SDL would fall back to windows that exist only in memory: a window
  // needs a display named by the environment, or a video driver asked for by name (the
  // benchmarks and tests ask for SDL's memory-only one).
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "cannot open a window (no display); run with --headless for a run without a display";
    return false;
  }
  // The window itself opens later, but a display that is named and dead (a closed X
  // server, a stale DISPLAY over ssh) is said before the program writes anything.
  if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER") &&
      !X11DisplayAnswers()) {
    error = std::string("cannot open a window (cannot connect to display '") + std::getenv("DISPLAY") +
            "'); run with --headless for a run without a display";
    return false;
  }
  return options_.record.empty() || recorder_.Open(options_.record, name_.c_str(), Clock(), error);
}

// The window, its full screen and the sound device, made at the first pump or present.
// That comes in the program's first pause (korvex's console banner) or input poll, so the
// tens of milliseconds that SDL, the window system and a sound server take overlap the
// pause instead of adding to the start. A failure then still ends the program with the
// host's exit code.
void SdlBackend::OpenWindow() {
  opened_ = true;
  // The picture goes straight into the window's own framebuffer (on X11 shared memory),
  // scaled by our code: a renderer would draw each frame through OpenGL, which on a
  // machine without a GPU costs milliseconds of CPU per present and tens of MB.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  auto fail = [&](const char* what) {
    const char* reason = *SDL_GetError() ? SDL_GetError() : "no display";
    std::fprintf(stderr, "%s: %s (%s); run with --headless for a run without a display\n", name_.c_str(), what,
                 reason);
    throw ProgramEnd{kExitHostFailure};
  };
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open a window");
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    SDL_SetError("no display");
    fail("cannot open a window");
  }
  const int scale = options_.scale > 0 ? options_.scale : DefaultScale();
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  fit_ = FitPicture(w, h);
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 50 &&
      mode.refresh_rate <= 360)
    frameUs_ = 1000000 / uint64_t(mode.refresh_rate);
  SDL_StartTextInput();
  connection_ = std::make_unique<DisplayConnection>(window_);
  fullScreen_ = std::make_unique<FullScreen>(window_);
  if (options_.fullscreen) fullScreen_->Toggle();
  if (options_.mute) return;
  speaker_ = std::make_unique<Speaker>([this] { return Clock(); });
  std::string soundError;
  if (!speaker_->Open(options_.volume, soundError)) {
    std::fprintf(stderr, "%s: no sound (%s)\n", name_.c_str(), soundError.c_str());
    speaker_.reset();
  }
}

// Sleeps on the window system's connection where there is one, so that input wakes the
// program at once (the host then sleeps again for what is left of a pause); the time is
// kept to the microsecond, so that pauses end exactly.
void SdlBackend::Idle(uint64_t us) {
  if (connection_ && connection_->Known()) {
    connection_->WaitForInput(us);
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

// ---- input ----

// The pointer's window position as a picture pixel, through the picture's place in the
// window as last shown.
void SdlBackend::OnPointer(Machine& host, int wx, int wy) {
  bool inside;
  WindowToPicture(fit_, wx, wy, pointerX_, pointerY_, inside);
  if (!host.ScriptRunning()) host.SetMousePosition(pointerX_, pointerY_);
  // Over the picture the program's own pointer is the one to see.
  if (inside == systemCursorShown_) {
    systemCursorShown_ = !inside;
    SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
  }
}

// While an input script runs, the real keyboard and mouse do not reach the program.
void SdlBackend::Deliver(Machine& host, KeyPress key) {
  if (host.ScriptRunning()) return;
  if (host.PushKey(key)) recorder_.Key(key, Clock());
}

void SdlBackend::OnKeyDown(Machine& host, const SDL_KeyboardEvent& event) {
  const SDL_Keysym& key = event.keysym;
  const bool ctrl = key.mod & KMOD_CTRL, alt = key.mod & KMOD_ALT;
  // The host's own keys, never passed on.
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
    if (!event.repeat) ToggleFullscreen();
    return;
  }
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN || (ctrl && key.scancode == SDL_SCANCODE_F5)) {
    if (!event.repeat) TakeScreenshot(host);
    return;
  }
  if (ctrl && key.scancode == SDL_SCANCODE_F8) {
    if (!event.repeat) {
      host.SetMuted(!host.Muted());
      std::fprintf(stderr, "%s: sound %s%s\n", name_.c_str(), host.Muted() ? "off" : "on",
                   speaker_ ? "" : " (but no sound device is open)");
    }
    return;
  }
  // Held keys repeat, as the BIOS repeated them.
  if (auto press = KeyOfKeyDown(key)) Deliver(host, *press);
}

void SdlBackend::OnText(Machine& host, const char* utf8) {
  std::string_view text(utf8);
  for (size_t pos = 0; pos < text.size();) {
    const int code = UnicodeToKamenicky(DecodeUtf8(text, pos));
    // Space came with its KEYDOWN; characters the code page lacks give nothing.
    if (code > 32 && code != 127) Deliver(host, KeyPress{uint8_t(code), 0});
  }
}

void SdlBackend::Pump(Machine& host) {
  if (!opened_) OpenWindow();
  // Reading the window system's connection costs SDL a dozen system calls, and pumps come
  // up to hundreds of times a second: on X11 SDL reads it when something came and every
  // 100 ms for its own timed work; without a connection to look at, every 4 ms (no one
  // can feel that). What is already queued is taken at every call.
  const uint64_t pumpNow = Clock();
  const uint64_t interval = connection_->Known() ? kQuietPumpIntervalUs : kPumpIntervalUs;
  if (pumpNow - lastPumpUs_ >= interval || (connection_->Known() && connection_->HasInput())) {
    SDL_PumpEvents();
    lastPumpUs_ = pumpNow;
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        throw ProgramEnd{0};
      case SDL_KEYDOWN:
        OnKeyDown(host, event.key);
        break;
      case SDL_TEXTINPUT:
        OnText(host, event.text.text);
        break;
      case SDL_MOUSEMOTION:
        OnPointer(host, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const uint16_t button = event.button.button == SDL_BUTTON_LEFT    ? kLeftButton
                                : event.button.button == SDL_BUTTON_RIGHT ? kRightButton
                                                                          : 0;
        if (!button) break;
        OnPointer(host, event.button.x, event.button.y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (host.ScriptRunning()) break;
        host.MouseButtonChanged(button, down);
        recorder_.Button(button, down, pointerX_, pointerY_, Clock());
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE && !systemCursorShown_) {
          systemCursorShown_ = true;
          SDL_ShowCursor(SDL_ENABLE);
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          repaint_ = true;
        break;
      default:
        break;
    }
  }
  if (speaker_) {
    speaker_->SetMuted(host.Muted());
    speaker_->CloseWhenSilent(Clock());
  }
  // The host presents when the program changed something; what changes on its own (the
  // blinking text cursor) and what the window lost is shown from here.
  const uint64_t now = Clock();
  const bool blinked = !host.GraphicsMode() && now / kCursorBlinkUs != presentedBlinkPhase_;
  if ((repaint_ || blinked) && now - lastPresentUs_ >= frameUs_) Present(host);
}

void SdlBackend::ToggleFullscreen() {
  fullScreen_->Toggle();
  repaint_ = true;
}

// The text screen as the window shows it, without the cursor and the pointer.
std::vector<uint8_t> TextScreenRgb(Machine& host) {
  std::vector<uint32_t> argb(size_t(kScreenWidth) * kScreenHeight);
  TextLook look;
  look.cursorOn = false;
  PaintTextScreen(host.Text(), host.Dac(), ConsoleFont(), look, argb.data(), kScreenWidth);
  std::vector<uint8_t> rgb(argb.size() * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgb[i * 3] = uint8_t(argb[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(argb[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(argb[i]);
  }
  return rgb;
}

// A new file under the first free name: a name that anything holds (a file, a folder, a
// link, even one that points nowhere) is taken, and nothing is ever written through a link.
void SdlBackend::TakeScreenshot(Machine& host) {
  std::string png, name;
  if (EncodePngRgb(kScreenWidth, kScreenHeight, host.GraphicsMode() ? host.ScreenRgb() : TextScreenRgb(host), png))
    name = WriteWholeFileAtFreeName(ScreenshotName, kScreenshotNames, png);
  if (!name.empty())
    std::fprintf(stderr, "%s: screenshot saved as %s\n", name_.c_str(), name.c_str());
  else
    std::fprintf(stderr, "%s: cannot save a screenshot in this folder\n", name_.c_str());
}

// ---- picture ----

void SdlBackend::Present(Machine& host) {
  if (!opened_) OpenWindow();
  const uint64_t now = Clock();
  // The framebuffer is made anew when the window's size changed (a resize, full screen);
  // the picture then goes in whole, centred on black.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const bool whole = repaint_ || surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_;
  if (whole) {
    surface_ = surface;
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    fit_ = FitPicture(surface->w, surface->h);
  }
  const auto& rows = picture_.Update(host, whole, (now / kCursorBlinkUs) % 2 == 0);
  if (SendRows(surface, rows, whole)) {
    repaint_ = false;
  }
  lastPresentUs_ = now;
  presentedBlinkPhase_ = now / kCursorBlinkUs;
}

// Scales the changed picture rows into the framebuffer and hands the window just the
// changed areas (or all of it, borders included, for a whole repaint).
bool SdlBackend::SendRows(SDL_Surface* surface, const std::vector<ChangedArea>& areas, bool whole) {
  if (!whole && areas.empty()) return true;
  const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                      surface->format->format == SDL_PIXELFORMAT_RGB888;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  rects_.clear();
  for (const ChangedArea& area : areas) {
    int top, bottom, left, right;
    WindowRowsOf(fit_, area.first, area.last, top, bottom);
    WindowColumnsOf(fit_, area.left, area.right, left, right);
    if (top > bottom || left > right) continue;
    if (direct) {
      ScaleRows(picture_.Pixels(), fit_, area.first, area.last, static_cast<uint32_t*>(surface->pixels),
                surface->pitch / 4);
    } else {
      // Another pixel format: scaled into ARGB rows of the window's width, then converted.
      const int height = bottom - top + 1;
      band_.resize(size_t(surface->w) * height);
      PictureFit bandFit = fit_;
      bandFit.y = -top;
      ScaleRows(picture_.Pixels(), bandFit, area.first, area.last, band_.data(), surface->w);
      uint8_t* at = static_cast<uint8_t*>(surface->pixels) + size_t(fit_.y + top) * surface->pitch;
      SDL_ConvertPixels(fit_.w, height, SDL_PIXELFORMAT_ARGB8888, band_.data() + fit_.x, surface->w * 4,
                        surface->format->format, at + fit_.x * surface->format->BytesPerPixel, surface->pitch);
    }
    rects_.push_back({fit_.x + left, fit_.y + top, right - left + 1, bottom - top + 1});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const int sent = whole ? SDL_UpdateWindowSurface(window_)
                         : SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
  return sent == 0;
}

}  // namespace

const char* const kWindowKeysHelp =
    "Keys of the window:\n"
    "  Alt+Enter             full screen on and off\n"
    "  PrintScreen, Ctrl+F5  save the picture as a PNG screenshot (morvane-0001.png, ...)\n"
    "                        in the folder the program was started in\n"
    "  Ctrl+F8               sound off and on\n"
    "Closing the window ends the program at once.\n";

std::unique_ptr<Backend> CreateSdlBackend(const HostOptions& options, const ProgramInfo& program,
                                          std::string& error) {
  auto backend = std::make_unique<SdlBackend>(options, program);
  if (!backend->Start(error)) return nullptr;
  return backend;
}

}  // namespace platform
