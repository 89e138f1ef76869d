// How late the speaker's first cue after a long silence is heard, on the sound server SDL
// finds (bench/speaker_latency.sh runs it on a null sink of its own). The speaker closes
// its device after a silence and opens it again in the next tone; this measures what
// that costs:
//  - the open: how long Speaker::Tone holds the program when it has to open the device,
//    and when the device asks for its first blocks (median and worst of many opens);
//  - the close: how long it holds the program, right after a tone and after 5 s of silence;
//  - the first cue: when the tone's first sample is really played, through a recording of
//    the sink's monitor, after a reopen and on a device that stayed open; the difference
//    is what the reopen adds to the cue;
//  - a reopen while nothing else plays on the server (the recording closed): when the
//    device's second block is asked for, that is, when the server begins to take the cue.
//
//   morvane-speaker-latency [OPENS [CUES]]        (defaults: 200, 20)
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/speaker.h"

namespace {

using platform::kSampleRate;
using platform::Speaker;

const auto kStart = std::chrono::steady_clock::now();
uint64_t NowUs() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - kStart).count());
}
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The sink's monitor, recorded for the whole run. The program time of each recorded
// sample comes from the earliest relation of callback time to sample count seen (a block
// is never delivered before it was played, often later).
class Recording {
 public:
  bool Open(std::string& error) {
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = &Recording::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!device_) {
      error = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  ~Recording() {
    if (device_) SDL_CloseAudioDevice(device_);
  }
  // Forgets what was recorded and the clock relation: a sink that has just begun to run
  // may have sent a stretch of its earlier blocks at once.
  void Restart() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    started_ = false;
  }
  // The program time at which a tone was first heard at or after fromUs; 0 when none was.
  uint64_t OnsetAfter(uint64_t fromUs, float threshold) {
    std::lock_guard lock(mutex_);
    const double first = std::max(0.0, (double(fromUs) - originUs_) * kSampleRate / 1e6);
    for (size_t i = size_t(first); i < samples_.size(); ++i)
      if (std::fabs(samples_[i]) > threshold) return uint64_t(originUs_ + double(i) * 1e6 / kSampleRate);
    return 0;
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* r = static_cast<Recording*>(self);
    const uint64_t now = NowUs();
    const auto* in = reinterpret_cast<const float*>(stream);
    const size_t n = size_t(bytes) / sizeof(float);
    std::lock_guard lock(r->mutex_);
    r->samples_.insert(r->samples_.end(), in, in + n);
    const double origin = double(now) - double(r->samples_.size()) * 1e6 / kSampleRate;
    r->originUs_ = r->started_ ? std::min(r->originUs_, origin) : origin;
    r->started_ = true;
  }

  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  std::vector<float> samples_;
  bool started_ = false;
  double originUs_ = 0;
};

