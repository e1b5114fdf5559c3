// Every failure the engine reports, with the input that causes it, and the life cycle of handles.
#include "EngineFixture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <sys/stat.h>

using namespace enginetest;

namespace {

// Mode of sounds made from a description rather than a file (a null name and captureSoundInfo's
// struct): looping, 2D, software and opened as user data.
constexpr FMOD_MODE userMode = FMOD_LOOP_NORMAL | FMOD_2D | FMOD_SOFTWARE | FMOD_OPENUSER;
// Mode of the 3D file sounds below; each file sound created with it loops.
constexpr FMOD_MODE fileMode = FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;

} // namespace

TEST(EngineValues, FixedValuesOfTheInterface)
{
    // Pins the interface's struct size and constant values to fixed numbers, so a change to the
    // header shows here before it shows as a wrong call; the two mode checks take the OR of each
    // mode's flags as one number.
    EXPECT_EQ(sizeof(FMOD_CREATESOUNDEXINFO), 92u);
    EXPECT_EQ(userMode, 0x44Au);
    EXPECT_EQ(fileMode, 0x52u);
    EXPECT_EQ(FMOD_LOOP_NORMAL, 2u);
    EXPECT_EQ(FMOD_CHANNEL_FREE, -1);
    EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, 22);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, 36);
    EXPECT_EQ(FMOD_ERR_RECORD, 63);
    EXPECT_EQ(FMOD_ERR_EVENT_NOTFOUND, 78);
    EXPECT_EQ(FMOD_RESULT_FORCEINT, 65536);
}

TEST_F(EngineTest, SystemLifeCycleErrors)
{
    FMOD_SOUND* sound = nullptr;
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    // Create refuses a null out-pointer; the two calls after it fail on the state of a created but
    // uninitialised system, not on their arguments.
    EXPECT_EQ(FMOD_System_Create(nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, &info, &sound), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(FMOD_System_Update(system), FMOD_ERR_UNINITIALIZED);
    // A negative count is refused even before init, the only time SetSoftwareChannels is accepted.
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(system, -1), FMOD_ERR_INVALID_PARAM);
    audioengine::TestDevices devices(ToneMic{440, 12000});
    // Init with no channels is refused, and the system stays uninitialised for the Init calls that
    // follow.
    EXPECT_EQ(FMOD_System_Init(system, 0, FMOD_INIT_NORMAL, &devices), FMOD_ERR_INVALID_PARAM);
    // Extra driver data that is not the test devices' struct is refused, never read as one.
    struct
    {
        std::uint32_t first = 0, second = 0;
        void* pointers[8] = {};
    } foreign;
    // The anonymous struct is only zeros and null pointers; otherSize is a real TestDevices with
    // just its size field changed to 8. Init refuses both.
    audioengine::TestDevices otherSize;
    otherSize.size = 8;
    for (void* data : {static_cast<void*>(&foreign), static_cast<void*>(&otherSize)})
        EXPECT_EQ(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, data), FMOD_ERR_INVALID_PARAM);
    // Initialised now: a second Init and any SetSoftwareChannels fail with FMOD_ERR_INITIALIZED.
    init();
    EXPECT_EQ(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(system, 5), FMOD_ERR_INITIALIZED);
    // Listener index 1 is refused here, while index 0 is accepted elsewhere in this file.
    EXPECT_EQ(FMOD_System_Set3DListenerAttributes(system, 1, nullptr, nullptr, nullptr, nullptr),
              FMOD_ERR_INVALID_PARAM);
    // Negative doppler scale and zero distance factor are each refused; EveryLimitHoldsOnItsEdge
    // checks the values just inside these bounds.
    EXPECT_EQ(FMOD_System_Set3DSettings(system, -1.0f, 1.0f, 1.0f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_Set3DSettings(system, 1.0f, 0.0f, 1.0f), FMOD_ERR_INVALID_PARAM);

    // Closed, its sounds stay but play and record nothing (their modes still change); the
    // recording it ran is stopped (its input device closed: losing it is nothing to report), and
    // it can be initialised again. The test clock moved on before the close is not carried over.
    startCapture();
    // 60 ms of updates get the recording running; the 500 ms moved on without an update is the
    // time that must not survive the close.
    step(20, 3);
    audioengine::advanceClock(system, 500);
    EXPECT_EQ(FMOD_System_Close(system), FMOD_OK);
    // Closed, the system answers as if it had never been initialised.
    EXPECT_EQ(FMOD_System_Update(system), FMOD_ERR_UNINITIALIZED);
    // Loop mode still changes both ways on a sound of the closed system.
    EXPECT_EQ(FMOD_Sound_SetMode(recording, FMOD_LOOP_OFF), FMOD_OK);
    EXPECT_EQ(FMOD_Sound_SetMode(recording, FMOD_LOOP_NORMAL), FMOD_OK);
    FMOD_CHANNEL* channel = nullptr;
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, recording, false, &channel), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(FMOD_System_RecordStart(system, recording, true), FMOD_ERR_UNINITIALIZED);
    // Initialised again with this test's devices object, still in scope; the earlier recording
    // does not resume.
    EXPECT_EQ(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, &devices), FMOD_OK);
    // Losing the input now is not reported by Update, since the close stopped the recording that
    // used it.
    audioengine::disconnectTestDevice(system, audioengine::TestDevice::input);
    EXPECT_EQ(FMOD_System_Update(system), FMOD_OK);
    // The recording sound survived the close and plays on the reopened system.
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, recording, false, &channel), FMOD_OK);
    EXPECT_EQ(FMOD_System_Update(system), FMOD_OK);
    // Filled with 1.0 so that a call writing nothing fails the check; the one update after
    // PlaySound ran with no time moved, so its first sample is silence.
    float wave[1] = {1.0f};
    ASSERT_EQ(FMOD_Channel_GetWaveData(channel, wave, 1, 0), FMOD_OK);
    EXPECT_EQ(wave[0], 0.0f) << "the channel played before any time went by";
}

