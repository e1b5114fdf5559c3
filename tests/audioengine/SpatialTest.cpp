// 3D placement, distance attenuation, doppler, the limit on really mixed channels and what a
// restarted channel keeps, measured on the rendered output of the loopback device.
#include "EngineFixture.h"

#include <algorithm>

using namespace enginetest;

namespace {

class SpatialTest : public EngineTest
{
protected:
    // A looping 3D tone at `hz`, min distance 1, max 1000.
    FMOD_SOUND* tone(double hz)
    {
        const std::string path = temp.path("tone" + std::to_string(static_cast<int>(hz)) + ".wav");
        writeToneFile(path, hz, 1.0, 0.5);
        FMOD_SOUND* sound = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(system, path.c_str(), FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL,
                                          nullptr, &sound),
                  FMOD_OK);
        EXPECT_EQ(FMOD_Sound_Set3DMinMaxDistance(sound, 1.0f, 1000.0f), FMOD_OK);
        EXPECT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_NORMAL), FMOD_OK);
        return sound;
    }
    // Starts `sound` paused, places it, unpauses it: the way the emitters start.
    FMOD_CHANNEL* emit(FMOD_SOUND* sound, FMOD_VECTOR pos)
    {
        FMOD_CHANNEL* channel = nullptr;
        const FMOD_VECTOR still{0, 0, 0};
        EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, &pos, &still), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
        return channel;
    }
    void listener(FMOD_VECTOR pos, FMOD_VECTOR vel)
    {
        const FMOD_VECTOR forward{0, 0, 1}, up{0, 1, 0};
        ASSERT_EQ(FMOD_System_Set3DListenerAttributes(system, 0, &pos, &vel, &forward, &up), FMOD_OK);
    }
    // Renders a while and keeps the last `ms` of it (the first buffers hold the start-up).
    std::vector<float> settle(double ms)
    {
        render(100);
        return render(ms);
    }
};

} // namespace

TEST_F(SpatialTest, SoundToTheRightIsHeardOnTheRightAndToTheLeftOnTheLeft)
{
    init();
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 1.0f), FMOD_OK);
    FMOD_SOUND* sound = tone(440);
    listener({0, 0, 0}, {0, 0, 0});
    FMOD_CHANNEL* channel = emit(sound, {5, 0, 0});
    std::vector<float> out = settle(300);
    EXPECT_GT(rms(out, 1), 3 * rms(out, 0)) << "right " << rms(out, 1) << " left " << rms(out, 0);

    const FMOD_VECTOR left{-5, 0, 0};
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, &left, nullptr), FMOD_OK);
    out = settle(300);
    EXPECT_GT(rms(out, 0), 3 * rms(out, 1)) << "left " << rms(out, 0) << " right " << rms(out, 1);

    // Straight ahead (+z) both sides hear the same.
    const FMOD_VECTOR ahead{0, 0, 5};
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, &ahead, nullptr), FMOD_OK);
    out = settle(300);
    EXPECT_NEAR(rms(out, 0), rms(out, 1), 0.02 * rms(out, 0));
}

