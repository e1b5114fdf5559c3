#include "varnel/MicInput.h"

#include <SDL.h>

#include <cmath>

#include "common/ErrorCheck.h"

FMOD_SYSTEM*  fmodSystem = nullptr;
FMOD_CHANNEL* channel = nullptr;
FMOD_RESULT   result = FMOD_OK;

float maxVolNow = 0, maxVolThen = 0;
float freqNow = 0, freqThen = 0;
float volumeAverage = 0, frequencyAverage = 0;
int   numValues = 0;
float updateTimer = 0;
int   numSeconds = 0;

namespace {
const int kWaveValues = 512;
const int kSpectrumValues = 8192;
const float kSpectrumFloor = 0.01f;      // quieter spectrum values are no pitch at all
const double kHzPerValue = 2.691650390625;  // 44100 Hz / 16384: one spectrum value's width
const float kWindowMs = 125;
} // namespace

float wavePeak(const float* wave)
{
    float peak = 0;
    for (int i = 0; i < kWaveValues; i++)
        if (wave[i] > peak)
            peak = wave[i];
    return peak;
}

float dominantFrequency(const float* spectrum)
{
    float best = 0;
    float bin = 0;
    for (int i = 0; i < kSpectrumValues - 1; i++) {
        if (spectrum[i] > kSpectrumFloor && spectrum[i] > best) {
            best = spectrum[i];
            bin = static_cast<float>(i);
        }
    }
    return static_cast<float>(bin * kHzPerValue);
}

void micInput(float* growthRate, float* bendRate)
{
    float wave[kWaveValues];
    float spectrum[kSpectrumValues];
    float peak = 0;
    float freq = 0;

    FMOD_System_Update(fmodSystem);
    Uint32 now = SDL_GetTicks();

    // Loudness: the highest sample, signed.
    result = FMOD_Channel_GetWaveData(channel, wave, kWaveValues, 0);
    ERRCHECK(result);
    peak = wavePeak(wave);

    // Pitch: the strongest spectrum value; the lowest index wins a tie; the last value is left out.
    result = FMOD_Channel_GetSpectrum(channel, spectrum, kSpectrumValues, 0,
                                      FMOD_DSP_FFT_WINDOW_TRIANGLE);
    ERRCHECK(result);
    freq = dominantFrequency(spectrum);

    volumeAverage += peak;
    frequencyAverage += freq;
    numValues += 1;

    if (now >= static_cast<Uint32>(numSeconds) + 1000u)
        numSeconds += 1000;

    // Close at most one window per frame; late frames catch up one window at a time.
    if (static_cast<double>(now) >= static_cast<double>(updateTimer) + kWindowMs) {
        volumeAverage /= numValues;
        frequencyAverage /= numValues;
        maxVolThen = maxVolNow;
        maxVolNow = volumeAverage;
        freqThen = freqNow;
        freqNow = frequencyAverage;
        volumeAverage = 0;
        frequencyAverage = 0;
        numValues = 0;
        updateTimer += kWindowMs;
    }

    // Where the clock stands in its 125 ms slot, 0 to 1.
    float phase = static_cast<float>(now - static_cast<Uint32>(numSeconds));
    phase = phase / 1000;
    phase = static_cast<float>((phase - 0.125) * 8);
    if (phase < 0)
        phase = phase + 1;
    phase = static_cast<float>(std::fmod(phase, 1.0));

    // From the mean before the last toward the last one.
    float loudness = maxVolThen + (maxVolNow - maxVolThen) * phase;
    float pitch = freqThen + (freqNow - freqThen) * phase;

#ifdef VARNEL_STEADY
    // The steady build keeps its fixed rates: the analysis runs, its results stay unused.
    (void)growthRate;
    (void)bendRate;
    (void)loudness;
    (void)pitch;
#else
    *growthRate = static_cast<float>(loudness * 0.0002);
    *bendRate = static_cast<float>(static_cast<double>(pitch) / 500 * 0.002);
#endif
}
