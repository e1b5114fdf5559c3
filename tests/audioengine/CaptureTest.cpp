// The programs' microphone capture on the synthetic microphone: wave data, spectrum, windows, the
// recording played back without gaps, paused, recorded once, or into a sound already playing.
#include "EngineFixture.h"

#include <algorithm>

using namespace enginetest;

namespace {

constexpr double binHz = 44100.0 / 16384.0;  // width of one of 8192 spectrum values

int strongestBin(const std::vector<float>& spectrum)
{
    return static_cast<int>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
}

} // namespace

TEST_F(EngineTest, MicrophoneToneShowsInWaveDataAndSpectrum)
{
    init();
    startCapture();
    step(16.7, 30);  // half a second of frames: more than the 16384 samples a spectrum needs

    std::vector<float> wave(512), spectrum(8192);
    ASSERT_EQ(FMOD_Channel_GetWaveData(recordChannel, wave.data(), 512, 0), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 8192, 0,
                                       FMOD_DSP_FFT_WINDOW_TRIANGLE),
              FMOD_OK);

    const float peak = *std::max_element(wave.begin(), wave.end());
    EXPECT_NEAR(peak, 12000.0 / 32768.0, 0.005);
    EXPECT_GE(*std::min_element(wave.begin(), wave.end()), -12000.0f / 32768.0f - 0.005f);

    const int bin = strongestBin(spectrum);
    EXPECT_NEAR(bin * binHz, 440.0, binHz);
    EXPECT_GT(spectrum[bin], 0.25f);
    EXPECT_LT(spectrum[bin], 0.37f);
    // Far from the tone the triangle window leaves little.
    EXPECT_LT(spectrum[bin + 100], 0.001f);
}

TEST_F(EngineTest, SilenceReadsZero)
{
    init(100, [](short* out, int frames, int) { std::fill(out, out + frames, short(0)); });
    startCapture();
    step(20, 30);
    std::vector<float> wave(16384, 1.0f), spectrum(8192, 1.0f);
    ASSERT_EQ(FMOD_Channel_GetWaveData(recordChannel, wave.data(), 16384, 0), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 8192, 0,
                                       FMOD_DSP_FFT_WINDOW_HANNING),
              FMOD_OK);
    EXPECT_TRUE(std::all_of(wave.begin(), wave.end(), [](float v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v == 0; }));
}

TEST_F(EngineTest, EveryWindowReadsAFullScaleBinCentredSineAsOne)
{
    // 64 spectrum values of a 44100 Hz signal are 344.5 Hz apart; bin 5 is centred on 1722.7 Hz.
    const double hz = 5 * 44100.0 / 128;
    init(100, ToneMic{hz, 32767});
    startCapture();
    step(10, 20);

    struct Case { FMOD_DSP_FFT_WINDOW window; float leakage; };  // level 20 bins away at most
    const Case cases[] = {
        {FMOD_DSP_FFT_WINDOW_RECT, 1e-3f},           {FMOD_DSP_FFT_WINDOW_TRIANGLE, 1e-3f},
        {FMOD_DSP_FFT_WINDOW_HAMMING, 1e-3f},        {FMOD_DSP_FFT_WINDOW_HANNING, 1e-3f},
        {FMOD_DSP_FFT_WINDOW_BLACKMAN, 1e-3f},       {FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, 1e-3f},
    };
    for (const Case& c : cases) {
        std::vector<float> spectrum(64);
        ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 64, 0, c.window), FMOD_OK);
        EXPECT_EQ(strongestBin(spectrum), 5) << c.window;
        EXPECT_NEAR(spectrum[5], 1.0f, 0.01f) << c.window;
        EXPECT_LT(spectrum[25], c.leakage) << c.window;
    }
}

TEST_F(EngineTest, EveryWindowReadsADcOffsetAtItsSize)
{
    // A quarter of full scale held constant, with a bin-centred sine of half full scale over it.
    const double hz = 5 * 44100.0 / 128;
    init(100, [tone = ToneMic{hz, 16384}](short* out, int frames, int rate) mutable {
        tone(out, frames, rate);
        for (int i = 0; i < frames; ++i)
            out[i] = static_cast<short>(out[i] + 8192);
    });
    startCapture();
    step(10, 20);
    for (int w = FMOD_DSP_FFT_WINDOW_RECT; w < FMOD_DSP_FFT_WINDOW_MAX; ++w) {
        std::vector<float> spectrum(64);
        ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 64, 0, static_cast<FMOD_DSP_FFT_WINDOW>(w)),
                  FMOD_OK);
        EXPECT_NEAR(spectrum[0], 0.25f, 0.005f) << w;
        EXPECT_NEAR(spectrum[5], 0.5f, 0.005f) << w;
    }
}

