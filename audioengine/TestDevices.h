// Devices for tests: an offline output device and a synthetic microphone. Programs never use
// these; they always get the default OpenAL output and capture devices.
#ifndef AUDIOENGINE_TESTDEVICES_H
#define AUDIOENGINE_TESTDEVICES_H

#include "audioengine/AudioEngine.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace audioengine {

// A synthetic microphone: fills `out` with `frames` mono 16-bit samples at `rate` Hz.
using MicrophoneFn = std::function<void(short* out, int frames, int rate)>;

// The test devices, chosen by passing a pointer to this as FMOD_System_Init's extradriverdata:
// OpenAL Soft's loopback device for output (rendered only when asked, at testOutputRate Hz),
// `microphone` for capture (an empty function: no capture device at all), and a manual clock that
// moves only with advanceClock. Init copies what it needs: the struct may go once Init returns.
// A null extradriverdata keeps the default OpenAL devices and the steady clock.
struct TestDevices
{
    TestDevices() = default;
    explicit TestDevices(MicrophoneFn mic) : microphone(std::move(mic)) {}

    // Init takes extradriverdata for this struct only when it starts with these two values, so
    // that a pointer to anything else is refused rather than read as one.
    std::uint32_t tag = tagValue;
    std::uint32_t size = sizeof(TestDevices);
    MicrophoneFn microphone;

    static constexpr std::uint32_t tagValue = 0x54455354;  // "TEST"
};

// Sample rate of the loopback output device.
constexpr int testOutputRate = 44100;

// Moves the manual clock of `system` on by `ms`: the next FMOD_System_Update captures that much
// microphone signal and advances every channel by that time.
void advanceClock(FMOD_SYSTEM* system, double ms);

// Renders `frames` interleaved stereo float frames of the current mix from the loopback device.
void renderOutput(FMOD_SYSTEM* system, float* out, int frames);

// Which device of a system a test takes away.
enum class TestDevice { output, input };
// Makes the device behave from now on as if it had gone away (its audio server died): it reports
// itself disconnected, and the input delivers no more samples.
void disconnectTestDevice(FMOD_SYSTEM* system, TestDevice device);

// How many channels are mixed on output voices right now (the rest are virtual).
int mixedChannelCount(FMOD_SYSTEM* system);

// What one playing channel of a system does, for tests that have no handle of it.
struct ChannelState
{
    FMOD_SOUND* sound;     // the sound it plays
    bool paused;
    FMOD_VECTOR position;  // where it is heard from
    bool mixed;            // on an output voice right now (else virtual)
};
// Every playing channel of `system`, in the order of the engine's channel numbers.
std::vector<ChannelState> playingChannels(FMOD_SYSTEM* system);

} // namespace audioengine

#endif
