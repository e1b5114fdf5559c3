#include "varnel/MicInput.h"

#include <SDL.h>

#include <cmath>

#include "common/Microphone.h"

FMOD_SYSTEM*  fmodSystem = nullptr;
FMOD_SOUND*   sound = nullptr;
FMOD_CHANNEL* channel = nullptr;

float maxVolNow = 0, maxVolThen = 0;
float freqNow = 0, freqThen = 0;
float volumeAverage = 0, frequencyAverage = 0;
int   numValues = 0;
float updateTimer = 0;
int   numSeconds = 0;

namespace {

// The period counter steps by whole seconds; the window means are taken over kWindowMs, a whole
// number of which fill a period, so that the windows' slots start afresh with every period.
constexpr int kPeriodMs = 1000;
constexpr int kWindowMs = 125;
static_assert(kPeriodMs % kWindowMs == 0, "a period holds whole windows");
// A window's share of a period and the windows in a period (0.125 and 8).
constexpr double kWindowShare = static_cast<double>(kWindowMs) / kPeriodMs;
constexpr double kWindowsPerPeriod = static_cast<double>(kPeriodMs) / kWindowMs;

// Reads the channel's latest wave and spectrum and adds the frame's loudness and pitch to the
// open window.
void gatherFrame()
{
    float wave[kWaveValues];
    float spectrum[kSpectrumValues];
    readMicrophone(channel, wave, spectrum);
    float peak = loudestSample(wave);
    float freq = binFrequency(dominantBin(spectrum));

    volumeAverage += peak;
    frequencyAverage += freq;
    numValues += 1;
}

// With the frame's clock reading: moves the period counter on by at most one period, and closes
// the open window once kWindowMs have passed since the last one closed (at most one per frame, so
// late frames catch up one window at a time).
void advanceWindows(Uint32 now)
{
    if (now >= static_cast<Uint32>(numSeconds) + static_cast<Uint32>(kPeriodMs))
        numSeconds += kPeriodMs;

    // The clock is compared as a real number, so it is never rounded to a float's precision.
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
}

// Where the clock stands in its window's slot, 0 to 1, the slots counted from the start of the
// period: the time into the period in periods, less one window's share, counted in windows; one
// more when below 0; and of that the fraction. Each step is rounded to a float.
float slotPhase(Uint32 now)
{
    float phase = static_cast<float>(now - static_cast<Uint32>(numSeconds));
    phase = phase / kPeriodMs;
    phase = static_cast<float>((phase - kWindowShare) * kWindowsPerPeriod);
    if (phase < 0)
        phase = phase + 1;
    return static_cast<float>(std::fmod(phase, 1.0));
}

// From the mean before the last toward the last one.
float between(float then, float now, float phase) { return then + (now - then) * phase; }

} // namespace

void micInput(float* growthRate, float* bendRate)
{
    FMOD_System_Update(fmodSystem);
    Uint32 now = SDL_GetTicks();

    gatherFrame();
    advanceWindows(now);

    float phase = slotPhase(now);
    float loudness = between(maxVolThen, maxVolNow, phase);
    float pitch = between(freqThen, freqNow, phase);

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