TEST_F(EngineTest, TheTestClockCountsOnlyTimeMovedOnSinceInitAndNeverGoesBack)
{
    // A 200 ms sound that does not loop tells the time: its channel ends in the first update past
    // its end (the update that starts it mixes it once whatever the time).
    init();
    // A 200 ms tone, written before the close: the file outlives the system.
    writeToneFile(temp.path("t.wav"), 440, 0.2);
    // 500 ms moved on under the first initialisation: were they kept across the close, the sound
    // below would end at its first update.
    audioengine::advanceClock(system, 500);
    ASSERT_EQ(FMOD_System_Close(system), FMOD_OK);
    audioengine::TestDevices devices(ToneMic{440, 12000});
    ASSERT_EQ(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, &devices), FMOD_OK);
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), FMOD_2D, nullptr, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    // Unpausing a channel that is already playing changes nothing; it succeeds only while the
    // handle is live, so it serves as a probe.
    auto playing = [&channel] { return FMOD_Channel_SetPaused(channel, false) == FMOD_OK; };
    // 10 + 140 = 150 ms, short of 200.
    step(10);
    step(140);
    EXPECT_TRUE(playing()) << "150 ms: the time moved on before the restart was counted";
    // A step back is no step: it takes nothing off the next one.
    audioengine::advanceClock(system, -100);
    // 150 + 60 = 210 ms, past the end; had the -100 counted, the total would be 110 ms and the
    // channel would still play.
    step(60);
    EXPECT_FALSE(playing()) << "210 ms";
}

TEST_F(EngineTest, SoundFileErrors)
{
    init();
    // Text under a .wav name fails as a format error, not as a missing file.
    std::ofstream(temp.path("text.wav")) << "this is not a sound\n";
    // A zero-byte file.
    std::ofstream(temp.path("empty.aif")).flush();
    // A folder named like a sound file: the only case expected to give FMOD_ERR_FILE_BAD.
    mkdir(temp.path("folder.wav").c_str(), 0700);
    writeToneFile(temp.path("good.wav"), 440, 0.5);
    {
        // Cut inside its header.
        std::ifstream in(temp.path("good.wav"), std::ios::binary);
        std::string head(30, '\0');
        in.read(&head[0], 30);
        // Written in binary from a string of all 30 characters, so the bytes, nulls included, are
        // copied unchanged.
        std::ofstream(temp.path("cut.wav"), std::ios::binary) << head;
    }
    // Rates a damaged header may claim: below 8 Hz is no sound (0 Hz once played at 1 Hz).
    writeToneFile(temp.path("rate7.wav"), 1, 0.5, 0.5, 1, 7);
    // 7 Hz is refused and 8 Hz accepted: 8 is the lowest rate a file may claim.
    writeToneFile(temp.path("rate8.wav"), 1, 0.5, 0.5, 1, 8);
    {
        std::ifstream in(temp.path("good.wav"), std::ios::binary);
        // The whole good file read into a string, so bytes at fixed offsets can be overwritten.
        std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        wav.replace(24, 8, std::string(8, '\0'));  // sample rate and byte rate of the format chunk
        std::ofstream(temp.path("rate0.wav"), std::ios::binary) << wav;
    }
    // The header alone gives FMOD_ERR_FORMAT: a file sound needs at least one frame.
    writeSamples(temp.path("noframes.wav"), {});  // a good header, no samples
    // 100 frames of 8 channels are accepted and of 9 refused, the same channel limit as user
    // sounds in EveryLimitHoldsOnItsEdge.
    writeSamples(temp.path("eight.wav"), std::vector<float>(8 * 100, 0.5f), 44100, 8);
    writeSamples(temp.path("nine.wav"), std::vector<float>(9 * 100, 0.5f), 44100, 9);
    struct Case { std::string file; FMOD_RESULT expected; };
    // Paths through a missing folder or through a regular file both count as not found, not as bad
    // files.
    const Case cases[] = {
        {temp.path("rate0.wav"), FMOD_ERR_FORMAT},
        {temp.path("rate7.wav"), FMOD_ERR_FORMAT},
        {temp.path("rate8.wav"), FMOD_OK},
        {temp.path("missing.aif"), FMOD_ERR_FILE_NOTFOUND},
        {temp.path("missing/inside.aif"), FMOD_ERR_FILE_NOTFOUND},
        {temp.path("text.wav/inside.aif"), FMOD_ERR_FILE_NOTFOUND},
        {temp.path("noframes.wav"), FMOD_ERR_FORMAT},
        {temp.path("eight.wav"), FMOD_OK},
        {temp.path("nine.wav"), FMOD_ERR_FORMAT},
        {temp.path("text.wav"), FMOD_ERR_FORMAT},
        {temp.path("empty.aif"), FMOD_ERR_FORMAT},
        {temp.path("cut.wav"), FMOD_ERR_FORMAT},
        {temp.path("folder.wav"), FMOD_ERR_FILE_BAD},
        {temp.path("good.wav"), FMOD_OK},
    };
    // Each file is opened 3D and looping, with fileMode.
    for (const Case& c : cases) {
        FMOD_SOUND* sound = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(system, c.file.c_str(), fileMode, nullptr, &sound), c.expected)
            << c.file;
        // The out-pointer starts null each time: a failure must leave it null, a success must fill
        // it.
        EXPECT_EQ(sound != nullptr, c.expected == FMOD_OK) << c.file;
    }
    FMOD_SOUND* sound = nullptr;
    // A null name or a null out-pointer is an argument error, checked apart from the files.
    EXPECT_EQ(FMOD_System_CreateSound(system, nullptr, fileMode, nullptr, &sound), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_CreateSound(system, temp.path("good.wav").c_str(), fileMode, nullptr, nullptr),
              FMOD_ERR_INVALID_PARAM);
}

TEST_F(EngineTest, UserSoundInfoErrors)
{
    init();
    // Each case spoils one field of a description captureSoundInfo makes valid, so the error can
    // come only from that field.
    struct Case { const char* what; void (*spoil)(FMOD_CREATESOUNDEXINFO&); };
    // cbsize 88 differs from the 92-byte struct size the first test pins.
    const Case cases[] = {
        {"wrong cbsize", [](FMOD_CREATESOUNDEXINFO& i) { i.cbsize = 88; }},
        {"zero length", [](FMOD_CREATESOUNDEXINFO& i) { i.length = 0; }},
        {"shorter than a frame", [](FMOD_CREATESOUNDEXINFO& i) { i.length = 1; }},
        {"zero rate", [](FMOD_CREATESOUNDEXINFO& i) { i.defaultfrequency = 0; }},
        {"no channels", [](FMOD_CREATESOUNDEXINFO& i) { i.numchannels = 0; }},
        {"no format", [](FMOD_CREATESOUNDEXINFO& i) { i.format = FMOD_SOUND_FORMAT_NONE; }},
    };
    for (const Case& c : cases) {
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        c.spoil(info);
        FMOD_SOUND* sound = nullptr;
        EXPECT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, &info, &sound), FMOD_ERR_INVALID_PARAM)
            << c.what;
    }
    FMOD_SOUND* sound = nullptr;
    // Without a description, a user sound cannot be made.
    EXPECT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, nullptr, &sound), FMOD_ERR_INVALID_PARAM);
}

