// Writes the shipped sounds into <out>: 16-bit mono PCM WAV files synthesised here, so the
// program folder carries its own sounds and nothing needs an encoder.
//   roll.wav   the rolling loop, a drum roll of filtered noise bursts on a steady pulse
//   win.wav    a short bright fanfare for the winners
//   music.wav  a soft festive loop of a few chords, for the background and the notice
//   start.wav  a short rising chime for the start of a draw
// The loops are rendered on a circle (a note's tail wraps to the start) and then turned to begin
// at a quiet zero crossing, so they repeat without a click. Everything is deterministic.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = std::numbers::pi;

using Buffer = std::vector<double>;

// A small fixed-seed generator: the same noise on every build.
struct Noise
{
    std::uint32_t state = 0x2545F491u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// A two-pole filter with the usual cookbook coefficients.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad bandPass(double freq, double q)
    {
        const double w = 2 * Pi * freq / Rate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b0 = alpha / a0;
        f.b1 = 0;
        f.b2 = -alpha / a0;
        f.a1 = -2 * std::cos(w) / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    static Biquad highPass(double freq, double q)
    {
        const double w = 2 * Pi * freq / Rate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad f;
        f.b0 = (1 + c) / 2 / a0;
        f.b1 = -(1 + c) / a0;
        f.b2 = (1 + c) / 2 / a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

int samples(double seconds)
{
    return static_cast<int>(std::lround(seconds * Rate));
}

double noteHz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds `value` at `index`, wrapping around the end when the buffer is a loop.
void mix(Buffer& out, long index, double value, bool loop)
{
    const long n = static_cast<long>(out.size());
    if (loop)
        index = ((index % n) + n) % n;
    if (index >= 0 && index < n)
        out[static_cast<size_t>(index)] += value;
}

// One drum hit: band-passed noise for the shell, high-passed noise for the snares.
void drumHit(Buffer& out, long at, double gain, double decay, Noise& noise, bool loop)
{
    Biquad body = Biquad::bandPass(190, 1.2);
    Biquad snare = Biquad::highPass(2600, 0.7);
    const int length = samples(decay * 6);
    const int attack = samples(0.002);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double env = (i < attack ? static_cast<double>(i) / attack : 1.0) * std::exp(-t / decay);
        const double n = noise.next();
        const double thump = std::sin(2 * Pi * 150 * t * (1.0 - 0.3 * t)) * std::exp(-t / (decay * 0.6));
        mix(out, at + i, gain * env * (1.6 * body.process(n) + 0.45 * snare.process(n) + 0.35 * thump), loop);
    }
}

// A voice of a few harmonics with a soft attack and release.
void tone(Buffer& out, long at, double seconds, double freq, double gain, const std::vector<double>& harmonics,
          double attack, double release, bool loop, double vibrato = 0)
{
    const int length = samples(seconds + release);
    const double hold = seconds;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double env = t < attack ? 0.5 - 0.5 * std::cos(Pi * t / attack) : 1.0;
        if (t > hold)
            env *= 0.5 + 0.5 * std::cos(Pi * std::min(1.0, (t - hold) / release));
        const double phase = 2 * Pi * freq * t + vibrato * std::sin(2 * Pi * 5.5 * t);
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        mix(out, at + i, gain * env * v, loop);
    }
}

// A bell: a bright strike that dies away.
void bell(Buffer& out, long at, double freq, double gain, double decay, bool loop)
{
    const int length = samples(decay * 5);
    const int attack = samples(0.004);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double env = (i < attack ? static_cast<double>(i) / attack : 1.0) * std::exp(-t / decay);
        const double v = std::sin(2 * Pi * freq * t) + 0.35 * std::sin(2 * Pi * freq * 2.76 * t) * std::exp(-t / 0.08) +
                         0.2 * std::sin(2 * Pi * freq * 5.4 * t) * std::exp(-t / 0.04);
        mix(out, at + i, gain * env * v, loop);
    }
}

void normalise(Buffer& buffer, double peak)
{
    double top = 0;
    for (double v : buffer)
        top = std::max(top, std::abs(v));
    if (top > 0)
        for (double& v : buffer)
            v *= peak / top;
}

