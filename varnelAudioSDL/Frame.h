// One frame of varnelAudioSDL's loop, after its events: the analysis, the picture and the
// engine's update.
#ifndef VARNELAUDIOSDL_FRAME_H
#define VARNELAUDIOSDL_FRAME_H

#include "audioengine/AudioEngine.h"
#include "varnelAudioSDL/Analysis.h"

// Reads the recording's channel into the open window, reads the clock (SDL_GetTicks in the
// program), moves the period counter and the windows on, draws the frame from the analysis state
// and the frame's wave samples, and updates the engine after the buffer swap.
void runFrame(AnalysisState& state, FMOD_SYSTEM* fmodSystem, FMOD_CHANNEL* channel, unsigned int (*clock)());

#endif