TEST_F(SpatialTest, LevelFallsWithInverseDistance)
{
    init();
    FMOD_SOUND* sound = tone(440);
    listener({0, 0, 0}, {0, 0, 0});
    FMOD_CHANNEL* channel = emit(sound, {0, 0, 1});
    const std::vector<float> near = settle(300);
    const FMOD_VECTOR far{0, 0, 10};
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, &far, nullptr), FMOD_OK);
    const std::vector<float> distant = settle(300);
    const double ratio = toneLevel(near, 0, 440) / toneLevel(distant, 0, 440);
    EXPECT_NEAR(ratio, 10.0, 0.5);

    // A rolloff of 0.5 halves the fall: gain 1 / (1 + 0.5 x 9).
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 0.5f), FMOD_OK);
    const std::vector<float> softer = settle(300);
    EXPECT_NEAR(toneLevel(near, 0, 440) / toneLevel(softer, 0, 440), 5.5, 0.3);

    // Beyond the max distance the level stays where it was at the max: 1 / 5 at distance 10.
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 1.0f), FMOD_OK);
    ASSERT_EQ(FMOD_Sound_Set3DMinMaxDistance(sound, 1.0f, 5.0f), FMOD_OK);
    const std::vector<float> clamped = settle(300);
    EXPECT_NEAR(toneLevel(near, 0, 440) / toneLevel(clamped, 0, 440), 5.0, 0.25);

    // A min distance of 2 starts the fall from there: 2 / (2 + 8) at distance 10.
    ASSERT_EQ(FMOD_Sound_Set3DMinMaxDistance(sound, 2.0f, 1000.0f), FMOD_OK);
    const std::vector<float> fromTwo = settle(300);
    EXPECT_NEAR(toneLevel(near, 0, 440) / toneLevel(fromTwo, 0, 440), 5.0, 0.25);
}

TEST_F(SpatialTest, ListenerMovingTowardTheSoundHearsItHigher)
{
    init();
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 1.0f), FMOD_OK);
    FMOD_SOUND* sound = tone(440);
    FMOD_CHANNEL* channel = emit(sound, {0, 0, 10});
    // Velocities are units per second; sound travels at 340 units per second.
    listener({0, 0, 0}, {0, 0, 34});
    EXPECT_NEAR(zeroCrossingFrequency(settle(500), 0), 440.0 * (340 + 34) / 340, 2.0);
    listener({0, 0, 0}, {0, 0, -34});
    EXPECT_NEAR(zeroCrossingFrequency(settle(500), 0), 440.0 * (340 - 34) / 340, 2.0);

    // The sound coming toward the still listener.
    listener({0, 0, 0}, {0, 0, 0});
    const FMOD_VECTOR place{0, 0, 10}, approach{0, 0, -34}, still{0, 0, 0};
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, &place, &approach), FMOD_OK);
    EXPECT_NEAR(zeroCrossingFrequency(settle(500), 0), 440.0 * 340 / (340 - 34), 2.0);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, &place, &still), FMOD_OK);

    // Two units to the metre: sound travels 680 units per second, so twice the speed gives the
    // same shift.
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 2.0f, 1.0f), FMOD_OK);
    listener({0, 0, 0}, {0, 0, 68});
    EXPECT_NEAR(zeroCrossingFrequency(settle(500), 0), 440.0 * (340 + 34) / 340, 2.0);

    // A doppler scale of 0 turns the effect off.
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 0.0f, 1.0f, 1.0f), FMOD_OK);
    EXPECT_NEAR(zeroCrossingFrequency(settle(500), 0), 440.0, 2.0);
}

TEST_F(SpatialTest, NonFiniteVelocityCountsAsAtRest)
{
    init();
    FMOD_SOUND* sound = tone(440);
    FMOD_CHANNEL* channel = emit(sound, {0, 0, 10});
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FMOD_VECTOR pos{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    // Two frames in the same millisecond: 10 units / 0 ms.
    const FMOD_VECTOR broken[] = {{inf, 0, 0}, {nan, nan, nan}, {0, -inf, 3}};
    for (const FMOD_VECTOR& vel : broken) {
        // Each moving first, so that a broken velocity that left the last one in place is heard.
        const FMOD_VECTOR toward{0, 0, 34}, back{0, 0, -34};
        ASSERT_EQ(FMOD_System_Set3DListenerAttributes(system, 0, &pos, &toward, &forward, &up), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_Set3DAttributes(channel, nullptr, &back), FMOD_OK);
        EXPECT_GT(zeroCrossingFrequency(settle(300), 0), 500.0);
        EXPECT_EQ(FMOD_System_Set3DListenerAttributes(system, 0, &pos, &vel, &forward, &up), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, nullptr, &vel), FMOD_OK);
        const std::vector<float> out = settle(500);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_NEAR(zeroCrossingFrequency(out, 0), 440.0, 2.0);
    }
}

