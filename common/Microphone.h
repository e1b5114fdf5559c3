// The microphone capture of varnel, varnelSteady and varnelAudioSDL: the recording set up on the
// audio engine, what each frame reads of it, the frame's loudness and pitch taken from those
// reads, and the engine's shut-down. Each program keeps its own handles and its own windows.
// Every audio call's result goes to ERRCHECK at once, which ends the program on a failure.
#ifndef COMMON_MICROPHONE_H
#define COMMON_MICROPHONE_H

#include "audioengine/AudioEngine.h"

// What each frame reads from the recording's channel (channel offset 0): the newest wave samples,
// and a spectrum of kSpectrumValues magnitudes under kSpectrumWindow.
constexpr int kWaveValues = 512;
constexpr int kSpectrumValues = 8192;
constexpr FMOD_DSP_FFT_WINDOW kSpectrumWindow = FMOD_DSP_FFT_WINDOW_TRIANGLE;

// The recording: a looping 2D software user sound of mono 16-bit PCM at kCaptureRate, 11025 bytes
// long, filled by the microphone in a loop.
constexpr FMOD_MODE kCaptureMode = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER;
constexpr int kCaptureRate = 44100;
constexpr unsigned int kCaptureBytes = 11025;

// Spectrum values at or below the floor are no pitch at all.
constexpr float kSpectrumFloor = 0.01f;
// The width of one spectrum value: n values span half the rate, 44100 / 16384 = 2.691650390625 Hz.
constexpr double kHzPerBin = static_cast<double>(kCaptureRate) / (2 * kSpectrumValues);

// The recording's description: zeroed, then its size, one channel, 16-bit PCM, the rate and the
// length.
FMOD_CREATESOUNDEXINFO captureSoundInfo();

// The microphone capture, in this order: the engine created and initialised with 100 channels
// (FMOD_INIT_NORMAL; `extradriverdata` goes to FMOD_System_Init: the programs pass none, the
// default devices, and the tests name their devices), then startCapture.
void startMicrophone(FMOD_SYSTEM** fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel,
                     void* extradriverdata = nullptr);

// The capture on an initialised engine, in this order: the recording created; the microphone
// recording into it in a loop; the recording played, not paused, on a reused channel, and that
// channel turned down to volume 0, so that its wave data and spectrum can be read while nothing
// is heard.
void startCapture(FMOD_SYSTEM* fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel);

// A frame's reads of the recording's channel: kWaveValues wave samples into `wave`, then
// kSpectrumValues spectrum values into `spectrum`.
void readMicrophone(FMOD_CHANNEL* channel, float* wave, float* spectrum);

// A frame's loudness: the highest of the kWaveValues samples, compared signed, so 0 when none is
// above 0.
float loudestSample(const float* wave);

// A frame's pitch: the index of the strongest of spectrum values 0 to kSpectrumValues - 2 above
// the floor (the lower index wins a tie), or 0 when none is above it. The last value is never
// searched.
int dominantBin(const float* spectrum);

// A spectrum value's frequency in Hz: the index times kHzPerBin, rounded to a float once.
float binFrequency(int bin);

// The shut-down: the recording released, then the engine closed and released. The recording and
// its channel end with the engine; nothing stops them first.
void stopMicrophone(FMOD_SYSTEM* fmodSystem, FMOD_SOUND* sound);

#endif
