// The microphone capture and its analysis: loudness and pitch of the recording, averaged over
// 125 ms windows and turned into the plant's growth and bend rates.
#ifndef VARNEL_MICINPUT_H
#define VARNEL_MICINPUT_H

#include "audioengine/AudioEngine.h"

// The audio engine, and the silent channel that plays the microphone recording; set up at
// start-up. `result` holds each audio call's result on its way to ERRCHECK.
extern FMOD_SYSTEM*  fmodSystem;
extern FMOD_CHANNEL* channel;
extern FMOD_RESULT   result;
// The recording the microphone fills (its description, exinfo, is startMicrophone's own).
extern FMOD_SOUND* sound;

// The analysis state, kept from frame to frame.
extern float maxVolNow, maxVolThen;    // mean peak amplitude of the last and the one before
extern float freqNow, freqThen;        // mean dominant frequency (Hz) of the same windows
extern float volumeAverage, frequencyAverage;  // sums of the window being filled
extern int   numValues;                // frames summed in the window being filled
extern float updateTimer;              // start of the window being filled, ms
extern int   numSeconds;               // start of the current second, ms

// The microphone capture, in this order: the engine created and initialised with 100 channels; a
// looping 2D user sound of 11025 bytes of mono 16-bit PCM at 44100 Hz created; the microphone
// recording into it in a loop; the sound played on a reused channel and turned down to volume 0,
// so that its wave data and spectrum can be read while nothing is heard. Each result goes to
// `result` and then to ERRCHECK, which ends the program on a failure. `extradriverdata` goes to
// FMOD_System_Init: the program passes none (the default devices); tests name their devices.
void startMicrophone(void* extradriverdata = nullptr);

// A frame's loudness: the highest of the 512 wave samples, signed (0 when none is above 0).
float wavePeak(const float* wave);
// A frame's pitch in Hz: the index of the strongest of the first 8191 of the 8192 spectrum values
// (the lowest index of equals) times 44100 / 16384 Hz; 0 when none is above 0.01.
float dominantFrequency(const float* spectrum);

// Lets the engine update, reads the recording's latest wave and spectrum and writes the new
// growth rate (segment length per ms) and bend rate (degrees per ms). Built with VARNEL_STEADY it
// runs the same analysis but writes neither.
void micInput(float* growthRate, float* bendRate);

#endif