TEST_F(SpatialTest, OnlyTheMostAudibleChannelsAreMixed)
{
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 5), FMOD_OK);
    init(1000);
    FMOD_SOUND* low = tone(440);
    FMOD_SOUND* high = tone(1320);
    listener({0, 0, 0}, {0, 0, 0});
    // Five 440 Hz emitters at distance 2, forty-five 1320 Hz emitters at distance 4.
    std::vector<FMOD_CHANNEL*> lows, highs;
    for (int i = 0; i < 5; ++i)
        lows.push_back(emit(low, {0, 0, 2}));
    for (int i = 0; i < 45; ++i)
        highs.push_back(emit(high, {0, 0, 4}));
    std::vector<float> out = settle(300);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 5);
    EXPECT_GT(toneLevel(out, 0, 440), 0.5);
    EXPECT_LT(toneLevel(out, 0, 1320), 0.001);

    // Five of the high ones come nearest: now only they are heard.
    for (int i = 0; i < 5; ++i) {
        const FMOD_VECTOR nearer{0, 0, 1};
        ASSERT_EQ(FMOD_Channel_Set3DAttributes(highs[i], &nearer, nullptr), FMOD_OK);
    }
    out = settle(300);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 5);
    EXPECT_LT(toneLevel(out, 0, 440), 0.001);
    EXPECT_GT(toneLevel(out, 0, 1320), 0.5);

    // A silent channel is never mixed, even with voices to spare.
    for (FMOD_CHANNEL* c : highs)
        ASSERT_EQ(FMOD_Channel_SetVolume(c, 0.0f), FMOD_OK);
    out = settle(300);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 5);
    EXPECT_GT(toneLevel(out, 0, 440), 0.5);
    EXPECT_LT(toneLevel(out, 0, 1320), 0.001);
}

TEST_F(SpatialTest, VirtualChannelsKeepTheirPlaceInTime)
{
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 1), FMOD_OK);
    init();
    // Sample i of the sound is i / 100000: the wave data tells the play position.
    std::vector<float> ramp(44100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100000.0f;
    const std::string path = temp.path("ramp.wav");
    writeSamples(path, ramp);
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, path.c_str(), FMOD_3D | FMOD_LOOP_NORMAL, nullptr, &sound),
              FMOD_OK);
    FMOD_CHANNEL* nearer = emit(sound, {0, 0, 1});
    FMOD_CHANNEL* farther = emit(sound, {0, 0, 3});
    step(100, 3);  // 300 ms: 13230 frames
    EXPECT_EQ(audioengine::mixedChannelCount(system), 1);
    for (FMOD_CHANNEL* c : {nearer, farther}) {
        float last = 0;
        ASSERT_EQ(FMOD_Channel_GetWaveData(c, &last, 1, 0), FMOD_OK);
        EXPECT_NEAR(last * 100000.0f, 13229.0f, 1.0f);
    }
    // The virtual one comes forward and goes on from its place; the other goes on virtually.
    const FMOD_VECTOR close{0, 0, 0.5f}, away{0, 0, 9};
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(farther, &close, nullptr), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(nearer, &away, nullptr), FMOD_OK);
    step(10);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 1) << "the voice changed hands";
    // Heard, it goes on from its place as well: a heard sample over the rise from one sample to the
    // next tells which sample of the ramp it is. The output lags the clock by the update above.
    const std::vector<float> heard = render(90);
    const size_t last = heard.size() - 2;
    const double rise = (heard[last] - heard[last - 200]) / 100.0;
    EXPECT_NEAR(heard[last] / rise, 17639.0, 2.0);
    step(100, 7);  // 1.1 s in all: 48510 frames, so the loop has wrapped to 4410
    for (FMOD_CHANNEL* c : {nearer, farther}) {
        // 8192 frames back from there: over the loop's seam, from frame 40318 to 44099 and on
        // from 0 to 4409.
        std::vector<float> wave(8192);
        ASSERT_EQ(FMOD_Channel_GetWaveData(c, wave.data(), 8192, 0), FMOD_OK);
        EXPECT_NEAR(wave.back() * 100000.0f, 4409.0f, 1.0f);
        EXPECT_NEAR(wave.front() * 100000.0f, 40318.0f, 1.0f);
        for (size_t i = 1; i < wave.size(); ++i) {
            if (i != 3782) {
                ASSERT_NEAR((wave[i] - wave[i - 1]) * 100000.0f, 1.0f, 0.01f) << i;
            }
        }
    }

    // 2 s in all: both stand exactly on the loop's start. The virtual one comes forward again and
    // goes on from there, not from where the update that gives it the voice began.
    step(100, 9);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(nearer, &close, nullptr), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(farther, &away, nullptr), FMOD_OK);
    step(10);
    const std::vector<float> again = render(90);
    const double againRise = (again[last] - again[last - 200]) / 100.0;
    EXPECT_NEAR(again[last] / againRise, 4409.0, 2.0);

    // A channel just started has played 10 ms: before those 441 frames it reads silence.
    FMOD_CHANNEL* fresh = emit(sound, {0, 0, 5});
    step(10);
    std::vector<float> wave(1024, 1.0f);
    ASSERT_EQ(FMOD_Channel_GetWaveData(fresh, wave.data(), 1024, 0), FMOD_OK);
    EXPECT_EQ(std::count(wave.begin(), wave.begin() + 583, 0.0f), 583);
    EXPECT_NEAR(wave[584] * 100000.0f, 1.0f, 0.01f);
    EXPECT_NEAR(wave.back() * 100000.0f, 440.0f, 0.01f);
}

