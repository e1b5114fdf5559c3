// Shared helpers of the audio engine's tests: an engine on the test devices, tone files, and
// measurements of rendered output.
#ifndef TESTS_AUDIOENGINE_ENGINEFIXTURE_H
#define TESTS_AUDIOENGINE_ENGINEFIXTURE_H

#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/TempDir.h"
#include "support/ToneFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace enginetest {

constexpr double pi = 3.14159265358979323846;

// A synthetic microphone playing a sine of `hz` at `amplitude` (16-bit units), phase-continuous.
struct ToneMic
{
    double hz;
    double amplitude;
    long long sample = 0;
    void operator()(short* out, int frames, int rate)
    {
        for (int i = 0; i < frames; ++i, ++sample)
            out[i] = static_cast<short>(std::lround(amplitude * std::sin(2 * pi * hz * sample / rate)));
    }
};

// A microphone that counts its samples, from -15000 up and round again every 30000; `counter`
// holds how many it has given.
audioengine::MicrophoneFn countingMic(long long& counter);

// Writes a float WAV file of `channels` interleaved channels whose samples are `samples`. (A
// sine's file: writeToneFile, support/ToneFile.h.)
void writeSamples(const std::string& path, const std::vector<float>& samples, int rate = 44100,
                  int channels = 1);

// An engine initialised on the test devices; released at the end of each test.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Initialises the engine (after any SetSoftwareChannels the test wants).
    void init(int maxChannels = 100, audioengine::MicrophoneFn mic = ToneMic{440, 12000});
    // The programs' microphone capture on the engine (startCapture, common/Microphone.h): user
    // sound, recording, channel at volume 0. A failed call ends the test program through ERRCHECK.
    void startCapture();
    // Creates a looping 2D sound from the file `name` in the test's folder and plays it at once
    // (call it inside ASSERT_NO_FATAL_FAILURE).
    void playLoop(const std::string& name, FMOD_SOUND** sound, FMOD_CHANNEL** channel = nullptr);
    // Moves the clock on by `ms` and updates, `count` times.
    void step(double ms, int count = 1);
    // Moves on by `ms` in 10 ms updates, rendering the output; returns the stereo frames.
    std::vector<float> render(double ms);

    FMOD_SYSTEM* system = nullptr;
    FMOD_SOUND* recording = nullptr;
    FMOD_CHANNEL* recordChannel = nullptr;
    TempDir temp{"audioengine-test"};
};

// Magnitude of the frequency `hz` in one channel (0 left, 1 right) of stereo frames, as the
// amplitude of a sine of that frequency. (rms and zeroCrossingFrequency: support/AudioCapture.h.)
double toneLevel(const std::vector<float>& stereo, int channel, double hz, int rate = 44100);

// Where the left channel of stereo frames, looked at from frame `from` on, first falls silent:
// the frame that ends a run of 8 exact zeros, or -1 when it never does (a sine may touch 0 once).
long silentAt(const std::vector<float>& stereo, size_t from = 0);

} // namespace enginetest

#endif