TEST_F(EngineTest, RecordingWithoutAMicrophoneFails)
{
    // A null microphone function gives test devices without input; the user sound is still
    // created, and only the recording fails.
    init(100, nullptr);
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, &info, &sound), FMOD_OK);
    EXPECT_EQ(FMOD_System_RecordStart(system, sound, true), FMOD_ERR_RECORD);
}

TEST_F(EngineTest, ChannelLimitAndArgumentErrors)
{
    // Two channels in all, so the third free channel cannot be found.
    init(2);
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, &info, &sound), FMOD_OK);
    FMOD_CHANNEL* a = nullptr;
    FMOD_CHANNEL* b = nullptr;
    FMOD_CHANNEL* c = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &a), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &b), FMOD_OK);
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &c), FMOD_ERR_CHANNEL_ALLOC);
    // Reusing a channel needs no free one and keeps its handle.
    FMOD_CHANNEL* reused = a;
    // FMOD_CHANNEL_REUSE with a live handle restarts that channel with the sound.
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, false, &reused), FMOD_OK);
    EXPECT_EQ(reused, a);
    // Channel index 7 is beyond this system's two channels and is refused, not allocated.
    EXPECT_EQ(FMOD_System_PlaySound(system, static_cast<FMOD_CHANNELINDEX>(7), sound, false, &c),
              FMOD_ERR_INVALID_PARAM);

    // 16384 floats: the largest count GetWaveData takes; one more is refused.
    float values[16384];
    const float inf = std::numeric_limits<float>::infinity();
    const FMOD_VECTOR bad{0, inf, 0};
    EXPECT_EQ(FMOD_Channel_GetWaveData(a, values, 16385, 0), FMOD_ERR_INVALID_PARAM);
    // A count of 0, offset 1 on this sound, and a null buffer are each refused.
    EXPECT_EQ(FMOD_Channel_GetWaveData(a, values, 0, 0), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetWaveData(a, values, 512, 1), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetWaveData(a, nullptr, 512, 0), FMOD_ERR_INVALID_PARAM);
    // Spectrum sizes 100, 32 and 16384 are refused, while 64, 512, 1024 and 8192 are accepted in
    // other tests of this file; FMOD_DSP_FFT_WINDOW_MAX, the enum's end marker, names no window.
    EXPECT_EQ(FMOD_Channel_GetSpectrum(a, values, 100, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetSpectrum(a, values, 32, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetSpectrum(a, values, 16384, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_GetSpectrum(a, values, 64, 0, FMOD_DSP_FFT_WINDOW_MAX), FMOD_ERR_INVALID_PARAM);
    // A NaN volume is refused.
    EXPECT_EQ(FMOD_Channel_SetVolume(a, std::numeric_limits<float>::quiet_NaN()), FMOD_ERR_INVALID_PARAM);
    // On a 2D channel the 3D call fails with FMOD_ERR_NEEDS3D even with null vectors.
    EXPECT_EQ(FMOD_Channel_Set3DAttributes(a, nullptr, nullptr), FMOD_ERR_NEEDS3D);
    // A zero minimum distance and a minimum above the maximum are refused; equal ones pass in the
    // next test.
    EXPECT_EQ(FMOD_Sound_Set3DMinMaxDistance(sound, 0.0f, 10.0f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Sound_Set3DMinMaxDistance(sound, 10.0f, 1.0f), FMOD_ERR_INVALID_PARAM);
    // An infinite listener position, and below it a zero forward vector, are bad vectors rather
    // than bad parameters.
    EXPECT_EQ(FMOD_System_Set3DListenerAttributes(system, 0, &bad, nullptr, nullptr, nullptr),
              FMOD_ERR_INVALID_VECTOR);
    const FMOD_VECTOR zero{0, 0, 0};
    EXPECT_EQ(FMOD_System_Set3DListenerAttributes(system, 0, nullptr, nullptr, &zero, nullptr),
              FMOD_ERR_INVALID_VECTOR);

    writeToneFile(temp.path("t.wav"), 440, 0.2);
    FMOD_SOUND* placed = nullptr;
    FMOD_CHANNEL* p = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), fileMode, nullptr, &placed), FMOD_OK);
    // b is reused for a paused 3D file sound, so the position checks below reach the vectors
    // instead of stopping at FMOD_ERR_NEEDS3D.
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, placed, true, &b), FMOD_OK);
    p = b;
    // Infinity and NaN in a channel position are both refused.
    EXPECT_EQ(FMOD_Channel_Set3DAttributes(p, &bad, nullptr), FMOD_ERR_INVALID_VECTOR);
    const FMOD_VECTOR nanVec{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    EXPECT_EQ(FMOD_Channel_Set3DAttributes(p, &nanVec, nullptr), FMOD_ERR_INVALID_VECTOR);
}

