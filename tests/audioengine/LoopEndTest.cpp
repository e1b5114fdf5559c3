// A looping sound let go (FMOD_Sound_SetMode with FMOD_LOOP_OFF) while a channel plays it: heard on
// the loopback output, it plays to the end of the pass it is in and falls silent there, wherever in
// the pass it is let go, 2D or 3D, paused, virtual or looping again before the end.
#include "EngineFixture.h"

#include <algorithm>
#include <cstdio>

using namespace enginetest;

namespace {

// Output frames in `ms` milliseconds.
size_t framesIn(double ms)
{
    return static_cast<size_t>(std::lround(ms * 44.1));
}

// The largest magnitude of the left channel over the frames [from, to).
float peak(const std::vector<float>& stereo, size_t from, size_t to)
{
    float largest = 0;
    for (size_t i = from; i < to; ++i)
        largest = std::max(largest, std::fabs(stereo[2 * i]));
    return largest;
}

class LoopEndTest : public EngineTest
{
protected:
    // A loop of `ms` milliseconds, half full scale: its first tenth a 1320 Hz tone, which marks
    // the loop's start, the rest 440 Hz.
    FMOD_SOUND* markedLoop(double ms, bool is3D)
    {
        const size_t frames = framesIn(ms);
        std::vector<float> samples(frames);
        for (size_t i = 0; i < frames; ++i) {
            const double hz = i < frames / 10 ? 1320 : 440;
            samples[i] = static_cast<float>(0.5 * std::sin(2 * pi * hz * static_cast<double>(i) / 44100));
        }
        writeSamples(temp.path("marked.wav"), samples);
        FMOD_SOUND* sound = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(system, temp.path("marked.wav").c_str(),
                                          (is3D ? FMOD_3D : FMOD_2D) | FMOD_LOOP_NORMAL, nullptr, &sound),
                  FMOD_OK);
        return sound;
    }
    // Plays `sound`, a 3D one 2 units ahead of the listener.
    FMOD_CHANNEL* play(FMOD_SOUND* sound, bool is3D)
    {
        FMOD_CHANNEL* channel = nullptr;
        EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, is3D, &channel), FMOD_OK);
        if (is3D) {
            const FMOD_VECTOR ahead{0, 0, 2}, still{0, 0, 0};
            EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, &ahead, &still), FMOD_OK);
            EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
        }
        return channel;
    }
};

// Whether the channel still plays: its wave data can be read.
bool playing(FMOD_CHANNEL* channel)
{
    float last = 0;
    return FMOD_Channel_GetWaveData(channel, &last, 1, 0) == FMOD_OK;
}

// What a row does to the sound or its channel; `probe`, 10 ms before the end, asks whether the
// channel still plays.
enum class Act { letGo, loopAgain, pause, resume, mute, unmute, probe };

struct Action
{
    double atMs;
    Act act;
};

struct Row
{
    const char* what;
    double loopMs;                    // the loop's length
    std::vector<Action> actions;      // in time order, each after the output rendered up to then
    double heardFromMs;               // from here on the output sounds without a break ...
    double endMs;                     // ... up to here, and is silent after
};

} // namespace