struct Figures {
  std::vector<double> ms;
  void Add(double v) { ms.push_back(v); }
  double Median() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
  double Worst() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  void Print(const char* what) {
    const double median = Median();
    std::printf("%-58s median %7.2f ms   worst %7.2f ms   (%zu)\n", what, median, Worst(), ms.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int opens = argc > 1 ? std::atoi(argv[1]) : 200;
  const int cues = argc > 2 ? std::atoi(argv[2]) : 20;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("SDL audio driver: %s\n", SDL_GetCurrentAudioDriver());

  // The speaker's clock as its sound thread reads it: the times of the device's first two
  // blocks after an open. The server asks for more only as it takes what it has, so a late
  // second block is a server that has not begun to play the cue.
  const auto mainThread = std::this_thread::get_id();
  std::atomic<uint64_t> blockUs[2] = {0, 0};
  Speaker speaker([&] {
    const uint64_t now = NowUs();
    if (std::this_thread::get_id() != mainThread) {
      uint64_t none = 0;
      if (!blockUs[0].compare_exchange_strong(none, now) && blockUs[0] != now) {
        none = 0;
        blockUs[1].compare_exchange_strong(none, now);
      }
    }
    return now;
  });
  // While the sink's monitor is recorded the sink runs, as a sound card does while any
  // program plays; without it a null sink of an idle server wakes only every second or
  // two, and a sink that was idle keeps that pace until its current block ends.
  std::string error;
  auto recording = std::make_unique<Recording>();
  if (!recording->Open(error)) {
    std::fprintf(stderr, "cannot record the sink's monitor (%s)\n", error.c_str());
    return 1;
  }
  SleepMs(2500);
  if (!speaker.Open(50, error)) {
    std::fprintf(stderr, "no sound device: %s\n", error.c_str());
    return 1;
  }
  Figures close;
  auto closeNow = [&] {
    const uint64_t t0 = NowUs();
    speaker.CloseWhenSilent(t0 + Speaker::kCloseAfterSilenceUs + 1000000);
    close.Add(double(NowUs() - t0) / 1000);
    if (speaker.IsOpen()) {
      std::fprintf(stderr, "the device did not close\n");
      std::exit(1);
    }
    blockUs[0] = blockUs[1] = 0;
  };
  auto waitForBlocks = [&](uint64_t sinceUs) {
    while (!blockUs[1] && NowUs() - sinceUs < 3000000) SleepMs(1);
  };
  SleepMs(200);

  // ---- the open ----
  Figures open, toFirst, toSecond;
  for (int i = 0; i < opens; ++i) {
    speaker.Tone(0, NowUs());
    closeNow();
    SleepMs(20);  // the server has taken the closed stream down
    const uint64_t t0 = NowUs();
    speaker.Tone(880, t0);
    const uint64_t t1 = NowUs();
    speaker.Tone(0, t1 + 20000);
    waitForBlocks(t1);
    open.Add(double(t1 - t0) / 1000);
    if (blockUs[0]) toFirst.Add(double(blockUs[0] - t0) / 1000);
    if (blockUs[1]) toSecond.Add(double(blockUs[1] - t0) / 1000);
    SleepMs(40);
  }
  std::printf("A tone that opens the device, on a running sink (%d opens):\n", opens);
  open.Print("  time Speaker::Tone holds the program (the open)");
  toFirst.Print("  from the tone's time to the device's first block");
  toSecond.Print("  ... to its second block");
  close.Print("  time the close holds the program");

  // ---- the close as the window makes it: after the device played silence for 5 s ----
  Figures lateClose;
  for (int i = 0; i < 3; ++i) {
    speaker.Tone(880, NowUs());
    speaker.Tone(0, NowUs() + 50000);
    SleepMs(int(Speaker::kCloseAfterSilenceUs / 1000) + 100);
    const uint64_t t0 = NowUs();
    speaker.CloseWhenSilent(t0);
    lateClose.Add(double(NowUs() - t0) / 1000);
    blockUs[0] = blockUs[1] = 0;
    speaker.Tone(0, NowUs());  // opens nothing; the cues below open it
  }
  lateClose.Print("  the same after 5 s of silence on an open device");

  // ---- the first cue, as played ----
  constexpr float kThreshold = 0.05f;  // the tone's peak is 0.25 at volume 50
  int lost = 0;
  // When the cue's first sample was recorded, in ms after its time (-1: not heard).
  auto cue = [&] {
    const uint64_t at = NowUs();
    speaker.Tone(880, at);
    speaker.Tone(0, at + 150000);
    SleepMs(600);  // played, recorded, and the tone's tail settled
    const uint64_t heard = recording->OnsetAfter(at, kThreshold);
    if (!heard) ++lost;
    return heard ? double(heard - at) / 1000 : -1.0;
  };
  // The recording's clock starts again on a sink that has run for a while. The device
  // closed above; a first cue opens it again, and is not counted.
  recording->Restart();
  SleepMs(1000);
  cue();
  // Cues on the open device and cues after a close alternate; each of the latter is set
  // against the mean of the cues on either side, so that a slow drift of the recording's
  // clock does not count.
  Figures warm, cold, added, coldSecond;
  double before = cue();
  for (int i = 0; i < cues; ++i) {
    closeNow();
    SleepMs(300);
    const uint64_t at = NowUs();
    const double reopened = cue();
    if (blockUs[1]) coldSecond.Add(double(blockUs[1] - at) / 1000);
    const double after = cue();
    if (before >= 0) warm.Add(before);
    if (reopened >= 0) cold.Add(reopened);
    if (before >= 0 && reopened >= 0 && after >= 0) added.Add(reopened - (before + after) / 2);
    before = after;
  }
  std::printf("The first cue, from the tone's time to its first sample in the sink's monitor (%d cues):\n", cues);
  warm.Print("  on a device that is open");
  cold.Print("  after the device was closed (it opens in the tone)");
  coldSecond.Print("  ... the device's second block after that open");
  added.Print("  what the reopen adds to the cue");
  if (lost) std::printf("  %d cues were not heard in the recording\n", lost);

  // ---- a reopen on an idle server: nothing else plays, the null sink sleeps ----
  recording.reset();
  Figures idleSecond;
  for (int i = 0; i < 5; ++i) {
    speaker.Tone(0, NowUs());
    closeNow();
    SleepMs(3000);
    const uint64_t t0 = NowUs();
    speaker.Tone(880, t0);
    speaker.Tone(0, t0 + 150000);
    waitForBlocks(t0);
    if (blockUs[1]) idleSecond.Add(double(blockUs[1] - t0) / 1000);
  }
  std::printf("A tone that opens the device while nothing else plays on the server (5 opens):\n");
  idleSecond.Print("  from the tone's time to the device's second block");
  speaker.Tone(0, NowUs());
  return 0;
}
