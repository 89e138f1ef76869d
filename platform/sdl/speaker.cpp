// The SDL sound device of the speaker.
#include "platform/sdl/speaker.h"

#include <algorithm>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Sound libraries (ALSA above all) write their own complaints to stderr while SDL tries
// one driver after another; the host reports a failure in one line of its own instead.
class QuietStderr {
 public:
#ifdef __linux__
  QuietStderr() : saved_(dup(2)) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_;
#endif
};

}  // namespace

Speaker::~Speaker() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool Speaker::Open(int volume, std::string& error) {
  // Volume 0..100 is linear in amplitude: 50 gives a peak of a quarter of full scale
  // (-12 dBFS), 100 half of it.
  level_ = float(std::clamp(volume, 0, 100)) / 200.0f;
  silentSinceUs_ = clock_();
  return OpenDevice(error);
}

bool Speaker::OpenDevice(std::string& error) {
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBlockSamples;
  want.callback = &Speaker::Callback;
  want.userdata = this;
  // SDL converts to whatever the device takes; our callback always sees 48 kHz mono float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Speaker::Tone(uint32_t hz, uint64_t atUs) {
  if (!device_) {
    if (hz == 0) return;  // silent already
    std::string error;
    if (!OpenDevice(error)) return;
    atUs = std::max(atUs, clock_());
  }
  sounding_ = hz != 0;
  if (!sounding_) silentSinceUs_ = atUs;
  std::lock_guard lock(mutex_);
  if (count_ == queue_.size()) {
    // The sound thread is not taking them (a stalled device): keep the newest state.
    queue_[(head_ + count_ - 1) % queue_.size()] = {atUs, hz};
    return;
  }
  queue_[(head_ + count_) % queue_.size()] = {atUs, hz};
  ++count_;
}

void Speaker::CloseWhenSilent(uint64_t nowUs) {
  if (!device_ || sounding_ || nowUs - silentSinceUs_ < kCloseAfterSilenceUs) return;
  SDL_CloseAudioDevice(device_);  // waits for the sound thread to finish
  device_ = 0;
  std::lock_guard lock(mutex_);
  head_ = count_ = 0;  // nothing but the silence already played can be left
}

void Speaker::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<Speaker*>(self)->Fill(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

void Speaker::Fill(float* out, int n) {
  sampleClock_.OnBlock(clock_(), synth_.Position());
  const double blockEnd = double(synth_.Position() + uint64_t(n));
  int due = 0;
  double earliest = double(synth_.Position());  // events keep their order
  {
    std::lock_guard lock(mutex_);
    while (count_ > 0 && due < int(due_.size())) {
      const ToneChange& change = queue_[head_];
      const double at = sampleClock_.SampleAt(change.atUs);
      if (at >= blockEnd) break;
      earliest = std::max(at, earliest);
      due_[due++] = {earliest, change.hz};
      head_ = (head_ + 1) % queue_.size();
      --count_;
    }
  }
  synth_.SetLevel(muted_.load(std::memory_order_relaxed) ? 0.0f : level_);
  synth_.Render(out, n, due_.data(), due);
}

}  // namespace platform