TEST_F(EngineTest, EveryLimitHoldsOnItsEdge)
{
    // Each limit the interface names: the value on it is taken, the first one past it refused.
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(system, 257), FMOD_ERR_INVALID_PARAM);
    // Before init: 256 software channels is the most accepted; the fixture has created but not
    // initialised the system.
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(system, 256), FMOD_OK);
    audioengine::TestDevices devices(ToneMic{440, 12000});
    // 4096 is the most channels Init takes; a refused 4097 leaves the system uninitialised for the
    // next call.
    EXPECT_EQ(FMOD_System_Init(system, 4097, FMOD_INIT_NORMAL, &devices), FMOD_ERR_INVALID_PARAM);
    ASSERT_EQ(FMOD_System_Init(system, 4096, FMOD_INIT_NORMAL, &devices), FMOD_OK);

    writeToneFile(temp.path("t.wav"), 440, 0.2);
    FMOD_SOUND* placed = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), fileMode, nullptr, &placed), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, placed, false, &channel), FMOD_OK);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FMOD_VECTOR farAhead{0, 0, inf}, forward{0, 0, 1}, brokenUp{0, nan, 0};
    // Makes a user sound with only its channel count and rate changed and returns just the result;
    // the sound it makes stays with the system.
    auto userSound = [this](int channels, int rate, FMOD_MODE mode) {
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        info.numchannels = channels;
        info.defaultfrequency = rate;
        FMOD_SOUND* sound = nullptr;
        return FMOD_System_CreateSound(system, nullptr, mode, &info, &sound);
    };
    // A three-channel user sound is created without error; only recording into it is refused, with
    // FMOD_ERR_FORMAT.
    FMOD_CREATESOUNDEXINFO threeInfo = captureSoundInfo();
    threeInfo.numchannels = 3;
    FMOD_SOUND* three = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, userMode, &threeInfo, &three), FMOD_OK);
    std::vector<float> values(64);
    // std::function lets each case capture the locals by reference; each runs once, in table
    // order.
    struct Case { const char* what; std::function<FMOD_RESULT()> call; FMOD_RESULT expected; };
    // Each pair stands on a limit: doppler and rolloff may be 0 but not below; the distance factor
    // must be above 0; rolloff must be finite; min and max distance may be equal but min not
    // negative; 8 channels and 384000 Hz are the most a user sound takes; window -1, before the
    // first, is refused like the end marker.
    const Case cases[] = {
        {"3D settings at their least", [&] { return FMOD_System_Set3DSettings(system, 0, 1e-6f, 0); }, FMOD_OK},
        {"negative doppler", [&] { return FMOD_System_Set3DSettings(system, -1e-6f, 1, 1); }, FMOD_ERR_INVALID_PARAM},
        {"zero distance factor", [&] { return FMOD_System_Set3DSettings(system, 1, 0, 1); }, FMOD_ERR_INVALID_PARAM},
        {"negative rolloff", [&] { return FMOD_System_Set3DSettings(system, 1, 1, -1e-6f); }, FMOD_ERR_INVALID_PARAM},
        {"infinite rolloff", [&] { return FMOD_System_Set3DSettings(system, 1, 1, inf); }, FMOD_ERR_INVALID_PARAM},
        {"listener infinitely far ahead",
         [&] { return FMOD_System_Set3DListenerAttributes(system, 0, &farAhead, nullptr, nullptr, nullptr); },
         FMOD_ERR_INVALID_VECTOR},
        {"listener's up not a number",
         [&] { return FMOD_System_Set3DListenerAttributes(system, 0, nullptr, nullptr, &forward, &brokenUp); },
         FMOD_ERR_INVALID_VECTOR},
        {"channel infinitely far ahead", [&] { return FMOD_Channel_Set3DAttributes(channel, &farAhead, nullptr); },
         FMOD_ERR_INVALID_VECTOR},
        {"min and max distance equal", [&] { return FMOD_Sound_Set3DMinMaxDistance(placed, 2, 2); }, FMOD_OK},
        {"negative min distance", [&] { return FMOD_Sound_Set3DMinMaxDistance(placed, -1, 10); },
         FMOD_ERR_INVALID_PARAM},
        {"window before the first",
         [&] {
             return FMOD_Channel_GetSpectrum(channel, values.data(), 64, 0, static_cast<FMOD_DSP_FFT_WINDOW>(-1));
         },
         FMOD_ERR_INVALID_PARAM},
        {"file sound both 2D and 3D",
         [&] {
             FMOD_SOUND* sound = nullptr;
             // 2D and 3D together are contrary, refused for a file sound as for a user sound.
             return FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), FMOD_2D | FMOD_3D, nullptr, &sound);
         },
         FMOD_ERR_INVALID_PARAM},
        {"user sound both 2D and 3D", [&] { return userSound(1, 44100, FMOD_OPENUSER | FMOD_2D | FMOD_3D); },
         FMOD_ERR_INVALID_PARAM},
        {"user sound of 8 channels", [&] { return userSound(8, 44100, userMode); }, FMOD_OK},
        {"user sound of 9 channels", [&] { return userSound(9, 44100, userMode); }, FMOD_ERR_INVALID_PARAM},
        {"user sound at 384 kHz", [&] { return userSound(1, 384000, userMode); }, FMOD_OK},
        {"user sound at 384001 Hz", [&] { return userSound(1, 384001, userMode); }, FMOD_ERR_INVALID_PARAM},
        {"recording into 3 channels", [&] { return FMOD_System_RecordStart(system, three, true); }, FMOD_ERR_FORMAT},
    };
    // Each case's name goes with a failure, so one broken limit names itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(EngineTest, ModesChangeOnlyWhatTheyName)
{
    init();
    // 100 ms of two channels that differ in every frame: a 1000 Hz tone on the left, a constant
    // 0.25 on the right.
    std::vector<float> frames(2 * 4410);
    // 4410 frames: 100 ms at 44100 Hz. The right channel is constant, so the first spectrum bin
    // holds 0.25; the left sine's mean is near zero, so that bin stays small.
    for (size_t i = 0; i < 4410; ++i) {
        frames[2 * i] = static_cast<float>(0.5 * std::sin(2 * pi * 1000 * static_cast<double>(i) / 44100));
        frames[2 * i + 1] = 0.25f;
    }
    writeSamples(temp.path("sides.wav"), frames, 44100, 2);
    const FMOD_VECTOR here{1, 0, 0};
    std::vector<float> wave(512), spectrum(64);
    // 50 ms (2205 frames) after it starts, a channel's wave data is its sound's frames 1693 to
    // 2204, read one by one: at the wrong stride, or from the wrong channel, they differ.
    auto expectFrames = [&wave](FMOD_CHANNEL* channel, int offset, const std::function<float(size_t)>& frame) {
        ASSERT_EQ(FMOD_Channel_GetWaveData(channel, wave.data(), 512, offset), FMOD_OK);
        for (size_t k = 0; k < 512; ++k)
            ASSERT_EQ(wave[k], frame(1693 + k)) << "frame " << 1693 + k;
    };
    auto left = [&frames](size_t i) { return frames[2 * i]; };
    auto right = [&frames](size_t i) { return frames[2 * i + 1]; };
    // The frame a 3D sound is expected to hold: left and right averaged.
    auto mean = [&frames](size_t i) { return (frames[2 * i] + frames[2 * i + 1]) / 2; };

    // Neither 2D nor 3D named: 2D, with its two channels, each read at its own offset.
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    // Only looping is named; the sound opens as 2D, so the 3D call below fails.
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("sides.wav").c_str(), FMOD_LOOP_NORMAL, nullptr, &sound),
              FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, &here, nullptr), FMOD_ERR_NEEDS3D);
    step(50);
    // Offset 0 reads the left channel, offset 1 the right.
    expectFrames(channel, 0, left);
    expectFrames(channel, 1, right);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum.data(), 64, 1, FMOD_DSP_FFT_WINDOW_HANNING), FMOD_OK);
    EXPECT_NEAR(spectrum[0], 0.25f, 1e-3f);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum.data(), 64, 0, FMOD_DSP_FFT_WINDOW_HANNING), FMOD_OK);
    EXPECT_LT(spectrum[0], 0.01f);

    // No longer looping, it stops at its end, 50 ms on.
    ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_OFF), FMOD_OK);
    // 50 + 40 = 90 ms, still inside the 100 ms sound.
    step(40);
    EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
    // 110 ms, past its end, so the handle is gone.
    step(20);
    EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_ERR_INVALID_HANDLE);

    // Not playing, it can become 3D: one channel, the mean of the two, frame by frame, as it is
    // when loaded 3D; and 2D again, and looping.
    FMOD_SOUND* loaded3D = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("sides.wav").c_str(), FMOD_3D | FMOD_LOOP_NORMAL, nullptr,
                                      &loaded3D),
              FMOD_OK);
    // Allowed because the only channel on this sound ended above.
    ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_3D), FMOD_OK);
    // Both sounds get the same checks: the 3D call succeeds, there is no second channel, and the
    // frames are the mean.
    for (FMOD_SOUND* mixed : {sound, loaded3D}) {
        SCOPED_TRACE(mixed == sound ? "made 3D" : "loaded 3D");
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, mixed, false, &channel), FMOD_OK);
        EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, &here, nullptr), FMOD_OK);
        step(50);
        EXPECT_EQ(FMOD_Channel_GetWaveData(channel, wave.data(), 512, 1), FMOD_ERR_INVALID_PARAM);
        expectFrames(channel, 0, mean);
    }
    // Back to 2D and looping in one call; after 200 ms the channel on the 100 ms sound is still
    // live.
    ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_2D | FMOD_LOOP_NORMAL), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_Set3DAttributes(channel, &here, nullptr), FMOD_ERR_NEEDS3D);
    step(100, 2);
    EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK) << "it loops";

    // A 3D user sound has one channel, whatever its description says.
    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    // Two channels asked for, yet the 3D sound reads only offset 0.
    info.numchannels = 2;
    ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_OPENUSER | FMOD_3D, &info, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_GetWaveData(channel, wave.data(), 512, 1), FMOD_ERR_INVALID_PARAM);
}