TEST_F(EngineTest, AtTheSmallestSizeTheWindowIsTheSymmetricOne)
{
    // The window spans its points end to end, x = i / (points - 1), so that it is symmetric; at
    // 64 values (128 points) that shows: a bin-centred tone read through Hann's window spreads to
    // 0.5059 and 0.0027 of its level one and two values away, where the periodic window
    // (x = i / points) gives exactly 0.5 and 0.
    init(100, ToneMic{10 * 44100.0 / 128, 32767});
    startCapture();
    step(10, 20);
    std::vector<float> spectrum(64);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 64, 0, FMOD_DSP_FFT_WINDOW_HANNING), FMOD_OK);
    for (int k : {-1, 1})
        EXPECT_NEAR(spectrum[10 + k] / spectrum[10], 0.5059f, 2e-4f) << k;
    for (int k : {-2, 2})
        EXPECT_NEAR(spectrum[10 + k] / spectrum[10], 0.0027f, 2e-4f) << k;
}

TEST_F(EngineTest, WindowsDifferInLeakageOfAnOffCentreTone)
{
    // Halfway between two bins of a 1024-value spectrum: the rectangular window leaks the most,
    // Blackman-Harris the least.
    const double hz = 100.5 * 44100.0 / 2048;
    init(100, ToneMic{hz, 32767});
    startCapture();
    step(10, 10);
    const FMOD_DSP_FFT_WINDOW order[] = {FMOD_DSP_FFT_WINDOW_RECT, FMOD_DSP_FFT_WINDOW_TRIANGLE,
                                         FMOD_DSP_FFT_WINDOW_HANNING,
                                         FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS};
    float previous = 2.0f;
    for (FMOD_DSP_FFT_WINDOW window : order) {
        std::vector<float> spectrum(1024);
        ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 1024, 0, window), FMOD_OK);
        EXPECT_TRUE(strongestBin(spectrum) == 100 || strongestBin(spectrum) == 101) << window;
        EXPECT_LT(spectrum[130], previous) << window;
        previous = spectrum[130];
    }
}

TEST_F(EngineTest, EveryWindowHasItsTextbookShape)
{
    // Two full-scale tones read through a 8192-value spectrum (16384 points) under each window.
    // Centred on value 1000, a tone spreads over the values next to it as the window's own
    // spectrum does: a window a0 - a1 cos(2 pi x) + a2 cos(4 pi x) - a3 cos(6 pi x) over x from 0
    // to 1 reads 1, a1 / 2a0, a2 / 2a0 and a3 / 2a0 at values 1000 to 1003; the triangle reads
    // (2 / (pi k))^2 at odd distances k and 0 at even ones. Halfway between values 1000 and 1001
    // a tone reads at each of them the window's scalloping loss, which also tells the signs of
    // the terms apart (a Hamming window with a1's sign turned reads 0.456 there).
    struct Case
    {
        FMOD_DSP_FFT_WINDOW window;
        float next[3];  // centred tone, values 1001 to 1003
        float halfway;  // tone between values 1000 and 1001, at each of them
    };
    const Case cases[] = {
        {FMOD_DSP_FFT_WINDOW_RECT, {0, 0, 0}, 0.6366f},
        {FMOD_DSP_FFT_WINDOW_TRIANGLE, {0.4053f, 0, 0.0450f}, 0.8106f},
        {FMOD_DSP_FFT_WINDOW_HAMMING, {0.4259f, 0, 0}, 0.8174f},
        {FMOD_DSP_FFT_WINDOW_HANNING, {0.5f, 0, 0}, 0.8488f},
        {FMOD_DSP_FFT_WINDOW_BLACKMAN, {0.5952f, 0.0952f, 0}, 0.8812f},
        {FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, {0.6805f, 0.1969f, 0.0163f}, 0.9093f},
    };
    auto spectrumOfTone = [this](double value, FMOD_DSP_FFT_WINDOW window) {
        EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
        EXPECT_EQ(FMOD_System_Create(&system), FMOD_OK);
        init(100, ToneMic{value * binHz, 32767});
        startCapture();
        step(10, 40);  // 400 ms: more than the 16384 samples
        std::vector<float> spectrum(8192);
        EXPECT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 8192, 0, window), FMOD_OK);
        return spectrum;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::vector<float> centred = spectrumOfTone(1000, c.window);
        EXPECT_NEAR(centred[1000], 1.0f, 3e-4f);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(centred[1000 + k], c.next[k - 1], 3e-4f) << "value 1000 + " << k;
            EXPECT_NEAR(centred[1000 - k], c.next[k - 1], 3e-4f) << "value 1000 - " << k;
        }
        const std::vector<float> halfway = spectrumOfTone(1000.5, c.window);
        EXPECT_NEAR(halfway[1000], c.halfway, 3e-4f);
        EXPECT_NEAR(halfway[1001], c.halfway, 3e-4f);
    }
}

