// The microphone analysis of varnelAudioSDL: each frame's loudest wave sample and strongest
// spectrum bin (common/Microphone.h), averaged over 500 ms windows, with a 1000 ms period counter
// beside them.
#ifndef VARNELAUDIOSDL_ANALYSIS_H
#define VARNELAUDIOSDL_ANALYSIS_H

#include "audioengine/AudioEngine.h"
#include "common/Microphone.h"

// The period counter steps by whole seconds; the window means are taken over kWindowMs, a whole
// number of which fill a period. The picture's phase runs over each window's slot in the period.
constexpr int kPeriodMs = 1000;
constexpr int kWindowMs = 500;
static_assert(kPeriodMs % kWindowMs == 0, "a period holds whole windows");

// The analysis state. The program keeps it in one local of SDL_main for the whole run; all of it
// starts at 0.
struct AnalysisState
{
    float maxVolNow = 0;         // mean peak amplitude of the last closed window
    float maxVolThen = 0;        // the same of the window before it
    float freqNow = 0;           // running sum of the window mean frequencies, less 360 for
                                 // every whole turn taken off: the cube's target turn in degrees
    float freqThen = 0;          // freqNow as it was before the last window closed
    float volumeAverage = 0;     // sum of the frame peaks of the open window
    float frequencyAverage = 0;  // sum of the frame frequencies (Hz) of the open window
    float updateTimer = 0;       // time in ms at which the last window closed
    int numSeconds = 0;          // start in ms of the current 1000 ms period
    int numValues = 0;           // frames summed in the open window
};

// Reads the channel's latest kWaveValues wave samples into `wave` and its spectrum, and adds the
// frame's peak and dominant frequency to the open window. A failed read ends the program through
// ERRCHECK.
void gatherFrame(AnalysisState& state, FMOD_CHANNEL* channel, float* wave);

// With the frame's clock reading: moves the period counter on by at most one period, and closes
// the open window when 500 ms have passed since the last one closed (at most one per frame).
void advanceWindows(AnalysisState& state, unsigned int timeNow);

#endif
