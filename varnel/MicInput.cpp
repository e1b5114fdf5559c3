#include "varnel/MicInput.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "common/ErrorCheck.h"

FMOD_SYSTEM*  fmodSystem = nullptr;
FMOD_CHANNEL* channel = nullptr;
FMOD_RESULT   result = FMOD_OK;
FMOD_SOUND*            sound = nullptr;
// The recording's description, filled by startMicrophone.
FMOD_CREATESOUNDEXINFO exinfo;

float maxVolNow = 0, maxVolThen = 0;
float freqNow = 0, freqThen = 0;
float volumeAverage = 0, frequencyAverage = 0;
int   numValues = 0;
float updateTimer = 0;
int   numSeconds = 0;

namespace {
const int kWaveValues = 512;
const int kSpectrumValues = 8192;
const float kSpectrumFloor = 0.01f;         // quieter spectrum values are no pitch at all
const double kHzPerBin = 2.691650390625;    // 44100 Hz / 16384: one spectrum value's width
const int kPeriodMs = 1000;
const float kWindowMs = 125;
} // namespace

void startMicrophone(void* extradriverdata)
{
    result = FMOD_System_Create(&fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Init(fmodSystem, 100, FMOD_INIT_NORMAL, extradriverdata);
    ERRCHECK(result);
    std::memset(&exinfo, 0, sizeof(FMOD_CREATESOUNDEXINFO));
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    exinfo.numchannels = 1;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.defaultfrequency = 44100;
    exinfo.length = 11025;
    result = FMOD_System_CreateSound(fmodSystem, nullptr,
                                     FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER,
                                     &exinfo, &sound);
    ERRCHECK(result);
    result = FMOD_System_RecordStart(fmodSystem, sound, 1);
    ERRCHECK(result);
    result = FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_REUSE, sound, 0, &channel);
    ERRCHECK(result);
    result = FMOD_Channel_SetVolume(channel, 0.0f);
    ERRCHECK(result);
}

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
    return static_cast<float>(bin * kHzPerBin);
}

namespace {

// Reads the channel's latest wave and spectrum and adds the frame's loudness and pitch to the
// open window.
void gatherFrame()
{
    float wave[kWaveValues];
    float spectrum[kSpectrumValues];

    result = FMOD_Channel_GetWaveData(channel, wave, kWaveValues, 0);
    ERRCHECK(result);
    float peak = wavePeak(wave);

    result = FMOD_Channel_GetSpectrum(channel, spectrum, kSpectrumValues, 0,
                                      FMOD_DSP_FFT_WINDOW_TRIANGLE);
    ERRCHECK(result);
    float freq = dominantFrequency(spectrum);

    volumeAverage += peak;
    frequencyAverage += freq;
    numValues += 1;
}

// With the frame's clock reading: moves the period counter on by at most one second, and closes
// the open window once 125 ms have passed since the last one closed (at most one per frame, so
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

// Where the clock stands in its 125 ms slot, 0 to 1.
float slotPhase(Uint32 now)
{
    float phase = static_cast<float>(now - static_cast<Uint32>(numSeconds));
    phase = phase / 1000;
    phase = static_cast<float>((phase - 0.125) * 8);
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