TEST_F(EngineTest, RecordingReadsUpToTheRecordPositionWithoutGapsOrRepeats)
{
    // The microphone counts samples; whatever the time between updates, even longer than the
    // 125 ms recording buffer or the 16384 frames the wave data reaches back, the channel's wave
    // data is the count without a gap or a repeat, up to the newest recorded sample: no cushion
    // for an output voice, heard or not (a heard channel's voice keeps its own). The microphone
    // gives as many samples as the time the updates move on.
    struct Case { float volume; unsigned bytes; };
    const Case cases[] = {{0.0f, 11025}, {1.0f, 11025}, {0.0f, 4 * 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", " << c.bytes << " bytes");
        long long counter = 0;
        ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        init(100, countingMic(counter));
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        info.length = c.bytes;
        ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &recording), FMOD_OK);
        ASSERT_EQ(FMOD_System_RecordStart(system, recording, true), FMOD_OK);
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, recording, false, &recordChannel), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, c.volume), FMOD_OK);
        const double steps[] = {1, 16.7, 3, 130, 300, 0.5, 40, 200, 16.7, 500, 16.7, 90};
        double elapsed = 0;
        for (double ms : steps) {
            step(ms);
            elapsed += ms;
            std::vector<float> wave(16384);
            ASSERT_EQ(FMOD_Channel_GetWaveData(recordChannel, wave.data(), 16384, 0), FMOD_OK);
            const long long newest = std::lround(wave.back() * 32768.0) + 15000;
            EXPECT_EQ(newest, (counter - 1) % 30000) << "after " << ms << " ms";
            for (size_t i = 1; i < wave.size(); ++i) {
                const long long a = std::lround(wave[i - 1] * 32768.0) + 15000;
                const long long b = std::lround(wave[i] * 32768.0) + 15000;
                if (counter - static_cast<long long>(wave.size() - i) - 1 < 0)
                    continue;  // before the first recorded sample: silence
                ASSERT_EQ((a + 1) % 30000, b) << "at " << i << " after " << ms << " ms";
            }
        }
        EXPECT_NEAR(static_cast<double>(counter), elapsed * 44.1, 1.0);
    }
}

TEST_F(EngineTest, PausedChannelsHoldStillAndGoOnFromWhereTheyShould)
{
    // A paused channel's wave data stays as it was. Resumed, a channel playing a sound held in
    // memory goes on from where it stopped, and one playing the recording from the record
    // position, where one started on the recording later begins too. The microphone counts
    // samples; sample i of the sound in memory is i / 100000.
    long long counter = 0;
    init(100, countingMic(counter));
    startCapture();
    std::vector<float> ramp(44100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100000.0f;
    writeSamples(temp.path("ramp.wav"), ramp);
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* file = nullptr;
    ASSERT_NO_FATAL_FAILURE(playLoop("ramp.wav", &sound, &file));
    auto rampAt = [](FMOD_CHANNEL* channel) {
        float last = -1;
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, &last, 1, 0), FMOD_OK);
        return std::lround(last * 100000.0);
    };
    auto countAt = [](FMOD_CHANNEL* channel) {
        float last = -1;
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, &last, 1, 0), FMOD_OK);
        return std::lround(last * 32768.0) + 15000;
    };
    step(100);
    EXPECT_EQ(rampAt(file), 4409);
    EXPECT_EQ(countAt(recordChannel), 4409);

    ASSERT_EQ(FMOD_Channel_SetPaused(file, true), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, true), FMOD_OK);
    step(100, 3);
    EXPECT_EQ(rampAt(file), 4409);
    EXPECT_EQ(countAt(recordChannel), 4409);

    ASSERT_EQ(FMOD_Channel_SetPaused(file, false), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, false), FMOD_OK);
    step(10);
    EXPECT_EQ(rampAt(file), 4409 + 441);
    EXPECT_EQ(countAt(recordChannel), (counter - 1) % 30000);

    FMOD_CHANNEL* late = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, recording, false, &late), FMOD_OK);
    step(10);
    EXPECT_EQ(countAt(late), (counter - 1) % 30000);
}

