// The microphone analysis: loudness and pitch of the recording, averaged over 125 ms windows and
// turned into the plant's growth and bend rates.
#ifndef VARNEL_MICINPUT_H
#define VARNEL_MICINPUT_H

#include "audioengine/AudioEngine.h"

// The audio engine, the recording the microphone fills and the silent channel that plays it; set
// up at start-up by startMicrophone (common/Microphone.h).
extern FMOD_SYSTEM*  fmodSystem;
extern FMOD_SOUND*   sound;
extern FMOD_CHANNEL* channel;

// The analysis state, kept from frame to frame.
extern float maxVolNow, maxVolThen;    // mean peak amplitude of the last and the one before
extern float freqNow, freqThen;        // mean dominant frequency (Hz) of the same windows
extern float volumeAverage, frequencyAverage;  // sums of the window being filled
extern int   numValues;                // frames summed in the window being filled
extern float updateTimer;              // start of the window being filled, ms
extern int   numSeconds;               // start of the current second, ms

// Lets the engine update, reads the recording's latest wave and spectrum, takes the frame's
// loudest sample and dominant frequency (common/Microphone.h), and writes the new growth rate
// (segment length per ms) and bend rate (degrees per ms). Built with VARNEL_STEADY it runs the
// same analysis but writes neither.
void micInput(float* growthRate, float* bendRate);

#endif