TEST_F(SpatialTest, VoicesChangeHandsWithoutClicks)
{
    // Ten emitters of one tone on a circle sound in phase, so each side of the output is the tone
    // times the summed gains of the mixed emitters. The listener goes once round the same circle,
    // a degree every 10 ms frame (at rest as far as doppler goes): with two voices, channels gain
    // and lose them all the way round. Their output is part of what all ten mixed at once give, so
    // as long as voices start and stop smoothly no step between two samples may be larger.
    auto largestStepCircling = [this](int voices) {
        EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
        EXPECT_EQ(FMOD_System_Create(&system), FMOD_OK);
        EXPECT_EQ(FMOD_System_SetSoftwareChannels(system, voices), FMOD_OK);
        init(1000);
        FMOD_SOUND* sound = tone(440);
        auto onCircle = [](double degrees) {
            const double a = degrees * pi / 180;
            return FMOD_VECTOR{static_cast<float>(10 * std::cos(a)), 0, static_cast<float>(10 * std::sin(a))};
        };
        for (int i = 0; i < 10; ++i)
            emit(sound, onCircle(36 * i + 18));
        listener(onCircle(0), {0, 0, 0});
        std::vector<float> out = render(100);
        for (int degree = 1; degree <= 360; ++degree) {
            listener(onCircle(degree), {0, 0, 0});
            const std::vector<float> frame = render(10);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        float largest = 0;
        for (size_t i = 2 * 4410 + 2; i < out.size(); ++i)  // past the start
            largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
        return largest;
    };
    const float allMixed = largestStepCircling(10);
    const float handedOn = largestStepCircling(2);
    std::printf("largest step: ten voices %.4f, two voices %.4f\n", allMixed, handedOn);
    EXPECT_GT(allMixed, 0.02f);
    EXPECT_LE(handedOn, allMixed);
}

TEST_F(SpatialTest, TheVoicesGoToTheChannelsHeardLoudest)
{
    // One voice for a near channel at volume 0.3, a far one at full volume, and a 2D one.
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 1), FMOD_OK);
    init();
    listener({100, 0, 0}, {0, 0, 0});
    FMOD_CHANNEL* near = emit(tone(440), {100, 0, 1});
    FMOD_CHANNEL* far = emit(tone(660), {100, 0, 10});
    ASSERT_EQ(FMOD_Channel_SetVolume(near, 0.3f), FMOD_OK);
    auto expectHeard = [](const std::vector<float>& out, double hz) {
        for (double tone : {440.0, 660.0, 880.0}) {
            if (tone == hz)
                EXPECT_GT(toneLevel(out, 0, tone), 0.05) << tone << " Hz";
            else
                EXPECT_LT(toneLevel(out, 0, tone), 0.001) << tone << " Hz";
        }
    };
    // At a roll-off of 0.1 the far one is heard at 1 / (1 + 0.1 x 9), above the near one's 0.3.
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 0.1f), FMOD_OK);
    expectHeard(settle(300), 660);
    // At a roll-off of 1 it falls to 0.1.
    ASSERT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 1.0f, 1.0f), FMOD_OK);
    expectHeard(settle(300), 440);
    // A volume above 1 counts as 1: at volume 5 it is still heard at 0.1.
    ASSERT_EQ(FMOD_Channel_SetVolume(far, 5.0f), FMOD_OK);
    expectHeard(settle(300), 440);

    // A 2D sound is heard as it is wherever the listener stands: at volume 0.5 it comes first,
    // alike on both sides.
    writeToneFile(temp.path("flat.wav"), 880, 1.0, 0.5);
    FMOD_SOUND* flat = nullptr;
    FMOD_CHANNEL* flatChannel = nullptr;
    ASSERT_NO_FATAL_FAILURE(playLoop("flat.wav", &flat, &flatChannel));
    ASSERT_EQ(FMOD_Channel_SetVolume(flatChannel, 0.5f), FMOD_OK);
    std::vector<float> out = settle(300);
    expectHeard(out, 880);
    EXPECT_NEAR(toneLevel(out, 0, 880), toneLevel(out, 1, 880), 0.01 * toneLevel(out, 0, 880));
    ASSERT_EQ(FMOD_Channel_SetVolume(flatChannel, 0.0f), FMOD_OK);

    // Between two channels heard alike, the one that has the voice keeps it.
    const FMOD_VECTOR one{100, 0, 1}, two{100, 0, 2};
    ASSERT_EQ(FMOD_Channel_SetVolume(near, 1.0f), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(near, &two, nullptr), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(far, &one, nullptr), FMOD_OK);
    expectHeard(settle(300), 660);
    ASSERT_EQ(FMOD_Channel_Set3DAttributes(near, &one, nullptr), FMOD_OK);
    expectHeard(settle(300), 660);
}

