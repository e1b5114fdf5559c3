// What the audio tests share: the programs' microphone capture set-up on an initialised engine, a
// test-device microphone fed from a function of the sample index, and the engine's output rendered
// in 10 ms frames with measurements of it. Plain code (no test framework): the microphone end-to-end
// program uses it too.
#ifndef TESTS_SUPPORT_AUDIOCAPTURE_H
#define TESTS_SUPPORT_AUDIOCAPTURE_H

#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"

#include <functional>
#include <vector>

// A signal as the value of each 16-bit sample, counted from the microphone's first sample.
using MicSignal = std::function<short(long sample)>;

// A test-device microphone (audioengine::TestDevices) that plays `signal` from its sample 0 on.
audioengine::MicrophoneFn signalMicrophone(MicSignal signal);

// The capture sound's description: mono 16-bit PCM at 44100 Hz, 11025 frames (a quarter second).
FMOD_CREATESOUNDEXINFO captureSoundInfo();
// The capture sound's mode: a looping 2D user-created software sound.
constexpr FMOD_MODE kCaptureMode = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER;

struct Capture
{
    FMOD_SOUND* sound = nullptr;      // the recording's sound (set once it was created)
    FMOD_CHANNEL* channel = nullptr;  // the channel that plays it
    FMOD_RESULT result = FMOD_OK;     // FMOD_OK, or the error of the first call that failed
    const char* failed = "";          // that call's name
};

// The programs' capture set-up on an initialised system: the user sound, recording into it in a
// loop, played on a channel at volume 0. Stops at the first call that fails.
Capture startCapture(FMOD_SYSTEM* system);
// The programs' engine for the microphone: created, initialised with 100 channels on `devices`
// (null: the default devices), and the capture set up on it. *system is set once created.
Capture startEngineWithCapture(FMOD_SYSTEM** system, audioengine::TestDevices* devices = nullptr);
// Releases the capture sound, closes and releases the engine, and sets *system to null; nothing
// when *system is null already.
void closeEngine(FMOD_SYSTEM** system, FMOD_SOUND* sound);

// Moves the test clock on by `ms` in 10 ms frames, updating and rendering the output after each:
// the stereo frames.
std::vector<float> renderFrames(FMOD_SYSTEM* system, double ms);
// Root mean square of one channel (0 left, 1 right) of stereo frames.
double rms(const std::vector<float>& stereo, int channel);
// Frequency of the strongest sine in one channel, from its rising zero crossings.
double zeroCrossingFrequency(const std::vector<float>& stereo, int channel,
                             int rate = audioengine::testOutputRate);

#endif
