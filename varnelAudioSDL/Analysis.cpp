#include "varnelAudioSDL/Analysis.h"

#include <cstring>

#include "common/ErrorCheck.h"

namespace {
const float kSpectrumFloor = 0.01f;         // quieter spectrum values are no pitch at all
const double kHzPerBin = 2.691650390625;    // 44100 Hz / 16384: one spectrum value's width
const int kPeriodMs = 1000;
const float kWindowMs = 500;
} // namespace

float loudestSample(const float* wave)
{
    float maxVol = 0;
    for (int i = 0; i < kWaveValues; i++)
        if (wave[i] > maxVol)
            maxVol = wave[i];
    return maxVol;
}

int dominantBin(const float* spectrum)
{
    float maxFreq = 0;
    int bin = 0;
    for (int i = 0; i < kSpectrumValues - 1; i++) {
        if (spectrum[i] > kSpectrumFloor && spectrum[i] > maxFreq) {
            maxFreq = spectrum[i];
            bin = i;
        }
    }
    return bin;
}

void startMicrophone(FMOD_SYSTEM** fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel, FMOD_RESULT& result,
                     void* extradriverdata)
{
    FMOD_CREATESOUNDEXINFO exinfo;

    result = FMOD_System_Create(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Init(*fmodSystem, 100, FMOD_INIT_NORMAL, extradriverdata);
    ERRCHECK(result);
    std::memset(&exinfo, 0, sizeof(FMOD_CREATESOUNDEXINFO));
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    exinfo.numchannels = 1;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.defaultfrequency = 44100;
    exinfo.length = 11025;
    result = FMOD_System_CreateSound(*fmodSystem, nullptr,
                                     FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER,
                                     &exinfo, sound);
    ERRCHECK(result);
    result = FMOD_System_RecordStart(*fmodSystem, *sound, 1);
    ERRCHECK(result);
    result = FMOD_System_PlaySound(*fmodSystem, FMOD_CHANNEL_REUSE, *sound, 0, channel);
    ERRCHECK(result);
    result = FMOD_Channel_SetVolume(*channel, 0.0f);
    ERRCHECK(result);
}

void gatherFrame(AnalysisState& state, FMOD_CHANNEL* channel, float* wave, FMOD_RESULT& result)
{
    float spectrum[kSpectrumValues];

    result = FMOD_Channel_GetWaveData(channel, wave, kWaveValues, 0);
    ERRCHECK(result);
    float maxVol = loudestSample(wave);

    result = FMOD_Channel_GetSpectrum(channel, spectrum, kSpectrumValues, 0,
                                      FMOD_DSP_FFT_WINDOW_TRIANGLE);
    ERRCHECK(result);
    int bin = dominantBin(spectrum);
    float dominanthz = static_cast<float>(bin * kHzPerBin);

    state.volumeAverage += maxVol;
    state.frequencyAverage += dominanthz;
    state.numValues += 1;
}

void advanceWindows(AnalysisState& state, unsigned int timeNow)
{
    if (timeNow >= static_cast<unsigned int>(state.numSeconds + kPeriodMs))
        state.numSeconds += kPeriodMs;

    // The clock is compared as a real number, so it is never rounded to a float's precision.
    if (static_cast<double>(timeNow) >= static_cast<double>(state.updateTimer) + kWindowMs) {
        state.volumeAverage /= state.numValues;
        state.frequencyAverage /= state.numValues;

        state.maxVolThen = state.maxVolNow;
        state.maxVolNow = state.volumeAverage;

        // The target angle accumulates; once the older one has passed a whole turn both drop by
        // one, which leaves the drawn angle's orientation where it was.
        state.freqThen = state.freqNow;
        state.freqNow = state.freqNow + state.frequencyAverage;
        if (state.freqThen >= 360) {
            state.freqThen -= 360;
            state.freqNow -= 360;
        }

        state.volumeAverage = 0;
        state.frequencyAverage = 0;
        state.numValues = 0;
        state.updateTimer += kWindowMs;
    }
}