TEST_F(EngineTest, EachModeChangeRefusedStandsBesideTheNearestOneAllowed)
{
    // A sound of two channels cannot become 3D (one channel, their mean) while a channel plays it
    // or the microphone records into it: those read and feed it channel by channel. A paused
    // channel plays it still; a channel that ended or went on to another sound, a recording that
    // filled its sound once and stopped, or a sound of one channel leave it free to change.
    // Contrary pairs are refused whatever the sound. A change refused changes nothing, not even
    // the loop mode named beside it. What a sound is afterwards, a new channel on it tells: 3D or
    // not, one channel or two, looping past its 100 ms or not.
    enum class Kind { twoChannelFile, oneChannelFile, twoChannelRecording, oneChannelRecording };
    // idle: never played; playing and paused: a channel on it; ended: a non-looping channel run
    // out; movedOn: its channel reused for another sound; recorded: a looping recording into it;
    // recordedOnce: a recording without looping, left to run.
    enum class State { idle, playing, paused, ended, movedOn, recorded, recordedOnce };
    // What a new probe channel finds afterwards.
    struct After
    {
        bool is3D;
        int channels;
        bool loops;
    };
    struct Case
    {
        const char* what;
        Kind kind;
        State state;
        FMOD_MODE mode;
        FMOD_RESULT expected;
        After after;
    };
    const Case cases[] = {
        {"two channels, playing: 3D", Kind::twoChannelFile, State::playing, FMOD_3D, FMOD_ERR_BADCOMMAND,
         {false, 2, true}},
        {"two channels, playing: 3D and no loop", Kind::twoChannelFile, State::playing, FMOD_3D | FMOD_LOOP_OFF,
         FMOD_ERR_BADCOMMAND, {false, 2, true}},
        {"two channels, playing: 2D", Kind::twoChannelFile, State::playing, FMOD_2D, FMOD_OK, {false, 2, true}},
        {"two channels, playing: no loop", Kind::twoChannelFile, State::playing, FMOD_LOOP_OFF, FMOD_OK,
         {false, 2, false}},
        {"two channels, paused: 3D", Kind::twoChannelFile, State::paused, FMOD_3D, FMOD_ERR_BADCOMMAND,
         {false, 2, true}},
        {"two channels, its channel ended: 3D", Kind::twoChannelFile, State::ended, FMOD_3D, FMOD_OK,
         {true, 1, false}},
        {"two channels, its channel gone on to another sound: 3D", Kind::twoChannelFile, State::movedOn, FMOD_3D,
         FMOD_OK, {true, 1, true}},
        {"two channels, never played: 3D", Kind::twoChannelFile, State::idle, FMOD_3D, FMOD_OK, {true, 1, true}},
        {"one channel, playing: 3D", Kind::oneChannelFile, State::playing, FMOD_3D, FMOD_OK, {true, 1, true}},
        {"two channels, recorded into: 3D", Kind::twoChannelRecording, State::recorded, FMOD_3D,
         FMOD_ERR_BADCOMMAND, {false, 2, true}},
        {"two channels, recorded into once and the recording over: 3D", Kind::twoChannelRecording,
         State::recordedOnce, FMOD_3D, FMOD_OK, {true, 1, true}},
        {"one channel, recorded into: 3D", Kind::oneChannelRecording, State::recorded, FMOD_3D, FMOD_OK,
         {true, 1, true}},
        {"never played: 2D and 3D", Kind::twoChannelFile, State::idle, FMOD_2D | FMOD_3D, FMOD_ERR_INVALID_PARAM,
         {false, 2, true}},
        {"never played: 2D", Kind::twoChannelFile, State::idle, FMOD_2D, FMOD_OK, {false, 2, true}},
        {"playing: loop and no loop", Kind::twoChannelFile, State::playing, FMOD_LOOP_NORMAL | FMOD_LOOP_OFF,
         FMOD_ERR_INVALID_PARAM, {false, 2, true}},
        {"its channel ended: loop and no loop", Kind::twoChannelFile, State::ended,
         FMOD_LOOP_NORMAL | FMOD_LOOP_OFF, FMOD_ERR_INVALID_PARAM, {false, 2, false}},
        {"its channel ended: loop", Kind::twoChannelFile, State::ended, FMOD_LOOP_NORMAL, FMOD_OK,
         {false, 2, true}},
    };
    // 4410 frames of 0.25, 100 ms at 44100 Hz, in two channels and in one.
    writeSamples(temp.path("two.wav"), std::vector<float>(2 * 4410, 0.25f), 44100, 2);
    writeSamples(temp.path("one.wav"), std::vector<float>(4410, 0.25f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh system for each case, so no channel or recording from one case remains in the
        // next; the fixture's TearDown releases the last.
        ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        init();
        FMOD_SOUND* sound = nullptr;
        FMOD_CHANNEL* channel = nullptr;
        if (c.kind == Kind::twoChannelFile || c.kind == Kind::oneChannelFile) {
            const std::string file = temp.path(c.kind == Kind::twoChannelFile ? "two.wav" : "one.wav");
            ASSERT_EQ(FMOD_System_CreateSound(system, file.c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr, &sound),
                      FMOD_OK);
        } else {
            FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
            info.numchannels = c.kind == Kind::twoChannelRecording ? 2 : 1;
            // The byte length grows with the channel count, so the two-channel recording holds
            // twice the bytes of the one-channel one.
            info.length = static_cast<unsigned>(2 * 4410 * info.numchannels);
            ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, kCaptureMode, &info, &sound), FMOD_OK);
        }
        switch (c.state) {
        case State::idle: break;
        case State::playing:
        case State::paused:
            ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, c.state == State::paused, &channel),
                      FMOD_OK);
            break;
        case State::ended:
            // Looping is turned off so the channel can end, and it stays off: the ended rows
            // expect no loop unless the tested mode turns it back on.
            ASSERT_EQ(FMOD_Sound_SetMode(sound, FMOD_LOOP_OFF), FMOD_OK);
            ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
            // 150 ms of updates on a 100 ms sound.
            step(50, 3);
            ASSERT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_ERR_INVALID_HANDLE) << "it has ended";
            break;
        case State::movedOn: {
            FMOD_SOUND* other = nullptr;
            // The other sound takes a channel of its own first; the channel on sound then plays
            // for 10 ms before REUSE hands it to other.
            ASSERT_NO_FATAL_FAILURE(playLoop("one.wav", &other));
            ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
            step(10);
            ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, other, false, &channel), FMOD_OK);
            break;
        }
        case State::recorded: ASSERT_EQ(FMOD_System_RecordStart(system, sound, true), FMOD_OK); break;
        case State::recordedOnce:
            // false starts the recording without looping, then 150 ms of updates let it run.
            ASSERT_EQ(FMOD_System_RecordStart(system, sound, false), FMOD_OK);
            step(50, 3);
            break;
        }
        // One more 10 ms update in every state, so the mode change meets whatever the updates
        // left.
        step(10);
        // Only the result is checked here; the probe below checks what really changed, including
        // that a refusal left the loop mode alone.
        EXPECT_EQ(FMOD_Sound_SetMode(sound, c.mode), c.expected);

        FMOD_CHANNEL* probe = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &probe), FMOD_OK);
        const FMOD_VECTOR here{1, 0, 0};
        float value = 0;
        // Set3DAttributes succeeds only on a 3D channel.
        EXPECT_EQ(FMOD_Channel_Set3DAttributes(probe, &here, nullptr) == FMOD_OK, c.after.is3D) << "3D";
        // Offset 1 reads only if the sound has a second channel: success means two channels,
        // failure one.
        EXPECT_EQ(FMOD_Channel_GetWaveData(probe, &value, 1, 1) == FMOD_OK ? 2 : 1, c.after.channels) << "channels";
        step(50, 3);
        // After 150 ms, a channel on a 100 ms sound is live only if the sound loops.
        EXPECT_EQ(FMOD_Channel_GetWaveData(probe, &value, 1, 0) == FMOD_OK, c.after.loops) << "loops";
    }
}