TEST_F(EngineTest, RecordingIsHeardWithoutGapsWhateverTheFrameTimes)
{
    // A played recording keeps sounding when the frames' updates and the output device's
    // periods do not line up: the device mixes 1024-frame periods a little ahead of the clock
    // while the updates come 5 to 33 ms apart.
    init();
    startCapture();
    ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, 1.0f), FMOD_OK);
    const double frameTimes[] = {16.7, 33, 5, 16.7, 25, 10};
    std::vector<float> out;
    double clockMs = 0;
    long rendered = 0;
    for (int i = 0; i < 120; ++i) {
        step(frameTimes[i % 6]);
        clockMs += frameTimes[i % 6];
        while ((rendered + 1024) * 1000.0 / 44100 <= clockMs + 5) {
            std::vector<float> period(2 * 1024);
            audioengine::renderOutput(system, period.data(), 1024);
            out.insert(out.end(), period.begin(), period.end());
            rendered += 1024;
        }
    }
    // Past the start, the 440 Hz tone never falls silent: no run of 8 zero samples.
    EXPECT_EQ(silentAt(out, 4410), -1);
    const std::vector<float> tail(out.end() - 2 * 22050, out.end());
    EXPECT_GT(toneLevel(tail, 0, 440), 0.1);
}

TEST_F(EngineTest, PlayedRecordingPausedAndResumedWithinAFrameGoesStraightOn)
{
    // The microphone counts samples, so the heard signal rises by one step per frame except
    // where the count wraps; a repeated or skipped stretch would show as a jump.
    long long counter = 0;
    init(100, countingMic(counter));
    startCapture();
    ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, 1.0f), FMOD_OK);
    std::vector<float> out = render(200);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, true), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, false), FMOD_OK);
    std::vector<float> after = render(200);
    out.insert(out.end(), after.begin(), after.end());
    // Again while the output stalls for 80 ms: the voice's buffers fill up, and the frames
    // recorded past them wait to be queued. They are still heard.
    step(10, 8);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, true), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetPaused(recordChannel, false), FMOD_OK);
    after = render(200);
    out.insert(out.end(), after.begin(), after.end());

    const size_t from = 2 * 4410;  // past the start-up
    const float stepSize = out[from + 2] - out[from];
    ASSERT_GT(stepSize, 0.0f);
    for (size_t i = from + 2; i < out.size(); i += 2) {
        const float rise = out[i] - out[i - 2];
        if (rise < -20000 * stepSize)
            continue;  // the count wrapped
        ASSERT_NEAR(rise, stepSize, stepSize / 2) << "at frame " << i / 2;
    }
}

TEST_F(EngineTest, PlayedRecordingSkipsAheadButNeverBackAfterALongFrame)
{
    // The microphone counts samples. The output mixes 300 ms (and runs dry) before the next
    // update comes: that update records more than the 125 ms sound holds, and the voice goes on
    // from the newest of it. Heard, the count rises by one step a sample, or jumps ahead, or is
    // silent; it never goes back (but where the count wraps).
    long long counter = 0;
    init(100, countingMic(counter));
    startCapture();
    ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, 1.0f), FMOD_OK);
    std::vector<float> out = render(200);
    std::vector<float> late(2 * 13230);
    audioengine::renderOutput(system, late.data(), 13230);
    step(300);
    const std::vector<float> after = render(200);
    out.insert(out.end(), late.begin(), late.end());
    out.insert(out.end(), after.begin(), after.end());

    const size_t from = 2 * 4410;  // past the start-up
    const float stepSize = out[from + 2] - out[from];
    ASSERT_GT(stepSize, 0.0f);
    for (size_t i = from + 2; i < out.size(); i += 2) {
        if (out[i] == 0 || out[i - 2] == 0)
            continue;  // silent
        const float rise = out[i] - out[i - 2];
        if (rise < -20000 * stepSize)
            continue;  // the count wrapped
        ASSERT_GT(rise, stepSize / 2) << "at frame " << i / 2;
    }
    EXPECT_GT(rms(after, 0), 0.01);
}

