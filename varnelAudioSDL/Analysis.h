// The microphone analysis of varnelAudioSDL: each frame's loudest wave sample and strongest
// spectrum bin, averaged over 500 ms windows, with a 1000 ms period counter beside them.
#ifndef VARNELAUDIOSDL_ANALYSIS_H
#define VARNELAUDIOSDL_ANALYSIS_H

#include "audioengine/AudioEngine.h"

// Values read from the recording's channel each frame.
const int kWaveValues = 512;
const int kSpectrumValues = 8192;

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

// The largest of the 512 samples, or 0 when none is above 0.
float loudestSample(const float* wave);

// The index of the strongest of spectrum values 0 to 8190 above 0.01 (the lower index wins a
// tie), or 0 when none is above 0.01. The last value, 8191, is not searched.
int dominantBin(const float* spectrum);

// The microphone capture, in this order: the engine created and initialised with 100 channels; a
// looping 2D user sound of 11025 bytes of mono 16-bit PCM at 44100 Hz created; the microphone
// recording into it in a loop; the sound played on a reused channel and turned down to volume 0,
// so that its wave data and spectrum can be read while nothing is heard. Each result goes to
// `result` and then to ERRCHECK, which ends the program on a failure. `extradriverdata` goes to
// FMOD_System_Init: the program passes none (the default devices); tests name their devices.
void startMicrophone(FMOD_SYSTEM** fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel, FMOD_RESULT& result,
                     void* extradriverdata = nullptr);

// Reads the channel's latest 512 wave samples into `wave` and its spectrum, and adds the frame's
// peak and dominant frequency to the open window. Each read's result goes to `result` and then to
// ERRCHECK, which ends the program on a failure.
void gatherFrame(AnalysisState& state, FMOD_CHANNEL* channel, float* wave, FMOD_RESULT& result);

// With the frame's clock reading: moves the period counter on by at most one period, and closes
// the open window when 500 ms have passed since the last one closed (at most one per frame).
void advanceWindows(AnalysisState& state, unsigned int timeNow);

#endif
