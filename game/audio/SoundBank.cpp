#include "audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Korvane {

namespace {

constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
constexpr float kDt = 1.0f / kRate;
constexpr float kTwoPi = 6.28318530718f;
// Length of the crossfade that joins the end of a continuous loop to its start.
constexpr float kLoopFade = 0.05f;

using Samples = std::vector<float>;

std::size_t Frames(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }
float TimeOf(std::size_t frame) { return static_cast<float>(frame) * kDt; }
float MidiHz(int note) { return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f); }

// xorshift32: the same noise on every platform, whatever its standard library.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  // -1..1
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
  float Uniform(float low, float high) { return low + (high - low) * (Next() * 0.5f + 0.5f); }

 private:
  std::uint32_t state_;
};

// Oscillator phase in cycles, 0..1.
struct Phase {
  float value = 0.0f;
  float Advance(float hz) {
    value += hz * kDt;
    if (value >= 1.0f) value -= 1.0f;
    return value;
  }
};

float Sine(float phase) { return std::sin(kTwoPi * phase); }
float Saw(float phase) { return 2.0f * phase - 1.0f; }
float Square(float phase, float duty = 0.5f) { return phase < duty ? 1.0f : -1.0f; }
float Triangle(float phase) { return 4.0f * std::abs(phase - 0.5f) - 1.0f; }
// For slow wobbles, where a triangle is as good as a sine and cheaper.
float Lfo(Phase& phase, float hz) { return Triangle(phase.Advance(hz)); }

// Filter coefficient for a cutoff: the small-angle form, good below a few kHz at this rate.
float Coefficient(float hz) { return std::min(kTwoPi * hz * kDt, 1.0f); }

struct LowPass {
  float y = 0.0f;
  float Run(float x, float hz) { return y += Coefficient(hz) * (x - y); }
};

// State-variable band-pass; damping 2 is wide, 0.2 rings.
struct BandPass {
  float low = 0.0f;
  float band = 0.0f;
  float Run(float x, float hz, float damping) {
    const float f = Coefficient(hz);
    low += f * band;
    band += f * (x - low - damping * band);
    return band;
  }
};

// Keeps saws and pulse trains centred on zero.
struct DcBlock {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float Run(float x) {
    y1 = x - x1 + 0.995f * y1;
    x1 = x;
    return y1;
  }
};

// Adds a sound event into a loop, wrapping past the end to the start so the loop is seamless.
template <class Voice>
void AddWrapped(Samples& out, std::size_t at, std::size_t length, Voice&& voice) {
  std::size_t index = at % out.size();
  for (std::size_t i = 0; i < length; ++i) {
    out[index] += voice(TimeOf(i));
    if (++index == out.size()) index = 0;
  }
}

// out holds loopFrames plus a tail that continues the sound; the tail is faded into the start,
// so the last frame of the loop runs on into its first.
void JoinLoop(Samples& out, std::size_t loopFrames) {
  const std::size_t fade = out.size() - loopFrames;
  for (std::size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    out[i] = out[i] * w + out[loopFrames + i] * (1.0f - w);
  }
  out.resize(loopFrames);
}

// A continuous loop of `seconds`: sample() gives each frame of the loop and of its joining tail.
template <class Sample>
Samples ContinuousLoop(float seconds, Sample&& sample) {
  const std::size_t loopFrames = Frames(seconds);
  Samples out(loopFrames + Frames(kLoopFade));
  for (float& s : out) s = sample();
  JoinLoop(out, loopFrames);
  return out;
}

// Linear attack, then exponential decay with time constant tau.
float Pluck(float t, float attack, float tau) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); }

// Pluck as a running envelope, one multiplication a frame, for the many notes of music and chimes.
class PluckEnvelope {
 public:
  PluckEnvelope(float attack, float tau) : rise_(kDt / attack), fall_(std::exp(-kDt / tau)) {}
  float Next() {
    if (!rising_) return level_ *= fall_;
    level_ = std::min(level_ + rise_, 1.0f);
    rising_ = level_ < 1.0f;
    return level_;
  }
  // The note is let go: it dies away faster, with time constant tau on top of its decay.
  void Release(float tau) {
    rising_ = false;
    fall_ *= std::exp(-kDt / tau);
  }

