/*
 * One frame: reads the microphone into the open window, closes a due window by the clock, draws
 * from the analysis, then updates the engine.
 */
#include "varnelAudioSDL/Frame.h"

#include "varnelAudioSDL/OnDraw.h"

void runFrame(AnalysisState& state, FMOD_SYSTEM* fmodSystem, FMOD_CHANNEL* channel, unsigned int (*clock)())
{
    float wave[kWaveValues];
    gatherFrame(state, channel, wave);

    unsigned int timeNow = clock();
    // Runs after gathering, so a window closed here includes this frame's values.
    advanceWindows(state, timeNow);

    OnDraw(wave, state.maxVolNow, state.maxVolThen, state.freqNow, state.freqThen, timeNow, state.numSeconds);

    FMOD_System_Update(fmodSystem);
}