TEST_F(SpatialTest, A2DSoundOfTwoChannelsKeepsItsSides)
{
    init();
    std::vector<float> frames(2 * 44100, 0.0f);
    for (size_t i = 0; i < 44100; ++i)
        frames[2 * i] = static_cast<float>(0.5 * std::sin(2 * pi * 440 * static_cast<double>(i) / 44100));
    writeSamples(temp.path("left.wav"), frames, 44100, 2);
    FMOD_SOUND* sound = nullptr;
    ASSERT_NO_FATAL_FAILURE(playLoop("left.wav", &sound));
    const std::vector<float> out = settle(300);
    EXPECT_NEAR(toneLevel(out, 0, 440), 0.5, 0.01);
    EXPECT_LT(toneLevel(out, 1, 440), 0.001);
}

TEST_F(SpatialTest, VolumeIsHeldBetweenZeroAndOne)
{
    init();
    FMOD_CHANNEL* channel = emit(tone(440), {0, 0, 1});
    const double full = toneLevel(settle(300), 0, 440);
    ASSERT_EQ(FMOD_Channel_SetVolume(channel, 2.0f), FMOD_OK);
    EXPECT_NEAR(toneLevel(settle(300), 0, 440), full, 0.01 * full);
    ASSERT_EQ(FMOD_Channel_SetVolume(channel, -1.0f), FMOD_OK);
    EXPECT_LT(toneLevel(settle(300), 0, 440), 1e-4);
    EXPECT_EQ(audioengine::mixedChannelCount(system), 0);
}