// Turns a loop to start at the quietest upward zero crossing near its start.
void startAtZeroCrossing(Buffer& loop)
{
    const size_t n = loop.size();
    size_t best = 0;
    double bestLevel = 1e9;
    for (size_t i = 0; i < std::min<size_t>(n, samples(0.05)); ++i) {
        const double a = loop[(i + n - 1) % n];
        const double b = loop[i];
        if (a < 0 && b >= 0) {
            const double level = std::abs(b) + std::abs(a);
            if (level < bestLevel) {
                bestLevel = level;
                best = i;
            }
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(best), loop.end());
}

// Short fades so a one-shot sound starts and ends on silence.
void fadeEnds(Buffer& buffer, double in, double out)
{
    const int a = samples(in);
    const int b = samples(out);
    const int n = static_cast<int>(buffer.size());
    for (int i = 0; i < a && i < n; ++i)
        buffer[static_cast<size_t>(i)] *= static_cast<double>(i) / a;
    for (int i = 0; i < b && i < n; ++i)
        buffer[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / b;
}

bool writeWav(const std::string& path, const Buffer& buffer)
{
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    const auto u32 = [&f](std::uint32_t v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        f.write(b, 4);
    };
    const auto u16 = [&f](std::uint16_t v) {
        const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        f.write(b, 2);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(Rate);
    u32(Rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (double v : buffer) {
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return static_cast<bool>(f);
}

// Twelve hits a second with an accent on every fourth: two seconds, the pulse at 180 a minute.
Buffer drumRoll()
{
    const double beat = 60.0 / 180.0;
    const int beats = 6;
    Buffer out(static_cast<size_t>(samples(beat * beats)), 0.0);
    Noise noise;
    for (int b = 0; b < beats; ++b) {
        for (int k = 0; k < 4; ++k) {
            const long at = samples(b * beat + k * beat / 4);
            const double gain = k == 0 ? 1.0 : 0.55 + 0.08 * (k % 2);
            drumHit(out, at, gain, k == 0 ? 0.05 : 0.03, noise, true);
        }
    }
    normalise(out, 0.8);
    startAtZeroCrossing(out);
    return out;
}

// A rising arpeggio of brass-like notes, then a held major chord with bells on top.
Buffer fanfare()
{
    Buffer out(static_cast<size_t>(samples(2.4)), 0.0);
    const std::vector<double> brass = {1.0, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08};
    const int arpeggio[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i)
        tone(out, samples(i * 0.11), 0.1, noteHz(arpeggio[i]), 0.25, brass, 0.01, 0.06, false, 0.0);
    for (int note : {72, 76, 79, 84})
        tone(out, samples(0.46), 1.2, noteHz(note), 0.2, brass, 0.02, 0.6, false, 0.015);
    for (int i = 0; i < 6; ++i)
        bell(out, samples(0.46 + i * 0.09), noteHz(96 - (i % 3) * 5), 0.12, 0.35, false);
    normalise(out, 0.8);
    fadeEnds(out, 0.003, 0.05);
    return out;
}

// Four chords of two seconds (C, A minor, F, G) as soft pads, with a bell melody on the pentatonic
// scale above them and a light bass.
Buffer music()
{
    const double bar = 2.0;
    Buffer out(static_cast<size_t>(samples(bar * 4)), 0.0);
    const std::vector<double> pad = {1.0, 0.35, 0.15, 0.06};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {48, 45, 41, 43};
    for (int c = 0; c < 4; ++c) {
        const long at = samples(c * bar);
        for (int note : chords[c])
            tone(out, at, bar - 0.2, noteHz(note), 0.12, pad, 0.35, 0.6, true, 0.004);
        tone(out, at, bar - 0.3, noteHz(bass[c]), 0.18, {1.0, 0.2}, 0.05, 0.4, true);
    }
    const int melody[16] = {76, 79, 81, 79, 76, 72, 74, 76, 72, 69, 72, 74, 79, 76, 74, 74};
    for (int i = 0; i < 16; ++i)
        bell(out, samples(i * bar / 4), noteHz(melody[i]), 0.08, 0.3, true);
    normalise(out, 0.45);
    startAtZeroCrossing(out);
    return out;
}

// A short swelling chord that ends on two chimes.
Buffer startSound()
{
    Buffer out(static_cast<size_t>(samples(0.9)), 0.0);
    for (int note : {67, 71, 74})
        tone(out, 0, 0.25, noteHz(note), 0.15, {1.0, 0.3, 0.1}, 0.2, 0.2, false);
    bell(out, samples(0.22), noteHz(86), 0.35, 0.18, false);
    bell(out, samples(0.32), noteHz(91), 0.35, 0.2, false);
    normalise(out, 0.7);
    fadeEnds(out, 0.003, 0.04);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: belmor-soundgen <sound folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        Buffer (*make)();
    } sounds[] = {{"roll.wav", drumRoll}, {"win.wav", fanfare}, {"music.wav", music}, {"start.wav", startSound}};
    for (const auto& s : sounds) {
        const std::string path = folder + "/" + s.name;
        if (!writeWav(path, s.make())) {
            std::fprintf(stderr, "belmor-soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