TEST_F(EngineTest, UserSoundsAreAsLongAsTheirBytesHoldFramesOfTheirFormat)
{
    // 4410 frames of each format: a channel that does not loop plays them for exactly 100 ms.
    init();
    struct Case { FMOD_SOUND_FORMAT format; int bytes; int channels; };
    const Case cases[] = {
        {FMOD_SOUND_FORMAT_PCM8, 1, 1},  {FMOD_SOUND_FORMAT_PCM16, 2, 2},    {FMOD_SOUND_FORMAT_PCM24, 3, 1},
        {FMOD_SOUND_FORMAT_PCM32, 4, 2}, {FMOD_SOUND_FORMAT_PCMFLOAT, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        info.format = c.format;
        info.numchannels = c.channels;
        // Bytes per frame times frames: PCM16 in two channels gives 4410 * 2 * 2 = 17640 bytes,
        // still 100 ms.
        info.length = static_cast<unsigned>(4410 * c.bytes * c.channels);
        FMOD_SOUND* sound = nullptr;
        FMOD_CHANNEL* shorter = nullptr;
        FMOD_CHANNEL* whole = nullptr;
        ASSERT_EQ(FMOD_System_CreateSound(system, nullptr, FMOD_2D | FMOD_OPENUSER, &info, &sound), FMOD_OK);
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &shorter), FMOD_OK);
        step(50);
        // 50 + 49 = 99 ms, so the channel still plays.
        step(49);
        EXPECT_EQ(FMOD_Channel_SetPaused(shorter, false), FMOD_OK);
        // Started at 99 ms and given 100 ms more, this channel is expected to have ended.
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &whole), FMOD_OK);
        step(50, 2);
        EXPECT_EQ(FMOD_Channel_SetPaused(whole, false), FMOD_ERR_INVALID_HANDLE);
        // Released each round so channels from one format do not remain into the next.
        ASSERT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    }
}

