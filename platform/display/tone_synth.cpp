// The band-limited square wave of the speaker and the sample clock mapping.
#include "platform/display/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTimerClock = 1193182.0;
constexpr double kStepCutoffHz = 18000;  // the steps themselves: just below Nyquist
constexpr double kHighPassHz = 20;
constexpr double kLowPassHz = 7000;
constexpr double kGainGlideMs = 3;

}  // namespace

double TimerFrequency(uint32_t hz) {
  if (hz == 0) return 0;
  uint32_t divisor = std::clamp<uint32_t>(uint32_t(kTimerClock) / hz, 1, 65535);
  return kTimerClock / divisor;
}

ToneSynth::ToneSynth() : deltas_(kMaxBlock + kTaps, 0.0f) {
  // Blackman-windowed sinc impulses, one per sub-sample offset (the extra last phase is
  // the first one a sample later), each summing to exactly 1 so that a step settles at
  // its full height.
  const double fc = kStepCutoffHz / kSampleRate;
  for (int p = 0; p <= kPhases; ++p) {
    const double frac = double(p) / kPhases;
    double sum = 0;
    std::array<double, kTaps> taps;
    for (int j = 0; j < kTaps; ++j) {
      const double t = j + 1 - frac;  // 0 < t <= kTaps: inside the window
      const double x = t - kTaps / 2.0;
      const double sinc = x == 0 ? 1.0 : std::sin(2 * kPi * fc * x) / (2 * kPi * fc * x);
      const double w =
          0.42 - 0.5 * std::cos(2 * kPi * t / kTaps) + 0.08 * std::cos(4 * kPi * t / kTaps);
      taps[j] = sinc * w;
      sum += taps[j];
    }
    for (int j = 0; j < kTaps; ++j) steps_[p][j] = float(taps[j] / sum);
  }
}

void ToneSynth::AddStep(double atSample, float delta) {
  double rel = std::max(atSample - double(position_), 0.0);
  int index = int(rel);
  int phase = int(std::lround((rel - index) * kPhases));
  const auto& taps = steps_[phase];
  float* d = &deltas_[index];
  for (int j = 0; j < kTaps; ++j) d[j] += delta * taps[j];
  stepsEnd_ = std::max(stepsEnd_, position_ + uint64_t(index) + kTaps);
}

void ToneSynth::Apply(const ToneEvent& event) {
  const double f = TimerFrequency(event.hz);
  if (f == 0 || f > 20000) {  // silence; a tone above hearing only holds the cone
    if (on_ && level_ != 0) AddStep(event.atSample, float(-level_));
    on_ = false;
    level_ = 0;
    return;
  }
  const double half = kSampleRate / (2 * f);
  if (!on_) {
    // The speaker starts on the high half of the wave.
    AddStep(event.atSample, 1.0f);
    on_ = true;
    level_ = 1;
    nextEdge_ = event.atSample + half;
  } else {
    // A new pitch keeps the wave's phase, so a sweep of short steps glides.
    nextEdge_ = event.atSample + (nextEdge_ - event.atSample) / halfPeriod_ * half;
  }
  halfPeriod_ = half;
}

void ToneSynth::RenderChunk(float* out, int n, const ToneEvent*& events,
                            const ToneEvent* eventsEnd) {
  const double end = double(position_ + n);
  for (;;) {
    const double eventAt =
        events != eventsEnd ? std::max(events->atSample, double(position_)) : end;
    if (on_ && nextEdge_ < std::min(eventAt, end)) {
      AddStep(nextEdge_, float(-2 * level_));
      level_ = -level_;
      nextEdge_ += halfPeriod_;
    } else if (eventAt < end) {
      ToneEvent e = *events++;
      e.atSample = eventAt;
      Apply(e);
    } else {
      break;
    }
  }
  const float hp = float(std::exp(-2 * kPi * kHighPassHz / kSampleRate));
  const float lp = float(1 - std::exp(-2 * kPi * kLowPassHz / kSampleRate));
  const float glide = float(1 - std::exp(-1000.0 / (kGainGlideMs * kSampleRate)));
  for (int i = 0; i < n; ++i) {
    // The integral of the steps through a one-pole high-pass is a leaky sum of them.
    highPass_ = hp * (highPass_ + deltas_[i]);
    lowPass_ += lp * (highPass_ - lowPass_);
    gain_ += glide * (targetGain_ - gain_);
    out[i] = std::clamp(lowPass_ * gain_, -1.0f, 1.0f);
  }
  if (std::fabs(highPass_) < 1e-12f) highPass_ = 0;  // no denormals in long silences
  if (std::fabs(lowPass_) < 1e-12f) lowPass_ = 0;
  std::copy(deltas_.begin() + n, deltas_.begin() + n + kTaps, deltas_.begin());
  std::fill(deltas_.begin() + kTaps, deltas_.begin() + n + kTaps, 0.0f);
  position_ += uint64_t(n);
}

void ToneSynth::Render(float* out, int n, const ToneEvent* events, int eventCount) {
  // Silence that has settled (no tone, no step still ringing, the filters at rest) is
  // zeros: the device asks for a block a hundred times a second, and a waiting game
  // should cost next to nothing.
  if (eventCount == 0 && !on_ && highPass_ == 0 && lowPass_ == 0 && position_ >= stepsEnd_) {
    std::fill_n(out, n, 0.0f);
    gain_ = targetGain_;  // a glide would be heard only on a sound
    position_ += uint64_t(n);
    return;
  }
  const ToneEvent* next = events;
  const ToneEvent* last = events + eventCount;
  while (n > 0) {
    const int chunk = std::min(n, kMaxBlock);
    RenderChunk(out, chunk, next, last);
    out += chunk;
    n -= chunk;
  }
  // Events after the block (there should be none) take effect at its end.
  while (next != last) Apply({double(position_), (next++)->hz});
}

void SampleClock::OnBlock(uint64_t nowUs, uint64_t firstSample) {
  constexpr double kCreepUs = 1;      // follows a device clock up to ~90 ppm slower
  constexpr double kStallUs = 60000;  // later than this: the device stalled; start again
  const double origin = double(nowUs) - double(firstSample) * 1e6 / kSampleRate;
  if (!started_ || origin - originUs_ > kStallUs) {
    originUs_ = origin;
    started_ = true;
    return;
  }
  originUs_ = std::min(origin, originUs_ + kCreepUs);
}

double SampleClock::SampleAt(uint64_t atUs) const {
  return (double(atUs) + double(latencyUs_) - originUs_) * kSampleRate / 1e6;
}

}  // namespace platform
