// The speaker through an SDL sound device: tone changes go from the program thread to the
// device's callback through a small locked queue, stamped with the program clock. After a
// few seconds of silence the device is closed (its thread would otherwise wake a hundred
// times a second to play zeros) and the next tone opens it again.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/display/tone_synth.h"

namespace platform {

class Speaker {
 public:
  static constexpr int kBlockSamples = 512;      // ~10.7 ms per callback
  static constexpr uint64_t kLatencyUs = 25000;  // a change is heard this long after its time

  // clock: the program clock in microseconds (called from the sound thread too).
  explicit Speaker(std::function<uint64_t()> clock) : clock_(std::move(clock)) {}
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  static constexpr uint64_t kCloseAfterSilenceUs = 5000000;

  // Opens the default sound device; false and error when there is none.
  bool Open(int volume, std::string& error);
  bool IsOpen() const { return device_ != 0; }
  // A tone of hz from atUs on (0: silence). A closed device is opened again first, and the
  // tone then starts when it is open, so that a cue keeps its shape.
  void Tone(uint32_t hz, uint64_t atUs);
  // Closes the device once the speaker has been silent for kCloseAfterSilenceUs.
  void CloseWhenSilent(uint64_t nowUs);
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(float* out, int n);
  bool OpenDevice(std::string& error);

  std::function<uint64_t()> clock_;
  SDL_AudioDeviceID device_ = 0;
  float level_ = 0;
  bool sounding_ = false;      // the last tone asked for is not silence
  uint64_t silentSinceUs_ = 0;  // when the speaker last fell silent
  std::atomic<bool> muted_{false};

  // Shared with the sound thread under mutex_.
  std::mutex mutex_;
  std::array<ToneChange, 1024> queue_{};
  size_t head_ = 0, count_ = 0;

  // The sound thread's own.
  ToneSynth synth_;
  SampleClock sampleClock_{kLatencyUs};
  std::array<ToneEvent, 1024> due_{};
};

}  // namespace platform