TEST_F(EngineTest, RecordingIntoAPlayingSoundIsHeardAtOnce)
{
    // A 1000 Hz tone plays; the 440 Hz microphone records into its sound: within 50 ms only the
    // microphone is heard. A recording start that fails stops the recording running before it
    // too (its input device closed: losing it is nothing to report).
    init();
    writeToneFile(temp.path("t.wav"), 1000, 1.0, 0.5);
    FMOD_SOUND* sound = nullptr;
    ASSERT_NO_FATAL_FAILURE(playLoop("t.wav", &sound));
    EXPECT_GT(toneLevel(render(200), 0, 1000), 0.05);
    ASSERT_EQ(FMOD_System_RecordStart(system, sound, true), FMOD_OK);
    const std::vector<float> out = render(100);
    const std::vector<float> tail(out.end() - 2 * 2205, out.end());
    EXPECT_LT(toneLevel(tail, 0, 1000), 0.001);
    EXPECT_GT(toneLevel(tail, 0, 440), 0.05);

    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.numchannels = 3;
    FMOD_SOUND* three = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &three), FMOD_OK);
    EXPECT_EQ(FMOD_System_RecordStart(system, three, true), FMOD_ERR_FORMAT);
    audioengine::disconnectTestDevice(system, audioengine::TestDevice::input);
    EXPECT_EQ(FMOD_System_Update(system), FMOD_OK);
}

TEST_F(EngineTest, RecordingIntoAVeryShortSoundIsHeard)
{
    // 1000 frames, 23 ms: less than the cushion a heard recording's voice keeps elsewhere, but
    // more than a 10 ms frame records.
    init();
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.length = 2 * 1000;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &recording), FMOD_OK);
    ASSERT_EQ(FMOD_System_RecordStart(system, recording, true), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, recording, false, &recordChannel), FMOD_OK);
    const std::vector<float> out = render(300);
    EXPECT_GT(toneLevel(std::vector<float>(out.end() - 2 * 4410, out.end()), 0, 440), 0.1);
}

TEST_F(EngineTest, PlayedRecordingThatFillsItsSoundOnceIsHeardOnce)
{
    // Recording without loop into a sound that does not loop: the channel plays the counted
    // samples once, from the first on, rising all the way, and then falls silent; no stretch of
    // it comes again. Before the first, it plays what the sound held before it was recorded
    // into: silence.
    long long counter = 0;
    init(100, countingMic(counter));
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.length = 2 * 4410;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_2D | FMOD_OPENUSER, &info, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_RecordStart(system, sound, false), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, false, &channel), FMOD_OK);
    const std::vector<float> out = render(300);

    size_t first = 0;
    while (first < out.size() && out[first] == 0)
        first += 2;
    ASSERT_LT(first + 2, out.size());
    const float stepSize = out[first + 2] - out[first];
    ASSERT_GT(stepSize, 0.0f);
    // A step measured over 1000 of them: the first sample heard is the count's first, -15000.
    const float meanStep = (out[first + 2000] - out[first]) / 1000;
    EXPECT_EQ(std::lround(out[first] / meanStep), -15000) << "the first sample heard";
    for (size_t i = first + 2; i < out.size(); i += 2)
        ASSERT_GT(out[i] - out[i - 2], -stepSize / 2) << "at frame " << i / 2;
    EXPECT_EQ(out.back(), 0.0f);
    float wave[1] = {};
    EXPECT_EQ(FMOD_Channel_GetWaveData(channel, wave, 1, 0), FMOD_ERR_INVALID_HANDLE);  // it ended
}