TEST_F(SpatialTest, ALoopingEmitterKeepsSoundingThroughAFrameOfNearlyASecond)
{
    // On a busy machine a frame of the program, and with it the next update, can come hundreds
    // of ms late while the output keeps mixing: the emitter's voice holds enough of its sound to
    // go on meanwhile. No run of 8 zero samples, during the long frame or after it.
    init();
    FMOD_SOUND* sound = tone(440);
    listener({0, 0, 0}, {0, 0, 0});
    emit(sound, {0, 0, 2});
    std::vector<float> out = settle(100);
    for (int period = 0; period < 39; ++period) {  // 906 ms without an update
        std::vector<float> mixed(2 * 1024);
        audioengine::renderOutput(system, mixed.data(), 1024);
        out.insert(out.end(), mixed.begin(), mixed.end());
    }
    const std::vector<float> after = render(100);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_EQ(silentAt(out), -1);
    EXPECT_GT(rms(after, 0), 0.5 * rms(std::vector<float>(out.begin(), out.begin() + 2 * 4410), 0));
}

TEST_F(SpatialTest, ASoundIsHeardToItsEndAndAReleasedOneFallsSilentAtOnce)
{
    // 100 ms of a tone played once is heard whole, in the 4410 frames the output mixes from the
    // update after the start: from its start, though that update's time moved the channel on
    // already, to its end, though the update that ends the channel comes before its last 10 ms
    // are mixed. Those are as loud as the rest.
    init();
    auto lastHeard = [](const std::vector<float>& out) {
        long last = -1;
        for (size_t i = 0; i < out.size() / 2; ++i)
            if (out[2 * i] != 0)
                last = static_cast<long>(i);
        return last;
    };
    writeToneFile(temp.path("once.wav"), 440, 0.1, 0.5);
    FMOD_SOUND* once = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("once.wav").c_str(), FMOD_2D, nullptr, &once), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, once, false, nullptr), FMOD_OK);
    const std::vector<float> out = render(200);
    auto level = [&out](size_t from, size_t to) {
        return rms(std::vector<float>(out.begin() + static_cast<long>(2 * from), out.begin() + static_cast<long>(2 * to)), 0);
    };
    EXPECT_EQ(lastHeard(out), 4409);
    EXPECT_GT(level(3969, 4400), 0.9 * level(2205, 2646));
    // One shorter than the update that starts it (221 frames) is heard whole all the same.
    writeToneFile(temp.path("click.wav"), 440, 0.005, 0.5);
    FMOD_SOUND* click = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("click.wav").c_str(), FMOD_2D, nullptr, &click), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, click, false, nullptr), FMOD_OK);
    EXPECT_EQ(lastHeard(render(30)), 220);

    // Released while it plays, a sound fades out within the next mix (OpenAL ramps the gain over
    // it), before any update.
    writeToneFile(temp.path("loop.wav"), 440, 1.0, 0.5);
    FMOD_SOUND* loop = nullptr;
    ASSERT_NO_FATAL_FAILURE(playLoop("loop.wav", &loop));
    EXPECT_GT(rms(render(100), 0), 0.1);
    ASSERT_EQ(FMOD_Sound_Release(loop), FMOD_OK);
    std::vector<float> after(2 * 441);
    audioengine::renderOutput(system, after.data(), 441);
    audioengine::renderOutput(system, after.data(), 441);
    EXPECT_EQ(rms(after, 0), 0.0);
}