TEST_F(EngineTest, NullStaleAndForeignHandlesAreRecognised)
{
    init();
    writeToneFile(temp.path("t.wav"), 440, 0.1);
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), FMOD_2D, nullptr, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    float wave[16];
    // An address no call has handed out.
    auto* garbageChannel = reinterpret_cast<FMOD_CHANNEL*>(0x1234);
    EXPECT_EQ(FMOD_Channel_GetWaveData(garbageChannel, wave, 16, 0), FMOD_ERR_INVALID_HANDLE);
    // Null channel, sound and system handles each answer FMOD_ERR_INVALID_HANDLE.
    EXPECT_EQ(FMOD_Channel_SetVolume(nullptr, 1), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Sound_Release(nullptr), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_System_Update(nullptr), FMOD_ERR_INVALID_HANDLE);
    // A sound handle is not a channel handle.
    EXPECT_EQ(FMOD_Channel_SetPaused(reinterpret_cast<FMOD_CHANNEL*>(sound), true), FMOD_ERR_INVALID_HANDLE);

    // A sound that is not looping ends after 100 ms; its channel handle with it.
    step(50);
    // 50 ms in: still playing.
    EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_OK);
    step(60);
    // 110 ms: past the 100 ms tone.
    EXPECT_EQ(FMOD_Channel_SetPaused(channel, false), FMOD_ERR_INVALID_HANDLE);

    // FMOD_CHANNEL_FREE takes a free channel, whatever handle is passed in; none need be.
    FMOD_CHANNEL* first = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &first), FMOD_OK);
    // second starts out holding first's handle; FMOD_CHANNEL_FREE ignores it and returns another.
    FMOD_CHANNEL* second = first;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &second), FMOD_OK);
    EXPECT_NE(second, first);
    // A null out-pointer is allowed; the channel plays unnamed.
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    step(10);
    // first, second and the unnamed one; the test's first channel ended above.
    EXPECT_EQ(audioengine::mixedChannelCount(system), 3);

    // Another system's sound is not this one's to play or record into, and its channel is not
    // this one's to restart: a free channel of this system plays instead, and the other goes on.
    FMOD_SYSTEM* other = nullptr;
    ASSERT_EQ(FMOD_System_Create(&other), FMOD_OK);
    audioengine::TestDevices otherDevices(ToneMic{440, 12000});
    // A second system with its own devices and ten channels.
    ASSERT_EQ(FMOD_System_Init(other, 10, FMOD_INIT_NORMAL, &otherDevices), FMOD_OK);
    FMOD_SOUND* theirs = nullptr;
    FMOD_CHANNEL* theirChannel = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(other, temp.path("t.wav").c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr, &theirs),
              FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(other, FMOD_CHANNEL_FREE, theirs, false, &theirChannel), FMOD_OK);
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, theirs, false, &channel), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_RecordStart(system, theirs, true), FMOD_ERR_INVALID_PARAM);
    // REUSE with another system's channel takes a free channel here and leaves theirs alone.
    channel = theirChannel;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, false, &channel), FMOD_OK);
    EXPECT_NE(channel, theirChannel);
    // Half a second on their clock: their looping channel is still live and is the only one they
    // mix.
    audioengine::advanceClock(other, 500);
    FMOD_System_Update(other);
    EXPECT_EQ(FMOD_Channel_SetPaused(theirChannel, false), FMOD_OK) << "their looping channel plays on";
    EXPECT_EQ(audioengine::mixedChannelCount(other), 1);
    // Released here; its handle is used afterwards only to check the output it renders.
    EXPECT_EQ(FMOD_System_Release(other), FMOD_OK);

    // Releasing a sound stops its channels.
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    // Releasing the sound also ends the channel started on it just before.
    ASSERT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_GetWaveData(channel, wave, 16, 0), FMOD_ERR_INVALID_HANDLE);
    // A second release and a play of the released sound both find the handle invalid.
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_INVALID_HANDLE);
    // The test output of a released system renders silence.
    std::vector<float> frames(2 * 64, 1.0f);
    // The buffer was filled with 1.0, so zeros can come only from the render: all 128 samples must
    // be 0.
    audioengine::renderOutput(other, frames.data(), 64);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0.0f), 2 * 64);
}

TEST_F(EngineTest, CloseAndReleaseStopRecordingAndEveryChannel)
{
    init();
    startCapture();
    FMOD_SOUND* sound = recording;
    FMOD_CHANNEL* channel = recordChannel;
    step(20, 5);
    // The programs' shut-down: the sound first, then the engine; recording and channel go with
    // the sound, which the updates after it no longer touch, and so does the input device: losing
    // it now is nothing to report.
    ASSERT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    // The recording's channel went with its sound.
    EXPECT_EQ(FMOD_Channel_SetVolume(channel, 0), FMOD_ERR_INVALID_HANDLE);
    audioengine::disconnectTestDevice(system, audioengine::TestDevice::input);
    step(20, 3);
    // With the recording gone, updates do not report the lost input.
    EXPECT_EQ(FMOD_System_Update(system), FMOD_OK);
    ASSERT_EQ(FMOD_System_Close(system), FMOD_OK);
    ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
    // After release, the same handle is invalid for Close and Release alike.
    EXPECT_EQ(FMOD_System_Close(system), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_System_Release(system), FMOD_ERR_INVALID_HANDLE);
    // Cleared so TearDown does not release it again; each round below does the same.
    system = nullptr;

    // Released without any of that first: everything goes too (LeakSanitizer checks).
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    // Second round: closed first, then released while the sound is still held.
    init();
    startCapture();
    step(20, 5);
    ASSERT_EQ(FMOD_System_Close(system), FMOD_OK);
    // Close alone ends the recording's channel.
    EXPECT_EQ(FMOD_Channel_SetVolume(recordChannel, 0), FMOD_ERR_INVALID_HANDLE);
    float wave[4];
    EXPECT_EQ(FMOD_Channel_GetWaveData(recordChannel, wave, 4, 0), FMOD_ERR_INVALID_HANDLE);
    FMOD_SOUND* survivor = recording;
    ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
    // Release takes the surviving sound too, so a later release of it finds no handle.
    EXPECT_EQ(FMOD_Sound_Release(survivor), FMOD_ERR_INVALID_HANDLE);
    system = nullptr;

    // Released without even closing it: the same.
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    // Third round: released straight from running.
    init();
    startCapture();
    step(20, 5);
    ASSERT_EQ(FMOD_System_Release(system), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_SetVolume(recordChannel, 0), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Sound_Release(recording), FMOD_ERR_INVALID_HANDLE);
    system = nullptr;
}

