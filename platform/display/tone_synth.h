// The PC speaker as a sound signal: the square wave of the timer chip, made band-limited
// so that it does not alias or click, and the mapping of the program clock onto the sound
// device's sample clock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kSampleRate = 48000;

// The frequency the timer chip really makes for a requested one: 1193182 Hz divided by a
// whole 16-bit divisor.
double TimerFrequency(uint32_t hz);

struct ToneEvent {
  double atSample;  // absolute sample position; not before the block being rendered
  uint32_t hz;      // 0 = silence
};

// Renders the speaker block by block. Each edge of the square wave (and each start and
// stop) is added as a band-limited step from a polyphase windowed-sinc table, so edges
// fall between samples exactly; a 20 Hz high-pass then takes out the DC, so silence settles
// smoothly, and a gentle 7 kHz low-pass softens the tone.
class ToneSynth {
 public:
  static constexpr int kTaps = 32;    // length of one band-limited step
  static constexpr int kPhases = 64;  // sub-sample positions of a step
  static constexpr int kMaxBlock = 4096;

  ToneSynth();

  // Peak level of the tone (1 = full scale); changes glide over a few milliseconds.
  void SetLevel(float level) { targetGain_ = level; }

  // Renders the next n samples. The events fall inside this block, in order.
  void Render(float* out, int n, const ToneEvent* events, int eventCount);

  uint64_t Position() const { return position_; }  // samples rendered so far
  bool Sounding() const { return on_; }

 private:
  void RenderChunk(float* out, int n, const ToneEvent*& events, const ToneEvent* eventsEnd);
  void AddStep(double atSample, float delta);
  void Apply(const ToneEvent& event);

  std::array<std::array<float, kTaps>, kPhases + 1> steps_{};  // impulse per phase
  std::vector<float> deltas_;  // band-limited changes of level, from position_ on
  uint64_t position_ = 0;
  uint64_t stepsEnd_ = 0;      // deltas_ hold nothing from this sample on
  bool on_ = false;
  int level_ = 0;          // -1, 0 (off) or +1
  double halfPeriod_ = 0;  // samples
  double nextEdge_ = 0;    // absolute sample position of the next edge
  float highPass_ = 0, lowPass_ = 0, gain_ = 0, targetGain_ = 0;
};

// Where on the sample clock an event of the program clock is heard. Each block the
// device asks for tells when (in program time) its first sample was wanted; the earliest
// such relation seen is kept, creeping later by a microsecond a block so that it follows a
// device clock that runs slow, and starting again after a stall. An event is heard a fixed
// latency after its time, so events keep their exact spacing (1 ms = 48 samples).
class SampleClock {
 public:
  explicit SampleClock(uint64_t latencyUs) : latencyUs_(latencyUs) {}
  void OnBlock(uint64_t nowUs, uint64_t firstSample);
  double SampleAt(uint64_t atUs) const;

 private:
  uint64_t latencyUs_;
  bool started_ = false;
  double originUs_ = 0;  // program time of sample 0
};

}  // namespace platform