TEST_F(LoopEndTest, ALoopLetGoPlaysToTheEndOfItsPassAndNothingAfter)
{
    // Output time t plays the loop's frame t from the start on: the channel starts at the first
    // update, and each update moves the clock on 10 ms before the output mixes them. A pass ends
    // on the update that takes the clock to its end, and the channel with it. A channel that gains
    // a voice again (resumed, or turned up from volume 0) is heard from where that update moved its
    // clock: 10 ms on from where it was.
    const Row rows[] = {
        {"let go before the first update", 1000, {{0, Act::letGo}}, 0, 1000},
        {"let go at 0.3 of the second pass", 1000, {{1300, Act::letGo}}, 1300, 2000},
        {"let go at 0.6", 1000, {{1600, Act::letGo}}, 1600, 2000},
        {"let go at 0.9", 1000, {{1900, Act::letGo}}, 1900, 2000},
        {"let go at 0.95", 1000, {{1950, Act::letGo}}, 1950, 2000},
        {"let go at 0.99", 1000, {{1990, Act::letGo}}, 1990, 2000},
        {"let go on the seam: the third pass has begun", 1000, {{2000, Act::letGo}}, 2000, 3000},
        {"let go at 0.5 of the sixth pass of a 100 ms loop", 100, {{550, Act::letGo}}, 550, 600},
        {"let go, looping again before the end, let go in the next pass", 1000,
         {{1300, Act::letGo}, {1600, Act::loopAgain}, {2300, Act::letGo}}, 1300, 3000},
        {"paused at 0.3, let go, resumed 0.5 s later", 1000,
         {{1300, Act::pause}, {1400, Act::letGo}, {1800, Act::resume}}, 1800, 2490},
        {"virtual (volume 0) from 0.3, let go, turned up at 0.8", 1000,
         {{1300, Act::mute}, {1400, Act::letGo}, {1800, Act::unmute}}, 1800, 1990},
    };
    for (const bool is3D : {false, true}) {
        for (const Row& row : rows) {
            const std::string name = std::string(is3D ? "3D, " : "2D, ") + row.what;
            SCOPED_TRACE(name);
            ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
            ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
            init();
            FMOD_SOUND* sound = markedLoop(row.loopMs, is3D);
            FMOD_CHANNEL* channel = play(sound, is3D);
            std::vector<float> out;
            double now = 0;
            auto renderTo = [&](double ms) {
                const std::vector<float> more = render(ms - now);
                out.insert(out.end(), more.begin(), more.end());
                now = ms;
            };
            bool playingBeforeTheEnd = false;
            std::vector<Action> actions = row.actions;
            actions.push_back({row.endMs - 10, Act::probe});
            for (const Action& a : actions) {
                renderTo(a.atMs);
                switch (a.act) {
                case Act::letGo: ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_OFF), FMOD_OK); break;
                case Act::loopAgain: ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_NORMAL), FMOD_OK); break;
                case Act::pause: ASSERT_EQ(FMOD_Channel_SetPaused(channel, true), FMOD_OK); break;
                case Act::resume: ASSERT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK); break;
                case Act::mute: ASSERT_EQ(FMOD_Channel_SetVolume(channel, 0.0f), FMOD_OK); break;
                case Act::unmute: ASSERT_EQ(FMOD_Channel_SetVolume(channel, 1.0f), FMOD_OK); break;
                case Act::probe: playingBeforeTheEnd = playing(channel); break;
                }
            }
            renderTo(row.endMs + 10);
            const bool playingAfterTheEnd = playing(channel);
            renderTo(row.endMs + 1500);

            const size_t end = framesIn(row.endMs);
            long lastHeard = -1;
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] != 0)
                    lastHeard = static_cast<long>(i / 2);
            const std::vector<float> afterEnd(out.begin() + static_cast<long>(2 * end),
                                              out.begin() + static_cast<long>(2 * (end + framesIn(100))));
            const double startAfterEnd = toneLevel(afterEnd, 0, 1320);
            std::printf("%s: heard %.1f ms past the end, the loop's start after it at %.3f\n", name.c_str(),
                        static_cast<double>(lastHeard + 1 - static_cast<long>(end)) / 44.1, startAfterEnd);

            EXPECT_EQ(lastHeard + 1, static_cast<long>(end)) << "the last frame heard";
            EXPECT_EQ(startAfterEnd, 0.0) << "the loop's start, heard after the end";
            EXPECT_EQ(silentAt(out, framesIn(row.heardFromMs)), static_cast<long>(end) + 7) << "the first silence";
            const float reference = peak(out, framesIn(500), framesIn(510));
            EXPECT_GT(peak(out, end - framesIn(10), end), 0.9f * reference) << "the last 10 ms";
            EXPECT_TRUE(playingBeforeTheEnd);
            EXPECT_FALSE(playingAfterTheEnd);
        }
    }
}

TEST_F(LoopEndTest, ARecordingsLoopLetGoOnceItsRecordingMovedOnPlaysToTheEndOfItsPass)
{
    // The microphone counts samples into a 100 ms looping sound, which a channel plays (a little
    // behind the record position) while the recording goes round it ten times; then the recording
    // moves on to another sound, and the channel plays the sound on by the clock. Let go half way
    // through its eleventh pass, it ends on the sound's last frame, the count recorded there last
    // (44099, heard as -901): a little after the clock ends that pass at 1100 ms, since the voice
    // of a played recording runs a little behind, and well before the next pass would end. Nothing
    // is heard after.
    long long counter = 0;
    init(100, countingMic(counter));
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.length = 2 * 4410;
    FMOD_SOUND* sound = nullptr;
    FMOD_SOUND* next = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &next), FMOD_OK);
    ASSERT_EQ(FMOD_System_RecordStart(system, sound, true), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    std::vector<float> out = render(1030);
    ASSERT_EQ(counter, 45423);
    ASSERT_EQ(FMOD_System_RecordStart(system, next, true), FMOD_OK);
    std::vector<float> more = render(20);
    out.insert(out.end(), more.begin(), more.end());
    ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_OFF), FMOD_OK);
    more = render(300);
    out.insert(out.end(), more.begin(), more.end());

    const long silent = silentAt(out, framesIn(1050));
    ASSERT_GE(silent, 0) << "never falls silent";
    const long end = silent - 7;
    EXPECT_GE(end, static_cast<long>(framesIn(1100)));
    EXPECT_LT(end, static_cast<long>(framesIn(1200)));
    EXPECT_TRUE(std::all_of(out.begin() + 2 * end, out.end(), [](float v) { return v == 0; }));
    // The heard samples before the end rise by one count each, up to -901.
    const size_t last = 2 * static_cast<size_t>(end - 1);
    const float step = (out[last] - out[last - 2 * 1000]) / 1000;
    EXPECT_EQ(std::lround(out[last] / step), -901);
    for (size_t i = last - 2 * 1000 + 2; i <= last; i += 2)
        ASSERT_NEAR(out[i] - out[i - 2], step, step / 2) << "at frame " << i / 2;
    EXPECT_FALSE(playing(channel));
}