TEST_F(SpatialTest, AChannelRestartedOnReuseStartsAfreshWithTheNewSound)
{
    // A channel restarted with FMOD_CHANNEL_REUSE keeps its handle and nothing else: it plays the
    // new sound from its start, at full volume, at the origin and at rest, paused as the call
    // says, at the new sound's rate, looping (or not), 2D or 3D as the new sound is. Heard and
    // read, it is the same as a channel just started on that sound. The listener stands 5 units
    // behind the origin; the channel restarted here played a 440 Hz tone to the right at volume
    // 0.25, moving toward the listener, and is left paused when the restart asks for it playing
    // and playing when it asks for it paused.
    struct Heard
    {
        std::vector<float> atStart, wave;  // wave data before the first update, and 10 ms in
        double pausedLevel = 0, left = 0, right = 0, hz = 0;
        FMOD_RESULT placed = FMOD_OK, afterTheEnd = FMOD_OK;
    };
    auto hear = [this](bool restart, FMOD_MODE mode, bool paused) {
        Heard h;
        EXPECT_EQ(FMOD_System_Release(system), FMOD_OK);
        EXPECT_EQ(FMOD_System_Create(&system), FMOD_OK);
        init();
        listener({0, 0, -5}, {0, 0, 0});
        // The new sound: 0.6 s of a 660 Hz tone at 22050 Hz, played once.
        writeToneFile(temp.path("once.wav"), 660, 0.6, 0.5, 1, 22050);
        FMOD_SOUND* once = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(system, temp.path("once.wav").c_str(), mode, nullptr, &once), FMOD_OK);
        FMOD_CHANNEL* old = nullptr;
        if (restart) {
            old = emit(tone(440), {5, 0, 0});
            const FMOD_VECTOR place{5, 0, 0}, approach{0, 0, -34};
            EXPECT_EQ(FMOD_Channel_Set3DAttributes(old, &place, &approach), FMOD_OK);
            EXPECT_EQ(FMOD_Channel_SetVolume(old, 0.25f), FMOD_OK);
            render(200);
            EXPECT_EQ(FMOD_Channel_SetPaused(old, !paused), FMOD_OK);
        }
        FMOD_CHANNEL* channel = old;
        EXPECT_EQ(FMOD_System_PlaySound(system, restart ? FMOD_CHANNEL_REUSE : FMOD_CHANNEL_FREE, once, paused,
                                        &channel),
                  FMOD_OK);
        if (restart) {
            EXPECT_EQ(channel, old);
        }
        h.atStart.resize(512);
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, h.atStart.data(), 512, 0), FMOD_OK);
        if (paused) {
            const std::vector<float> still = render(100);
            h.pausedLevel = rms(std::vector<float>(still.end() - 2 * 2205, still.end()), 0);
            EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
        }
        render(10);
        h.wave.resize(1024);
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, h.wave.data(), 1024, 0), FMOD_OK);
        render(100);
        const std::vector<float> out = render(300);
        h.left = toneLevel(out, 0, 660);
        h.right = toneLevel(out, 1, 660);
        h.hz = zeroCrossingFrequency(out, 0);
        const FMOD_VECTOR origin{0, 0, 0};
        h.placed = FMOD_Channel_Set3DAttributes(channel, &origin, &origin);
        render(300);
        h.afterTheEnd = FMOD_Channel_SetVolume(channel, 1.0f);
        return h;
    };
    struct Case { FMOD_MODE mode; bool paused; };
    const Case cases[] = {{FMOD_3D, false}, {FMOD_3D, true}, {FMOD_2D, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == FMOD_3D ? "3D" : "2D") + (c.paused ? ", paused" : ""));
        const Heard fresh = hear(false, c.mode, c.paused);
        const Heard restarted = hear(true, c.mode, c.paused);
        for (const Heard* h : {&fresh, &restarted}) {
            SCOPED_TRACE(h == &fresh ? "fresh" : "restarted");
            EXPECT_TRUE(std::all_of(h->atStart.begin(), h->atStart.end(), [](float v) { return v == 0; }));
            EXPECT_EQ(h->pausedLevel, 0.0);
            EXPECT_NEAR(*std::max_element(h->wave.begin(), h->wave.end()), 0.5f, 0.01f);
            EXPECT_NEAR(h->hz, 660.0, 2.0);
            EXPECT_NEAR(h->left, h->right, 0.01 * h->left);
            EXPECT_EQ(h->placed, c.mode == FMOD_3D ? FMOD_OK : FMOD_ERR_NEEDS3D);
            EXPECT_EQ(h->afterTheEnd, FMOD_ERR_INVALID_HANDLE);
        }
        EXPECT_EQ(restarted.wave, fresh.wave);
        EXPECT_NEAR(restarted.left, fresh.left, 0.01 * fresh.left);
        EXPECT_NEAR(restarted.right, fresh.right, 0.01 * fresh.right);
    }
}

