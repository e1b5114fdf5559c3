/*
 * Supplies the fixture and helpers the engine tests share: a counting microphone, a float WAV
 * writer over libsndfile, an engine fixture, and two measures of rendered stereo output. SetUp
 * creates the system and TearDown releases it unless a test has released it and cleared the
 * pointer. A test calls init before other engine calls, and step and render then move the test
 * clock and update.
 */
#include "EngineFixture.h"

#include <sndfile.h>

namespace enginetest {

audioengine::MicrophoneFn countingMic(long long& counter)
{
    // Captures counter by reference, so it must outlive the returned microphone; counter 0 gives
    // -15000, 29999 gives 14999, and 30000 gives -15000 again.
    return [&counter](short* out, int frames, int) {
        for (int i = 0; i < frames; ++i)
            out[i] = static_cast<short>(counter++ % 30000 - 15000);
    };
}

void writeSamples(const std::string& path, const std::vector<float>& samples, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Frames are samples divided by channels, rounded down: 800 samples of 8 channels write 100
    // frames.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(f);
}

void EngineTest::SetUp()
{
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
}

void EngineTest::TearDown()
{
    // Null when a test released the system itself and cleared the pointer, so it is not released
    // twice.
    if (system) {
        EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
    }
}

void EngineTest::init(int maxChannels, audioengine::MicrophoneFn mic)
{
    audioengine::TestDevices devices(std::move(mic));
    ASSERT_EQ(FMOD_System_Init(system, maxChannels, FMOD_INIT_NORMAL, &devices), FMOD_OK);
}

void EngineTest::startCapture()
{
    ::startCapture(system, &recording, &recordChannel);
}

void EngineTest::playLoop(const std::string& name, FMOD_SOUND** sound, FMOD_CHANNEL** channel)
{
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path(name).c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr, sound),
              FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, *sound, false, channel), FMOD_OK);
}

void EngineTest::step(double ms, int count)
{
    for (int i = 0; i < count; ++i) {
        // Each of the count updates sees the clock ms further on: step(20, 3) moves 60 ms in three
        // updates.
        audioengine::advanceClock(system, ms);
        FMOD_System_Update(system);
    }
}

std::vector<float> EngineTest::render(double ms)
{
    return renderFrames(system, ms);
}

double toneLevel(const std::vector<float>& stereo, int channel, double hz, int rate)
{
    const size_t frames = stereo.size() / 2;
    double re = 0, im = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double v = stereo[2 * i + channel];
        re += v * std::cos(2 * pi * hz * i / rate);
        im += v * std::sin(2 * pi * hz * i / rate);
    }
    // A one-bin Fourier sum scaled by 2/frames, so a sine of amplitude 0.5 at hz over whole
    // periods measures about 0.5.
    return 2 * std::hypot(re, im) / static_cast<double>(frames);
}

long silentAt(const std::vector<float>& stereo, size_t from)
{
    long zeros = 0;
    for (size_t i = 2 * from; i < stereo.size(); i += 2) {
        // Only even indices, the left samples, are read, and any non-zero sample restarts the run:
        // zeros at frames 10 to 17 return 17.
        zeros = stereo[i] == 0 ? zeros + 1 : 0;
        if (zeros == 8)
            return static_cast<long>(i / 2);
    }
    return -1;
}

} // namespace enginetest
