#include "EngineFixture.h"

#include <sndfile.h>

#include <cstdlib>
#include <filesystem>

namespace enginetest {

void writeTone(const std::string& path, double hz, double seconds, double amplitude, int channels,
               int rate)
{
    const long frames = std::lround(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = static_cast<float>(amplitude * std::sin(2 * pi * hz * i / rate));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    const bool aiff = path.size() > 4 && path.substr(path.size() - 4) == ".aif";
    info.format = (aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

void writeSamples(const std::string& path, const std::vector<float>& samples, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
}

TempDir::TempDir()
{
    char templ[] = "/tmp/audioengine-test-XXXXXX";
    dir_ = mkdtemp(templ);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void EngineTest::SetUp()
{
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
}

void EngineTest::TearDown()
{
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
    const Capture capture = ::startCapture(system);
    recording = capture.sound;
    recordChannel = capture.channel;
    ASSERT_EQ(capture.result, FMOD_OK) << capture.failed;
}

void EngineTest::step(double ms, int count)
{
    for (int i = 0; i < count; ++i) {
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
    return 2 * std::hypot(re, im) / static_cast<double>(frames);
}

} // namespace enginetest