 private:
  float rise_;
  float fall_;
  float level_ = 0.0f;
  bool rising_ = true;
};

// Short ramps at both ends of a one-shot, so it starts and stops without a click.
void FadeEdges(Samples& out, float in = 0.002f, float outSeconds = 0.01f) {
  const std::size_t a = std::min(Frames(in), out.size());
  const std::size_t b = std::min(Frames(outSeconds), out.size());
  for (std::size_t i = 0; i < a; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (std::size_t i = 0; i < b; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

void Normalise(Samples& out, float peak) {
  float highest = 0.0f;
  for (float s : out) highest = std::max(highest, std::abs(s));
  if (highest <= 0.0f) return;
  const float gain = peak / highest;
  for (float& s : out) s *= gain;
}

// ---- the form loops -------------------------------------------------------------------------

// A combustion engine: a train of firing pulses (every other one weaker, as in a four-stroke),
// low-passed into a hum, with a raspy square for two-strokes and bikes, a rumble of noise that
// swells with each firing, and a slow wobble so it does not sound like a test tone.
struct Motor {
  float hz;           // firings per second
  float rasp;         // 0 smooth .. 1 buzzy
  float cutoff;       // Hz
  float rumble;       // noise amount
  float wobbleHz;     // a whole number of cycles per loop keeps the join invisible
  float wobbleDepth;  // 0..1
};

Samples MotorLoop(const Motor& m, float seconds, std::uint32_t seed) {
  Noise noise(seed);
  Phase firing, wobble;
  LowPass tone, tone2, rumble;
  DcBlock dc;
  bool strong = true;
  float previous = 0.0f;
  return ContinuousLoop(seconds, [&] {
    const float w = Lfo(wobble, m.wobbleHz);
    const float p = firing.Advance(m.hz * (1.0f + 0.03f * w));
    if (p < previous) strong = !strong;
    previous = p;
    float pulse = 1.0f - p;
    pulse *= pulse * pulse * (strong ? 1.0f : 0.7f);
    const float raw = pulse * (1.0f - m.rasp) + Square(p, 0.3f) * m.rasp * 0.5f;
    const float hum = tone2.Run(tone.Run(raw, m.cutoff), m.cutoff * 1.5f);
    const float grit = rumble.Run(noise.Next(), m.cutoff * 0.7f) * m.rumble * (0.4f + pulse);
    return dc.Run(hum + grit) * (1.0f + m.wobbleDepth * w);
  });
}

Samples Footsteps() {
  // A light run: four steps in 1.2 s, left and right a little different.
  Samples out(Frames(1.2f), 0.0f);
  Noise noise(11);
  for (int step = 0; step < 4; ++step) {
    const bool left = step % 2 == 0;
    LowPass thud;
    Phase body;
    const float gain = left ? 1.0f : 0.85f;
    AddWrapped(out, Frames(0.05f + 0.3f * static_cast<float>(step)), Frames(0.16f), [&](float t) {
      const float scuff = thud.Run(noise.Next(), left ? 900.0f : 750.0f) * Pluck(t, 0.003f, 0.03f);
      const float knock = Sine(body.Advance(left ? 85.0f : 95.0f)) * Pluck(t, 0.002f, 0.045f);
      return gain * (scuff * 1.6f + knock * 0.7f);
    });
  }
  return out;
}

Samples BoatLoop() {
  Samples out =
      MotorLoop({.hz = 50, .rasp = 0.2f, .cutoff = 600, .rumble = 0.2f, .wobbleHz = 1, .wobbleDepth = 0.1f}, 2.0f, 5);
  // Water washing past the hull, swelling once per loop.
  Noise noise(55);
  BandPass splash;
  Phase swell;
  Samples water = ContinuousLoop(2.0f, [&] {
    const float level = 0.6f + 0.4f * Lfo(swell, 0.5f);
    return splash.Run(noise.Next(), 900.0f, 1.2f) * level * 0.5f;
  });
  for (std::size_t i = 0; i < out.size(); ++i) out[i] += water[i];
  return out;
}

Samples DestroyerLoop() {
  Samples out =
      MotorLoop({.hz = 30, .rasp = 0.5f, .cutoff = 450, .rumble = 0.6f, .wobbleHz = 2, .wobbleDepth = 0.1f}, 1.5f, 6);
  // The tracks clank eight times a second.
  Noise noise(66);
  for (int clank = 0; clank < 12; ++clank) {
    BandPass ring;
    AddWrapped(out, Frames(0.125f * static_cast<float>(clank)), Frames(0.05f),
               [&](float t) { return ring.Run(noise.Next(), 2200.0f, 0.3f) * Pluck(t, 0.001f, 0.012f) * 0.5f; });
  }
  return out;
}

Samples HelicopterLoop() {
  // Twelve blade passes a second, each a low thump of air, over a thin turbine whine.
  Noise noise(7);
  Phase blade, whine, whine2;
  LowPass air;
  return ContinuousLoop(1.0f, [&] {
    const float p = blade.Advance(12.0f);
    float thump = 1.0f - p;
    thump *= thump;
    thump *= thump * thump;
    const float chop = air.Run(noise.Next(), 350.0f) * 3.0f * thump + Sine(p) * 0.35f * thump;
    const float turbine = Sine(whine.Advance(1100.0f)) * 0.04f + Sine(whine2.Advance(2200.0f)) * 0.02f;
    return chop + turbine;
  });
}

Samples JetLoop() {
  // A roar of filtered noise with a high whine that wavers, swelling once per loop.
  Noise noise(8);
  LowPass roar, roar2;
  BandPass hiss;
  Phase whine, vibrato, swell;
  return ContinuousLoop(2.0f, [&] {
    const float level = 0.8f + 0.2f * Lfo(swell, 0.5f);
    const float n = noise.Next();
    const float body = roar2.Run(roar.Run(n, 1400.0f), 1400.0f) * 1.5f + hiss.Run(n, 2500.0f, 1.0f) * 0.12f;
    const float tone = Sine(whine.Advance(1800.0f + 25.0f * Lfo(vibrato, 5.0f))) * 0.08f;
    return (body + tone) * level;
  });
}

// ---- the music ------------------------------------------------------------------------------

// Four bars at 120 beats a minute over C - G - Am - F: a plucked arpeggio, a bass, a bright
// tune and a light beat. Notes that ring past the end wrap to the start, so it loops seamlessly.
Samples MusicLoop() {
  constexpr float kBeat = 0.5f;
  Samples out(Frames(16 * kBeat), 0.0f);
  const auto note = [&](float beat, float beats, float hz, float gain, float tau, auto wave) {
    Phase phase;
    PluckEnvelope envelope(0.005f, tau);
    const std::size_t held = Frames(beats * kBeat);
    std::size_t frame = 0;
    AddWrapped(out, Frames(beat * kBeat), held + Frames(0.15f), [&](float) {
      if (frame++ == held) envelope.Release(0.03f);
      return wave(phase.Advance(hz)) * envelope.Next() * gain;
    });
  };
  const std::array<std::array<int, 4>, 4> chords = {
      {{48, 52, 55, 60}, {43, 47, 50, 55}, {45, 48, 52, 57}, {41, 45, 48, 53}}};
  const std::array<int, 8> arpeggio = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int bar = 0; bar < 4; ++bar) {
    const auto& chord = chords[static_cast<std::size_t>(bar)];
    const float start = 4.0f * static_cast<float>(bar);
    for (int i = 0; i < 8; ++i)
      note(start + 0.5f * static_cast<float>(i), 0.45f,
           MidiHz(chord[static_cast<std::size_t>(arpeggio[static_cast<std::size_t>(i)])] + 12), 0.16f, 0.15f,
           [](float p) { return Square(p, 0.25f); });
    for (int beat = 0; beat < 4; ++beat)
      note(start + static_cast<float>(beat), 0.9f, MidiHz(chord[beat == 2 ? 2 : 0] - 12), 0.35f, 0.35f, Triangle);
  }
  struct Tune {
    float beat, beats;
    int midi;
  };
  const Tune tune[] = {{0, 1, 76}, {1, 1, 79}, {2, 1.5f, 84}, {3.5f, 0.5f, 83}, {4, 1, 83},  {5, 1, 79},  {6, 2, 74},
                       {8, 1, 84}, {9, 1, 83}, {10, 1, 81},   {11, 1, 76},      {12, 1, 77}, {13, 1, 81}, {14, 2, 79}};
  for (const Tune& t : tune)
    note(t.beat, t.beats, MidiHz(t.midi), 0.3f, 0.5f, [](float p) { return Triangle(p) * 0.7f + Square(p) * 0.15f; });
  Noise noise(9);
  for (int eighth = 0; eighth < 32; ++eighth) {
    const float beat = 0.5f * static_cast<float>(eighth);
    if (eighth % 4 == 0) {  // a soft kick on beats one and three
      Phase kick;
      AddWrapped(out, Frames(beat * kBeat), Frames(0.15f), [&](float t) {
        return Sine(kick.Advance(50.0f + 90.0f * std::exp(-t / 0.03f))) * Pluck(t, 0.002f, 0.05f) * 0.35f;
      });
    }
    if (eighth % 2 == 1) {  // a hat on every off-beat
      float last = 0.0f;
      AddWrapped(out, Frames(beat * kBeat), Frames(0.05f), [&](float t) {
        const float n = noise.Next();
        const float high = n - last;
        last = n;
        return high * Pluck(t, 0.001f, 0.012f) * 0.06f;
      });
    }
  }
  return out;
}

// ---- effects --------------------------------------------------------------------------------

// A bell-like tone: a sine with two quieter overtones.
float Bell(Phase& a, Phase& b, Phase& c, float hz) {
  return Sine(a.Advance(hz)) + 0.3f * Sine(b.Advance(hz * 2.0f)) + 0.12f * Sine(c.Advance(hz * 3.0f));
}

// Bell notes at given start times into one clip.
Samples Chime(float seconds, std::initializer_list<std::pair<float, int>> notes, float tau) {
  Samples out(Frames(seconds), 0.0f);
  for (const auto& [start, midi] : notes) {
    Phase a, b, c;
    PluckEnvelope envelope(0.003f, tau);
    const float hz = MidiHz(midi);
    for (std::size_t i = Frames(start); i < out.size(); ++i) out[i] += Bell(a, b, c, hz) * envelope.Next();
  }
  return out;
}

template <class Sample>
Samples OneShot(float seconds, Sample&& sample) {
  Samples out(Frames(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample(TimeOf(i));
  return out;
}

Samples UiClick() {
  // A soft, round pop.
  Phase phase;
  Noise noise(10);
  return OneShot(0.06f, [&](float t) {
    const float tone = Sine(phase.Advance(600.0f + 600.0f * std::exp(-t / 0.01f))) * Pluck(t, 0.001f, 0.012f);
    return tone + noise.Next() * Pluck(t, 0.0005f, 0.002f) * 0.3f;
  });
}

Samples TrainHorn() {
  // Three reedy tones sounding a minor chord, with a touch of vibrato.
  Phase a, b, c, vibrato;
  LowPass reed;
  return OneShot(1.6f, [&](float t) {
    const float v = 1.0f + 0.004f * Lfo(vibrato, 5.5f);
    const float chord = Saw(a.Advance(277.2f * v)) + Saw(b.Advance(349.2f * v)) + Saw(c.Advance(415.3f * v));
    const float envelope = std::min(t / 0.04f, 1.0f) * std::min((1.6f - t) / 0.25f, 1.0f);
    return reed.Run(chord, 1500.0f) * envelope;
  });
}

Samples Coin() {
  // Two quick square notes, B5 then E6.
  Phase phase;
  LowPass soften;
  return OneShot(0.35f, [&](float t) {
    const float hz = t < 0.06f ? 987.8f : 1318.5f;
    const float envelope = t < 0.06f ? 1.0f : std::exp(-(t - 0.06f) / 0.09f);
    return soften.Run(Square(phase.Advance(hz)), 5000.0f) * envelope;
  });
}

Samples CoinExplosion() {
  // A pop, then a spray of coin pings.
  Noise noise(13);
  LowPass pop;
  Samples out = OneShot(0.8f, [&](float t) { return pop.Run(noise.Next(), 2000.0f) * Pluck(t, 0.001f, 0.04f) * 2.0f; });
  const float pitches[] = {1318.5f, 1568.0f, 1760.0f, 2093.0f};
  for (int ping = 0; ping < 10; ++ping) {
    const float start = noise.Uniform(0.0f, 0.45f);
    const float hz = pitches[static_cast<std::size_t>(ping) % 4] * noise.Uniform(0.98f, 1.02f);
    const float gain = noise.Uniform(0.25f, 0.45f);
    Phase a, b, c;
    PluckEnvelope envelope(0.001f, 0.08f);
    for (std::size_t i = Frames(start); i < out.size(); ++i) out[i] += Bell(a, b, c, hz) * envelope.Next() * gain;
  }
  return out;
}

Samples Booster() {
  // Rushing air whose pitch sweeps up and down twice per loop, over a low rumble.
  Noise noise(15);
  BandPass rush;
  LowPass rumble;
  Phase sweep;
  return ContinuousLoop(1.2f, [&] {
    const float centre = 1500.0f + 900.0f * Lfo(sweep, 2.0f / 1.2f);
    const float n = noise.Next();
    return rush.Run(n, centre, 0.7f) + rumble.Run(n, 150.0f) * 1.5f;
  });
}

Samples SwapTick() {
  // A short, high wooden tick.
  Phase phase;
  return OneShot(0.04f, [&](float t) { return Triangle(phase.Advance(2400.0f)) * Pluck(t, 0.0005f, 0.006f); });
}

Samples DestroyExplosion() {
  // A blast of noise whose brightness falls away, a sinking thump, and crackle.
  Noise noise(18);
  LowPass blast, crackle;
  Phase thump;
  return OneShot(1.1f, [&](float t) {
    const float body =
        blast.Run(noise.Next(), 200.0f + 2800.0f * std::exp(-t / 0.12f)) * Pluck(t, 0.003f, 0.25f) * 2.5f;
    const float boom = Sine(thump.Advance(35.0f + 75.0f * std::exp(-t / 0.08f))) * Pluck(t, 0.002f, 0.15f);
    const float n = noise.Next();
    const float bits = t < 0.45f && n > 0.97f ? crackle.Run(noise.Next(), 3000.0f) : crackle.Run(0.0f, 3000.0f);
    return body + boom + bits * 3.0f * (0.45f - std::min(t, 0.45f));
  });
}

Samples Firework() {
  // A rising whistle, a bang, then crackling sparks.
  Noise noise(19);
  Phase whistle, thump;
  LowPass bang;
  Samples out = OneShot(1.9f, [&](float t) {
    float s = 0.0f;
    if (t < 0.55f) s += Sine(whistle.Advance(700.0f + 1200.0f * t / 0.55f)) * 0.35f * std::min(t / 0.1f, 1.0f);
    if (t >= 0.6f) {
      const float since = t - 0.6f;
      s += bang.Run(noise.Next(), 2500.0f) * Pluck(since, 0.001f, 0.12f) * 2.0f;
      s += Sine(thump.Advance(80.0f)) * Pluck(since, 0.001f, 0.1f) * 0.8f;
    }
    return s;
  });
  for (int spark = 0; spark < 40; ++spark) {
    const float start = 0.75f + 1.05f * std::sqrt(noise.Uniform(0.0f, 1.0f));
    const float gain = 0.5f * (1.9f - start);
    float last = 0.0f;
    for (std::size_t i = Frames(start), end = std::min(out.size(), Frames(start + 0.006f)); i < end; ++i) {
      const float n = noise.Next();
      out[i] += (n - last) * gain;
      last = n;
    }
  }
  return out;
}

// A crowd bed: noise through two vowel formants, its loudness wandering like many voices.
float CrowdBed(Noise& noise, BandPass& f1, BandPass& f2, LowPass& murmur, float low, float high) {
  const float n = noise.Next();
  const float level = 0.6f + 4.0f * std::abs(murmur.Run(noise.Next(), 6.0f));
  return (f1.Run(n, low, 0.7f) + 0.6f * f2.Run(n, high, 0.5f)) * level;
}

// Voices singing out together: saws gliding from their start pitch by `glide` over their life,
// through a vowel formant.
void AddVoices(Samples& out, Noise& noise, int count, float startFrom, float startTo, float lowHz, float highHz,
               float glide, float life, float formant) {
  for (int v = 0; v < count; ++v) {
    const float start = noise.Uniform(startFrom, startTo);
    const float hz = noise.Uniform(lowHz, highHz);
    const float length = life * noise.Uniform(0.7f, 1.1f);
    const float gain = noise.Uniform(0.12f, 0.2f);
    Phase phase, vibrato;
    BandPass vowel;
    for (std::size_t i = Frames(start), end = std::min(out.size(), Frames(start + length)); i < end; ++i) {
      const float t = TimeOf(i) - start;
      const float pitch = hz * (1.0f + glide * t / length) * (1.0f + 0.01f * Lfo(vibrato, 6.0f));
      const float envelope = std::min(t / 0.08f, 1.0f) * std::min((length - t) / 0.25f, 1.0f);
      out[i] += vowel.Run(Saw(phase.Advance(pitch)), formant, 0.6f) * envelope * gain;
    }
  }
}

Samples CrowdVictory() {
  Noise noise(20);
  BandPass f1, f2, clap;
  LowPass murmur;
  Samples out = OneShot(2.6f, [&](float t) {
    const float envelope = std::min(t / 0.15f, 1.0f) * std::clamp((2.6f - t) / 0.8f, 0.0f, 1.0f);
    return CrowdBed(noise, f1, f2, murmur, 550.0f, 1400.0f) * envelope * 0.5f;
  });
  AddVoices(out, noise, 7, 0.0f, 1.0f, 260.0f, 480.0f, 0.2f, 1.0f, 900.0f);  // "woo!"
  for (int c = 0; c < 30; ++c) {
    const float start = noise.Uniform(0.15f, 2.2f);
    for (std::size_t i = Frames(start), end = std::min(out.size(), Frames(start + 0.03f)); i < end; ++i)
      out[i] += clap.Run(noise.Next(), 1500.0f, 1.0f) * Pluck(TimeOf(i) - start, 0.0005f, 0.008f) * 1.2f;
  }
  return out;
}

Samples CrowdFail() {
  Noise noise(21);
  BandPass f1, f2;
  LowPass murmur;
  Samples out = OneShot(1.9f, [&](float t) {
    const float envelope = std::min(t / 0.12f, 1.0f) * std::clamp((1.9f - t) / 1.0f, 0.0f, 1.0f);
    return CrowdBed(noise, f1, f2, murmur, 500.0f, 900.0f) * envelope * 0.3f;
  });
  AddVoices(out, noise, 8, 0.0f, 0.15f, 250.0f, 330.0f, -0.35f, 1.6f, 700.0f);  // "aww..."
  return out;
}

struct Recipe {
  const char* name;
  bool loop;
  float peak;
  Samples (*make)();
};

const std::array<Recipe, kSoundTypeCount>& Recipes() {
  static const std::array<Recipe, kSoundTypeCount> recipes = {{
      {"HUMAN", true, 0.8f, Footsteps},
      {"CAR", true, 0.8f,
       [] {
         return MotorLoop({.hz = 60, .rasp = 0.15f, .cutoff = 700, .rumble = 0.25f, .wobbleHz = 1, .wobbleDepth = 0.1f},
                          1.0f, 1);
       }},
      {"BIKE", true, 0.8f,
       [] {
         return MotorLoop(
             {.hz = 95, .rasp = 0.45f, .cutoff = 1800, .rumble = 0.2f, .wobbleHz = 3, .wobbleDepth = 0.15f}, 1.0f, 2);
       }},
      {"OFFROAD", true, 0.8f,
       [] {
         return MotorLoop(
             {.hz = 38, .rasp = 0.3f, .cutoff = 550, .rumble = 0.5f, .wobbleHz = 1.25f, .wobbleDepth = 0.2f}, 1.6f, 3);
       }},
      {"SNOW", true, 0.8f,
       [] {
         return MotorLoop(
             {.hz = 120, .rasp = 0.6f, .cutoff = 2200, .rumble = 0.15f, .wobbleHz = 2, .wobbleDepth = 0.08f}, 1.0f, 4);
       }},
      {"WATER", true, 0.8f, BoatLoop},
      {"DESTROYER", true, 0.8f, DestroyerLoop},
      {"HELICOPTER", true, 0.8f, HelicopterLoop},
      {"FLYING", true, 0.8f, JetLoop},
      {"BGM", true, 0.8f, MusicLoop},
      {"UI_CLICK", false, 0.8f, UiClick},
      {"TRAIN", false, 0.85f, TrainHorn},
      {"COIN", false, 0.7f, Coin},
      {"COIN_EXPLOSION", false, 0.85f, CoinExplosion},
      {"POSITIVE", false, 0.8f,
       [] {
         return Chime(0.9f, {{0.0f, 72}, {0.07f, 76}, {0.14f, 79}, {0.21f, 84}}, 0.25f);
       }},
      {"BOOSTER", true, 0.8f, Booster},
      {"BUTTON_SWAPING", false, 0.6f, SwapTick},
      {"BUTTON_SWAPING_END", false, 0.8f,
       [] {
         return Chime(0.45f, {{0.0f, 79}, {0.08f, 84}}, 0.15f);
       }},
      {"DESTROY_EXPLOSION", false, 0.95f, DestroyExplosion},
      {"ENDING_FIREWORK", false, 0.9f, Firework},
      {"CROWD_VICTROY", false, 0.85f, CrowdVictory},
      {"CROWD_FAIL", false, 0.8f, CrowdFail},
  }};
  return recipes;
}

const Recipe* RecipeOf(SoundType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < Recipes().size() ? &Recipes()[index] : nullptr;
}

}  // namespace

engine::AudioClipPtr SoundBank::Make(SoundType type) {
  const Recipe* recipe = RecipeOf(type);
  if (!recipe) return nullptr;
  Samples samples = recipe->make();
  if (!recipe->loop) FadeEdges(samples);
  Normalise(samples, recipe->peak);
  return engine::AudioClip::FromSamples(recipe->name, std::move(samples), 1, kSampleRate);
}

std::vector<engine::AudioClipPtr> SoundBank::MakeAll() {
  std::vector<engine::AudioClipPtr> clips;
  clips.reserve(kSoundTypeCount);
  for (int type = 0; type < kSoundTypeCount; ++type) clips.push_back(Make(static_cast<SoundType>(type)));
  return clips;
}

const char* SoundBank::ClipName(SoundType type) {
  const Recipe* recipe = RecipeOf(type);
  return recipe ? recipe->name : "";
}

bool SoundBank::IsLoop(SoundType type) {
  const Recipe* recipe = RecipeOf(type);
  return recipe && recipe->loop;
}

}  // namespace Korvane
