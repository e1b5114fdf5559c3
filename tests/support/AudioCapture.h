// What the audio tests share: a test-device microphone fed from a function of the sample index,
// the programs' microphone closed at a test's end, and the engine's output rendered in 10 ms frames
// with measurements of it. Plain code (no test framework). The capture itself is the programs'
// own: common/Microphone.h.
#ifndef TESTS_SUPPORT_AUDIOCAPTURE_H
#define TESTS_SUPPORT_AUDIOCAPTURE_H

#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"
#include "common/Microphone.h"

#include <functional>
#include <utility>
#include <vector>

// A signal as the value of each 16-bit sample, counted from the microphone's first sample.
using MicSignal = std::function<short(long sample)>;

// A test-device microphone (audioengine::TestDevices) that plays `signal` from its sample 0 on.
audioengine::MicrophoneFn signalMicrophone(MicSignal signal);

// Stops the microphone (stopMicrophone, common/Microphone.h) and sets *system to null; nothing
// when *system is null already, so that a test may close it early and its teardown again.
void closeEngine(FMOD_SYSTEM** system, FMOD_SOUND* sound);

// A frame's reads as a test crafts them, to stand in for what the engine read: a wave of 512 and a
// spectrum of 8192 values, 0 but where set. A test's wrapped reads (the linker's --wrap) lay
// them over the engine's values; while they are empty the engine's values stand.
struct CraftedReads
{
    using Values = std::vector<std::pair<int, float>>;  // index and value

    std::vector<float> wave, spectrum;

    void set(const Values& samples, const Values& values);
    void clear();
    // Lays the crafted wave or spectrum, if there is one, over the first n values read.
    void overWave(float* read, int n) const;
    void overSpectrum(float* read, int n) const;
};

// Moves the test clock on by `ms` in 10 ms frames, updating and rendering the output after each:
// the stereo frames.
std::vector<float> renderFrames(FMOD_SYSTEM* system, double ms);
// Root mean square of one channel (0 left, 1 right) of stereo frames.
double rms(const std::vector<float>& stereo, int channel);
// Frequency of the strongest sine in one channel, from its rising zero crossings.
double zeroCrossingFrequency(const std::vector<float>& stereo, int channel,
                             int rate = audioengine::testOutputRate);

#endif