TEST_F(SpatialTest, ASoundPlaysItsEndOutOnItsOwnVoiceWhileAnotherChannelTakesTheNext)
{
    // One channel may be mixed: 100 ms of a tone at full volume, and a silent loop at volume 0.5
    // that waits for the voice. The update that ends the tone hands the voice on, and the loop
    // gains a voice of its own: the tone's last 10 ms, still on its old voice, are heard as loud
    // as the rest.
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 1), FMOD_OK);
    init();
    writeToneFile(temp.path("once.wav"), 440, 0.1, 0.5);
    writeSamples(temp.path("silence.wav"), std::vector<float>(4410, 0.0f));
    FMOD_SOUND* once = nullptr;
    FMOD_SOUND* silence = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("once.wav").c_str(), FMOD_2D, nullptr, &once), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("silence.wav").c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr,
                                      &silence),
              FMOD_OK);
    FMOD_CHANNEL* waiting = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, once, false, nullptr), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, silence, false, &waiting), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetVolume(waiting, 0.5f), FMOD_OK);
    const std::vector<float> out = render(200);
    auto level = [&out](size_t from, size_t to) {
        return rms(std::vector<float>(out.begin() + static_cast<long>(2 * from), out.begin() + static_cast<long>(2 * to)), 0);
    };
    EXPECT_GT(level(3969, 4400), 0.9 * level(2205, 2646));
    EXPECT_EQ(audioengine::mixedChannelCount(system), 1);
}

TEST_F(SpatialTest, AVoiceTakenBackIsTheOneThatHasFadedLongest)
{
    // Two channels may be mixed, so four voices exist. Five channels of one constant level take
    // the voices by their volumes. When the two loudest change at once while the voice released
    // an update earlier still fades, no voice is free: the one taken is that one, silent by now.
    // Taking a voice released only now would cut its channel off at full level: a step in the
    // output, where every other change is a ramp.
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 2), FMOD_OK);
    init();
    writeSamples(temp.path("level.wav"), std::vector<float>(4410, 0.25f));
    FMOD_SOUND* level = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("level.wav").c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr,
                                      &level),
              FMOD_OK);
    std::vector<FMOD_CHANNEL*> channels(5);
    for (FMOD_CHANNEL*& c : channels)
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, level, false, &c), FMOD_OK);
    auto loudest = [&channels](int a, int b) {
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(FMOD_Channel_SetVolume(channels[static_cast<size_t>(i)], i == a || i == b ? 1.0f : 0.1f), FMOD_OK);
    };
    loudest(0, 1);
    std::vector<float> out = render(100);
    loudest(0, 2);
    std::vector<float> more = render(10);
    out.insert(out.end(), more.begin(), more.end());
    loudest(3, 4);
    more = render(50);
    out.insert(out.end(), more.begin(), more.end());
    float largest = 0;
    for (size_t i = 2; i < out.size(); ++i)
        largest = std::max(largest, std::fabs(out[i] - out[i - 2]));
    EXPECT_LT(largest, 0.02f);
    EXPECT_GT(rms(out, 0), 0.1);
}