TEST_F(EngineTest, SoundsDecodeAiffAndStereoAndMixDownFor3D)
{
    init();
    // A stereo AIFF at 22050 Hz.
    writeToneFile(temp.path("stereo.aif"), 1000, 0.5, 0.5, 2, 22050);
    FMOD_SOUND* flat = nullptr;
    FMOD_SOUND* placed = nullptr;
    // The same file opened twice: in 2D it keeps two channels, in the 3D mode it is mixed to one.
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("stereo.aif").c_str(), FMOD_2D, nullptr, &flat), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("stereo.aif").c_str(), fileMode, nullptr, &placed),
              FMOD_OK);
    FMOD_CHANNEL* c2 = nullptr;
    FMOD_CHANNEL* c3 = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, flat, false, &c2), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, placed, false, &c3), FMOD_OK);
    // 200 ms of updates.
    step(100, 2);
    std::vector<float> spectrum(1024);
    for (int offset : {0, 1}) {
        ASSERT_EQ(FMOD_Channel_GetSpectrum(c2, spectrum.data(), 1024, offset, FMOD_DSP_FFT_WINDOW_HANNING),
                  FMOD_OK);
        // 1000 Hz at 22050 Hz in 2048 points: bin 92.9.
        const int bin = static_cast<int>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
        // The peak of either channel must lie within one bin of that.
        EXPECT_NEAR(bin, 92.9, 1.0);
    }
    float wave[8];
    EXPECT_EQ(FMOD_Channel_GetWaveData(c3, wave, 8, 1), FMOD_ERR_INVALID_PARAM);  // one channel only
    EXPECT_EQ(FMOD_Channel_GetWaveData(c3, wave, 8, 0), FMOD_OK);
}

TEST_F(EngineTest, SoundFileSamplesOutsideFullScaleReadWithinIt)
{
    // A float file may hold anything: beyond full scale, infinite or not a number.
    init();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // -nan flips NaN's sign bit; 0.5 and 0.25 are the only ordinary samples.
    const std::vector<float> samples = {0.5f, 3.0f, -7.0f, nan, inf, -inf, -nan, 0.25f};
    writeSamples(temp.path("wild.wav"), samples);
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    // Looping, so the eight samples repeat through the whole render.
    ASSERT_NO_FATAL_FAILURE(playLoop("wild.wav", &sound, &channel));
    const std::vector<float> out = render(100);
    std::vector<float> wave(1024);
    ASSERT_EQ(FMOD_Channel_GetWaveData(channel, wave.data(), 1024, 0), FMOD_OK);
    // A NaN fails both comparisons, so this also shows that no NaN reached the wave data.
    for (float v : wave)
        ASSERT_TRUE(v >= -1.0f && v <= 1.0f) << v;
    std::vector<float> spectrum(512);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(channel, spectrum.data(), 512, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_OK);
    for (float v : spectrum)
        ASSERT_TRUE(std::isfinite(v)) << v;
    // The rendered stereo output must be finite too.
    for (float v : out)
        ASSERT_TRUE(std::isfinite(v)) << v;
}

TEST_F(EngineTest, ALostDeviceFailsEveryCallThatNeedsIt)
{
    // The input goes first: the recording's reads and the update say so, nothing else does.
    init();
    startCapture();
    writeToneFile(temp.path("t.wav"), 440, 0.5);
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* emitter = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), fileMode, nullptr, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &emitter), FMOD_OK);
    step(20, 5);
    std::vector<float> values(8192);
    const FMOD_VECTOR here{1, 0, 0}, still{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    // needsOutput and needsInput say which lost device a call must report.
    struct Call { const char* name; std::function<FMOD_RESULT()> call; bool needsOutput; bool needsInput; };
    const Call calls[] = {
        {"update", [&] { return FMOD_System_Update(system); }, true, true},
        {"recording's wave data", [&] { return FMOD_Channel_GetWaveData(recordChannel, values.data(), 512, 0); },
         false, true},
        {"recording's spectrum",
         [&] { return FMOD_Channel_GetSpectrum(recordChannel, values.data(), 8192, 0, FMOD_DSP_FFT_WINDOW_TRIANGLE); },
         false, true},
        {"emitter's wave data", [&] { return FMOD_Channel_GetWaveData(emitter, values.data(), 512, 0); }, false, false},
        {"listener", [&] { return FMOD_System_Set3DListenerAttributes(system, 0, &here, &still, &forward, &up); },
         true, false},
        {"3D settings", [&] { return FMOD_System_Set3DSettings(system, 1, 1, 1); }, true, false},
        {"play", [&] { return FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, true, &emitter); }, true, false},
        {"place", [&] { return FMOD_Channel_Set3DAttributes(emitter, &here, &still); }, true, false},
        {"unpause", [&] { return FMOD_Channel_SetPaused(emitter, false); }, true, false},
        {"volume", [&] { return FMOD_Channel_SetVolume(emitter, 1); }, true, false},
    };
    // First the input alone is lost, then the output as well, with the input still lost; after
    // each loss every call runs in table order.
    for (const auto& [lost, outputGone] : {std::pair{audioengine::TestDevice::input, false},
                                           std::pair{audioengine::TestDevice::output, true}}) {
        audioengine::disconnectTestDevice(system, lost);
        for (const Call& c : calls) {
            // The output's error outranks the input's: update needs both, so it reports
            // FMOD_ERR_RECORD with only the input lost and FMOD_ERR_OUTPUT_DRIVERCALL once both
            // are lost; the emitter's wave data needs neither and keeps succeeding.
            const FMOD_RESULT expected = c.needsOutput && outputGone ? FMOD_ERR_OUTPUT_DRIVERCALL
                                         : c.needsInput              ? FMOD_ERR_RECORD
                                                                     : FMOD_OK;
            EXPECT_EQ(c.call(), expected) << c.name << (outputGone ? ", output and input lost" : ", input lost");
        }
    }
    // Shutting down still works.
    EXPECT_EQ(FMOD_Sound_Release(sound), FMOD_OK);
    // The recording's sound is released the same way as the file sound.
    EXPECT_EQ(FMOD_Sound_Release(recording), FMOD_OK);
    EXPECT_EQ(FMOD_System_Close(system), FMOD_OK);
}
