// The engine on OpenAL's own devices when there are none to be had, and its devices when a
// program ends without releasing it. OpenAL reads its driver list once per process, so every
// case runs in a child process that sets it first; this test program itself never calls OpenAL.
#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "support/AudioCapture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Runs `body` in a child whose OpenAL knows only the given drivers; returns what it printed.
ChildResult withDrivers(const char* drivers, void (*body)())
{
    return runInChild([&] {
        setenv("ALSOFT_DRIVERS", drivers, 1);
        unsetenv("PULSE_SERVER");
        body();
    });
}

} // namespace

TEST(RealDevices, NoOutputDeviceFailsInitAndEndsAProgramThroughErrCheck)
{
    const ChildResult r = withDrivers("nosuchdriver", [] {
        FMOD_SYSTEM* system = nullptr;
        FMOD_RESULT result = FMOD_System_Create(&system);
        ERRCHECK(result);
        result = FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr);
        std::printf("init %d\n", result);
        std::printf("release %d\n", FMOD_System_Release(system));
        FMOD_System_Create(&system);
        ERRCHECK(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr));
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "init 56\nrelease 0\nFMOD error! (56) The output device could not be initialized. \n");
}

TEST(RealDevices, NoCaptureDeviceFailsRecordStart)
{
    const ChildResult r = withDrivers("null", [] {
        FMOD_SYSTEM* system = nullptr;
        FMOD_SOUND* sound = nullptr;
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        std::printf("%d", FMOD_System_Create(&system));
        std::printf(" %d", FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr));
        std::printf(" %d", FMOD_System_CreateSound(system, nullptr, 0x44A, &info, &sound));
        std::printf(" %d", FMOD_System_RecordStart(system, sound, true));
        // Nothing records, so the channel hears silence; updates carry on.
        FMOD_CHANNEL* channel = nullptr;
        std::printf(" %d", FMOD_System_PlaySound(system, FMOD_CHANNEL_REUSE, sound, false, &channel));
        std::printf(" %d", FMOD_System_Update(system));
        std::printf(" %d", FMOD_Sound_Release(sound));
        std::printf(" %d", FMOD_System_Close(system));
        std::printf(" %d\n", FMOD_System_Release(system));
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "0 0 0 63 0 0 0 0 0\n");
}

TEST(RealDevices, TheSteadyClockMovesChannelsOnByTheTimeBetweenUpdates)
{
    // On OpenAL's silent output device, with the most voices there may be: two sounds that do
    // not loop, 200 ms and 2 s long, and updates about every 10 ms for 350 ms: the first has
    // ended, the second plays on.
    const ChildResult r = withDrivers("null", [] {
        FMOD_SYSTEM* system = nullptr;
        FMOD_System_Create(&system);
        std::printf("%d", FMOD_System_SetSoftwareChannels(system, 256));
        std::printf(" %d", FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr));
        FMOD_CHANNEL* channels[2] = {};
        for (int i = 0; i < 2; ++i) {
            FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
            info.length = i == 0 ? 2 * 8820 : 2 * 88200;
            FMOD_SOUND* sound = nullptr;
            FMOD_System_CreateSound(system, nullptr, FMOD_2D | FMOD_OPENUSER, &info, &sound);
            std::printf(" %d", FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channels[i]));
        }
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(350)) {
            FMOD_System_Update(system);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::printf(" %d", FMOD_Channel_SetPaused(channels[0], false));
        std::printf(" %d\n", FMOD_Channel_SetPaused(channels[1], false));
        FMOD_System_Release(system);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.out, "0 0 0 0 35 0\n");
}

// A program that ends through its audio failure check releases nothing, yet every device is
// closed on the way out: OpenAL Soft warns on standard error about any it finds still open
// ("alc_cleanup: 1 device not closed"). Once with OpenAL's silent output device, once with the
// test devices (the loopback output, and a recording from the synthetic microphone).
TEST(RealDevices, AnExitThroughErrCheckLeavesNoDeviceOpen)
{
    const ChildResult viaDefault = withDrivers("null", [] {
        FMOD_SYSTEM* system = nullptr;
        ERRCHECK(FMOD_System_Create(&system));
        ERRCHECK(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, nullptr));
        ERRCHECK(FMOD_ERR_FILE_NOTFOUND);
    });
    const ChildResult viaLoopback = withDrivers("null", [] {
        audioengine::TestDevices devices([](short* out, int frames, int) {
            std::fill(out, out + frames, static_cast<short>(0));
        });
        FMOD_SYSTEM* system = nullptr;
        FMOD_SOUND* sound = nullptr;
        FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
        ERRCHECK(FMOD_System_Create(&system));
        ERRCHECK(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, &devices));
        ERRCHECK(FMOD_System_CreateSound(system, nullptr, 0x44A, &info, &sound));
        ERRCHECK(FMOD_System_RecordStart(system, sound, true));
        ERRCHECK(FMOD_ERR_FILE_NOTFOUND);
    });
    for (const ChildResult* r : {&viaDefault, &viaLoopback}) {
        EXPECT_TRUE(r->exited);
        EXPECT_EQ(r->exitCode, 255);
        EXPECT_EQ(r->out, "FMOD error! (22) File not found. \n");
        EXPECT_EQ(r->err, "");
    }
}
