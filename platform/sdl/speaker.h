// The speaker through an SDL sound device: tone changes go from the program thread to the
// device's callback through a small locked queue, stamped with the program clock.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/sdl/tone_synth.h"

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

  // Opens the default sound device; false and error when there is none.
  bool Open(int volume, std::string& error);
  bool IsOpen() const { return device_ != 0; }
  void Tone(uint32_t hz, uint64_t atUs);
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(float* out, int n);

  std::function<uint64_t()> clock_;
  SDL_AudioDeviceID device_ = 0;
  float level_ = 0;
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