TEST_F(EngineTest, ASingleRecordingFillsItsSoundOnceEachTimeItStarts)
{
    // The microphone counts samples. A recording that does not loop takes the first 4410 of them
    // into its 4410-frame sound, however long the update that fills it, and stops; its channel
    // then stands at the sound's end, on the newest sample. Started again, it fills the sound
    // again from its start.
    long long counter = 0;
    init(100, countingMic(counter));
    auto countAt = [](FMOD_CHANNEL* channel) {
        float last = -1;
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, &last, 1, 0), FMOD_OK);
        return std::lround(last * 32768.0) + 15000;
    };
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.length = 2 * 4410;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* first = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_2D | FMOD_OPENUSER, &info, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_RecordStart(system, sound, false), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &first), FMOD_OK);
    step(60, 2);
    EXPECT_EQ(counter, 4410);
    EXPECT_EQ(countAt(first), 4409);
    // A sound that does not loop ends its channel at the next update.
    step(10);
    EXPECT_EQ(FMOD_Channel_SetPaused(first, false), FMOD_ERR_INVALID_HANDLE);

    // Looping, the sound filled a second time plays on by the clock from its start.
    ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_NORMAL), FMOD_OK);
    ASSERT_EQ(FMOD_System_RecordStart(system, sound, false), FMOD_OK);
    FMOD_CHANNEL* second = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &second), FMOD_OK);
    step(60, 2);
    EXPECT_EQ(counter, 2 * 4410);
    EXPECT_EQ(countAt(second), 2 * 4410 - 1);
    step(10);
    EXPECT_EQ(countAt(second), 4410 + 440);
}

TEST_F(EngineTest, ChannelAtVolumeZeroReportsItsSignalButIsNeverMixed)
{
    init();
    startCapture();
    const std::vector<float> out = render(300);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 0);
    EXPECT_EQ(rms(out, 0), 0.0);
    std::vector<float> wave(512);
    ASSERT_EQ(FMOD_Channel_GetWaveData(recordChannel, wave.data(), 512, 0), FMOD_OK);
    EXPECT_GT(*std::max_element(wave.begin(), wave.end()), 0.3f);

    // Turned up, the same channel is heard.
    ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, 1.0f), FMOD_OK);
    const std::vector<float> loud = render(300);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 1);
    const std::vector<float> tail(loud.begin() + static_cast<long>(loud.size() / 2), loud.end());
    EXPECT_GT(toneLevel(tail, 0, 440), 0.1);
}

TEST_F(EngineTest, RecordingFillsUserSoundsOfEveryFormatAndChannelCount)
{
    init();
    struct Case { FMOD_SOUND_FORMAT format; int channels; int rate; };
    const Case cases[] = {
        {FMOD_SOUND_FORMAT_PCM8, 1, 22050},
        {FMOD_SOUND_FORMAT_PCM16, 2, 44100},
        {FMOD_SOUND_FORMAT_PCM24, 1, 48000},
        {FMOD_SOUND_FORMAT_PCMFLOAT, 2, 44100},
    };
    for (const Case& c : cases) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        info.numchannels = c.channels;
        info.format = c.format;
        info.defaultfrequency = c.rate;
        info.length = 20000;
        FMOD_SOUND* sound = nullptr;
        FMOD_CHANNEL* channel = nullptr;
        ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_LOOP_NORMAL | FMOD_2D | FMOD_OPENUSER, &info,
                                          &sound),
                  FMOD_OK);
        ASSERT_EQ(FMOD_System_RecordStart(system, sound, true), FMOD_OK);
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_SetVolume(channel, 0.0f), FMOD_OK);
        step(20, 30);
        for (int offset = 0; offset < c.channels; ++offset) {
            std::vector<float> spectrum(4096);
            ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum.data(), 4096, offset,
                                               FMOD_DSP_FFT_WINDOW_HANNING),
                      FMOD_OK);
            EXPECT_NEAR(strongestBin(spectrum) * c.rate / 8192.0, 440.0, c.rate / 8192.0)
                << c.format << " channel " << offset;
        }
        EXPECT_EQ(FMOD_Channel_GetSpectrum(channel, std::vector<float>(64).data(), 64, c.channels,
                                           FMOD_DSP_FFT_WINDOW_RECT),
                  FMOD_ERR_INVALID_PARAM);
        ASSERT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
}
