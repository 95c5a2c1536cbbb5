#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "wav.h"

namespace ag {

namespace {

constexpr double kTau = 6.283185307179586;

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A soft tone: mostly sine, with some triangle (in phase with the sine) for body.
double Tone(double phase, double triangle) {
    const double u = phase / kTau - std::floor(phase / kTau);
    const double t = u < 0.25 ? 4 * u : (u < 0.75 ? 2 - 4 * u : 4 * u - 4);
    return std::sin(phase) * (1.0 - triangle) + t * triangle;
}

struct Note {
    double beat, length;  // in beats
    int midi;
};

// Adds a note: short attack, decay to a sustain level, then a cosine release after its end.
void AddNote(std::vector<float>& out, double start, double length, double freq, double gain,
             double triangle, double decay, double release) {
    const double attack = 0.012;
    const auto first = static_cast<size_t>(start * kSampleRate);
    const auto count = static_cast<size_t>((length + release) * kSampleRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double env = t < attack ? t / attack : 0.55 + 0.45 * std::exp(-(t - attack) / decay);
        if (t > length) env *= 0.5 + 0.5 * std::cos(3.141592653589793 * (t - length) / release);
        out[first + i] += static_cast<float>(gain * env * Tone(kTau * freq * t, triangle));
    }
}

// A gentle one-pole low-pass, to take the edge off the triangle's harmonics.
void Soften(std::vector<float>& s, double cutoff) {
    const double a = 1.0 - std::exp(-kTau * cutoff / kSampleRate);
    double y = 0;
    for (auto& v : s) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::abs(v));
    if (m > 0)
        for (auto& v : s)
            v *= peak / m;
}

// Ends the sound on an exact zero with a short fade.
void FadeOut(std::vector<float>& s, double seconds) {
    const auto n = std::min(s.size(), static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(n);
        s[s.size() - 1 - i] *= static_cast<float>(k);
    }
}

}  // namespace

std::vector<float> BackgroundMusic() {
    constexpr double kBeat = 60.0 / 96.0;  // 96 beats a minute
    constexpr int kBars = 8;
    std::vector<float> out(static_cast<size_t>(kBars * 4 * kBeat * kSampleRate), 0.f);

    // C major pentatonic over I - vi - IV - V, twice, the second time ending home.
    const Note melody[] = {
        {0, 1, 76},   {1, 1, 79},     {2, 1, 81},     {3, 1, 79},       // C
        {4, 1.5, 76}, {5.5, 0.5, 74}, {6, 2, 72},                       // Am
        {8, 1, 74},   {9, 1, 76},     {10, 1, 79},    {11, 1, 81},      // F
        {12, 2, 79},  {14, 1, 76},    {15, 1, 74},                      // G
        {16, 1, 76},  {17, 1, 79},    {18, 1.5, 84},  {19.5, 0.5, 81},  // C
        {20, 1, 79},  {21, 1, 76},    {22, 2, 74},                      // Am
        {24, 1, 72},  {25, 1, 74},    {26, 1, 76},    {27, 1, 79},      // F
        {28, 1, 76},  {29, 1, 74},    {30, 1.25, 72},                   // G - C
    };
    for (const auto& n : melody)
        AddNote(out, n.beat * kBeat, n.length * kBeat * 0.92, Midi(n.midi), 0.32, 0.35, 0.35, 0.22);

    const int roots[4] = {48, 45, 41, 43};  // C, A, F, G
    for (int bar = 0; bar < kBars; ++bar) {
        const int root = roots[bar % 4];
        const bool last = bar == kBars - 1;
        AddNote(out, (bar * 4) * kBeat, 1.8 * kBeat, Midi(root), 0.34, 0.2, 0.5, 0.2);
        AddNote(out, (bar * 4 + 2) * kBeat, (last ? 1.2 : 1.8) * kBeat, Midi(last ? 48 : root + 7),
                0.26, 0.2, 0.5, 0.2);
        // A quiet broken chord in eighths fills the space between melody notes.
        const int third = (root == 45) ? 3 : 4;
        const int chord[4] = {root + 12, root + 12 + third, root + 19, root + 12 + third};
        for (int e = 0; e < (last ? 6 : 8); ++e)
            AddNote(out, (bar * 4 + e * 0.5) * kBeat, 0.3 * kBeat, Midi(chord[e % 4]), 0.07, 0.0,
                    0.12, 0.1);
    }
    Soften(out, 5000);
    Normalise(out, 0.3f);
    FadeOut(out, 0.05);
    return out;
}

std::vector<float> ButtonClick() {
    const size_t n = static_cast<size_t>(0.08 * kSampleRate);
    std::vector<float> out(n);
    double phase = 0;
    uint32_t noise = 12345;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq = 480 + 900 * std::exp(-t / 0.012);
        phase += kTau * freq / kSampleRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.018);
        noise = noise * 1664525u + 1013904223u;
        const double hiss =
            (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * std::exp(-t / 0.003) * 0.15;
        out[i] = static_cast<float>(env * (std::sin(phase) + hiss));
    }
    Soften(out, 6000);
    Normalise(out, 0.5f);
    FadeOut(out, 0.01);
    return out;
}

std::vector<float> MergeSound() {
    const double total = 0.18;
    std::vector<float> out(static_cast<size_t>(total * kSampleRate), 0.f);
    // The tiles gather: a low thump that sinks, then G5 and C6 in quick succession.
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        phase += kTau * (180.0 - 260.0 * t) / kSampleRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.03);
        out[i] += static_cast<float>(0.5 * env * std::sin(phase));
    }
    AddNote(out, 0.0, 0.05, Midi(79), 0.3, 0.3, 0.03, 0.02);
    AddNote(out, 0.06, 0.07, Midi(84), 0.34, 0.3, 0.04, 0.04);
    Soften(out, 6000);
    Normalise(out, 0.45f);
    FadeOut(out, 0.02);
    return out;
}

std::vector<float> LevelStepSound() {
    const double total = 0.12;
    std::vector<float> out(static_cast<size_t>(total * kSampleRate), 0.f);
    // E6 with a fifth above it, struck and left to ring out.
    AddNote(out, 0.0, 0.03, Midi(88), 0.36, 0.1, 0.025, 0.07);
    AddNote(out, 0.0, 0.03, Midi(95), 0.12, 0.0, 0.015, 0.05);
    Soften(out, 7000);
    Normalise(out, 0.4f);
    FadeOut(out, 0.015);
    return out;
}

std::vector<float> GameOverTune() {
    const double total = 1.2;
    std::vector<float> out(static_cast<size_t>(total * kSampleRate), 0.f);
    const int steps[3] = {67, 64, 60};  // G, E, C
    for (int i = 0; i < 3; ++i)
        AddNote(out, i * 0.22, 0.17, Midi(steps[i]), 0.4, 0.45, 0.2, 0.06);
    // The last note sinks and wobbles as it fades.
    const double start = 0.68, length = total - start;
    double phase = 0;
    for (size_t i = static_cast<size_t>(start * kSampleRate); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate - start;
        const double freq = Midi(59 - 2.0 * t / length) * (1 + 0.012 * std::sin(kTau * 6 * t));
        phase += kTau * freq / kSampleRate;
        const double env = std::min(1.0, t / 0.015) * std::pow(1 - t / length, 1.5);
        out[i] += static_cast<float>(0.42 * env * Tone(phase, 0.45));
    }
    Soften(out, 4500);
    Normalise(out, 0.45f);
    FadeOut(out, 0.02);
    return out;
}

}  // namespace ag
