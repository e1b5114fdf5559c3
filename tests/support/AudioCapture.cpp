/*
 * Backs the shared audio test helpers: a microphone callback whose samples come from a signal
 * function, a shut-down of the engine's microphone that can be called twice, crafted frame reads
 * laid over the engine's own, and a renderer that steps the test clock and measures what it
 * returns. renderFrames yields interleaved left/right floats, which rms and zeroCrossingFrequency
 * read as element 2*i+channel. The crafted wave and spectrum stay empty until set and are emptied
 * again by clear, and only then do the engine's values pass through.
 */
#include "support/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

audioengine::MicrophoneFn signalMicrophone(MicSignal signal)
{
    // The position is on the heap and shared by every copy of the returned callback, so the sample
    // count runs on across calls and across copies instead of starting again at 0.
    auto position = std::make_shared<long>(0);
    // The third argument is ignored; each call writes exactly `frames` samples, one per frame,
    // continuing from where the previous call stopped.
    return [signal = std::move(signal), position](short* out, int frames, int) {
        for (int i = 0; i < frames; i++)
            out[i] = signal((*position)++);
    };
}

void closeEngine(FMOD_SYSTEM** system, FMOD_SOUND* sound)
{
    // The null check lets a test close early and its teardown close again; the pointer is nulled
    // only after stopMicrophone returns.
    if (*system == nullptr)
        return;
    stopMicrophone(*system, sound);
    *system = nullptr;
}

namespace {

void layOver(const std::vector<float>& crafted, float* read, int n)
{
    // Copies at most n values, and none when crafted is empty, so a cleared set leaves the
    // engine's read as it was; values past the crafted size are also left alone.
    std::copy_n(crafted.begin(), std::min(static_cast<size_t>(n), crafted.size()), read);
}

} // namespace

void CraftedReads::set(const Values& samples, const Values& values)
{
    // Each set starts from a fresh all-zero wave of 512 and spectrum of 8192, so values from an
    // earlier set do not linger; indexes are not range-checked and must lie inside these sizes.
    wave.assign(512, 0.0f);
    for (const auto& [i, v] : samples)
        wave[static_cast<size_t>(i)] = v;
    spectrum.assign(8192, 0.0f);
    for (const auto& [i, v] : values)
        spectrum[static_cast<size_t>(i)] = v;
}

void CraftedReads::clear()
{
    wave.clear();
    spectrum.clear();
}

void CraftedReads::overWave(float* read, int n) const { layOver(wave, read, n); }
void CraftedReads::overSpectrum(float* read, int n) const { layOver(spectrum, read, n); }

std::vector<float> renderFrames(FMOD_SYSTEM* system, double ms)
{
    // The frames in 10 ms of output: the rate divided by 100.
    const int framesPerStep = audioengine::testOutputRate / 100;
    // ms is rounded to whole 10 ms steps: 25 gives 3 (lround rounds halves away from zero), 4
    // gives 0 and an empty result.
    const int steps = static_cast<int>(std::lround(ms / 10));
    std::vector<float> out(static_cast<size_t>(steps) * framesPerStep * 2);
    for (int i = 0; i < steps; ++i) {
        // The clock moves first, so the update sees the 10 ms pass before the step is rendered;
        // each step fills its own slice, starting at element i*framesPerStep*2.
        audioengine::advanceClock(system, 10);
        FMOD_System_Update(system);
        audioengine::renderOutput(system, out.data() + static_cast<size_t>(i) * framesPerStep * 2,
                                  framesPerStep);
    }
    return out;
}

double rms(const std::vector<float>& stereo, int channel)
{
    const size_t frames = stereo.size() / 2;
    double sum = 0;
    for (size_t i = 0; i < frames; ++i)
        sum += static_cast<double>(stereo[2 * i + channel]) * stereo[2 * i + channel];
    // With no frames the division is 0/0, giving NaN.
    return std::sqrt(sum / static_cast<double>(frames));
}

double zeroCrossingFrequency(const std::vector<float>& stereo, int channel, int rate)
{
    const size_t frames = stereo.size() / 2;
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
        const float a = stereo[2 * (i - 1) + channel], b = stereo[2 * i + channel];
        if (a < 0 && b >= 0) {
            // The crossing is interpolated linearly between the two samples: a = -0.25 and b =
            // 0.75 place it a quarter of the way, at i-1+0.25.
            const double at = static_cast<double>(i - 1) + a / (a - b);  // interpolated
            // The first rising crossing only marks the start; each later one completes a period.
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    // Periods divided by the span they cover: 4 periods from sample 100 to 500 at 44100 give
    // 4*44100/400 = 441 Hz; fewer than two rising crossings give 0.
    return crossings > 0 ? crossings * static_cast<double>(rate) / (last - first) : 0;
}
