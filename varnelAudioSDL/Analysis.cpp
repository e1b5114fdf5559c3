#include "varnelAudioSDL/Analysis.h"

void gatherFrame(AnalysisState& state, FMOD_CHANNEL* channel, float* wave)
{
    float spectrum[kSpectrumValues];
    readMicrophone(channel, wave, spectrum);
    float maxVol = loudestSample(wave);
    int bin = dominantBin(spectrum);
    float dominanthz = binFrequency(bin);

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
