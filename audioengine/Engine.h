// The engine behind the plain-function interface: systems, sounds, channels, the voices that
// really mix channels, the recorder and the handle registry. Internal to audioengine/.
#ifndef AUDIOENGINE_ENGINE_H
#define AUDIOENGINE_ENGINE_H

#include "audioengine/AudioEngine.h"
#include "audioengine/Devices.h"
#include "audioengine/Spectrum.h"
#include "audioengine/TestDevices.h"

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {

struct System;
struct Channel;

// Frames of the history ring of a channel playing a recording: enough for the largest spectrum
// (2 x 8192 samples), which is longer than a recording's sound may be.
constexpr int historyFrames = 16384;
// Output voices stream their channel's samples in buffers of this many frames, at most this
// many queued at once: at 44.1 kHz at least 0.93 s ahead of what is mixed after an update. A
// program's frame on a busy machine can take some hundreds of ms, and the voices must not run
// dry before the next update.
constexpr int voiceBufferFrames = 8192;
constexpr int voiceBufferCount = 6;
// A voice fades in over this long when a channel gains it; one that a channel loses is turned
// down by OpenAL over one mixing period before it stops.
constexpr double voiceFadeSeconds = 0.005;
// Largest number of channels a system may be initialised with.
constexpr int maxChannelLimit = 4096;

struct Sound
{
    FMOD_SOUND* handle = nullptr;
    System* system = nullptr;
    std::vector<float> data;  // interleaved frames, samples in [-1, 1]
    int channels = 1;
    int rate = 44100;
    long frames = 0;
    bool is3D = false;
    bool loop = false;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
};

struct Channel
{
    FMOD_CHANNEL* handle = nullptr;  // null while the slot is free
    System* system = nullptr;
    Sound* sound = nullptr;
    bool paused = false;
    float volume = 1.0f;
    FMOD_VECTOR position{0, 0, 0};
    FMOD_VECTOR velocity{0, 0, 0};
    double cursor = 0;              // play position in frames of the sound
    long pass = 0;                  // how often the cursor went round a looping sound
    long played = 0;                // frames the cursor has passed over, at most historyFrames
    // In the update that first moves the channel, the frame it started from (else -1): it is
    // heard from there, not from where that update's time took its cursor.
    long startFrame = -1;
    // Only while the channel plays a recording, whose sound is shorter than a spectrum needs:
    // the latest recorded frames, interleaved, historyFrames long.
    std::vector<float> history;
    int historyWrite = 0;           // next frame to write in the ring
    // Output side. The frames a voice plays are counted over the passes: frame f of pass p is
    // p x the sound's frames + f (startFrame and feedFrame too), so that a voice knows where in
    // what it holds the pass the channel plays ends.
    int voice = -1;                 // index of the voice mixing this channel, -1 when virtual
    long feedFrame = 0;             // next frame to queue on the voice
    long pendingFeed = 0;           // recorded frames captured but not queued yet
    float audibility = 0;
    bool selected = false;          // among the most audible at this update
    int slot = 0;

    bool active() const { return handle != nullptr; }
};

// One buffer on a voice's queue: which, its first frame (counted as Channel::feedFrame) and how
// many frames it holds.
struct QueuedBuffer
{
    ALuint buffer = 0;
    long from = 0;
    long count = 0;
};

struct Voice
{
    ALuint source = 0;
    ALuint buffers[voiceBufferCount] = {};
    ALuint freeBuffers[voiceBufferCount] = {};
    int freeCount = 0;
    QueuedBuffer queue[voiceBufferCount];  // the buffers on the source's queue, oldest first
    int queued = 0;
    Channel* owner = nullptr;
    long fadeFrom = 0;              // the first frame it plays, where its fade-in begins
    // Its channel's sound stopped looping: what it holds from this frame on (the loop's start
    // again) was made silent, else -1.
    long silentFrom = -1;
    // A voice its channel lost: turned down and left to OpenAL's mixer until it has mixed twice
    // (the second time is wholly at the new gain), then stopped.
    bool fading = false;
    // Its channel's sound ended: it plays out what it holds, up to that end (silence after).
    bool draining = false;
    ALint fadeOffset = 0;
    int fadeMixes = 0;
};

struct Recorder
{
    std::unique_ptr<CaptureDevice> device;
    Sound* sound = nullptr;
    bool loop = false;
    long recordFrame = 0;
    std::vector<short> scratch;
    long scratchFrames = 0;
};

struct System
{
    FMOD_SYSTEM* handle = nullptr;
    bool initialised = false;
    int softwareChannels = 32;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPosition{0, 0, 0}, listenerVelocity{0, 0, 0};
    FMOD_VECTOR listenerForward{0, 0, 1}, listenerUp{0, 1, 0};

    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<std::unique_ptr<Channel>> slots;  // maxchannels slots, filled on first use
    std::vector<Voice> voices;
    std::vector<Channel*> ranking;                // scratch of update(), reserved at init
    std::vector<float> feedScratch;               // one voice buffer of samples
    std::unique_ptr<OutputDevice> output;
    Recorder recorder;
    Spectrum spectrum;

    // Devices chosen at init: the default OpenAL ones and the steady clock, or the test devices
    // with a manual clock (pendingSeconds, moved on by advanceClock).
    bool testDevices = false;
    MicrophoneFn testMicrophone;
    double pendingSeconds = 0;
    std::chrono::steady_clock::time_point lastUpdate;
};

// ---- handle registry: handles are ids that are never reused, so stale ones are recognised
FMOD_SYSTEM* registerSystem(System* s);
FMOD_SOUND* registerSound(Sound* s);
FMOD_CHANNEL* registerChannel(Channel* c);
void unregister(const void* handle);
System* findSystem(FMOD_SYSTEM* h);
Sound* findSound(FMOD_SOUND* h);
Channel* findChannel(FMOD_CHANNEL* h);

// ---- sounds (Sound.cpp)
FMOD_RESULT loadSoundFile(const char* path, bool is3D, Sound& out);
FMOD_RESULT makeUserSound(const FMOD_CREATESOUNDEXINFO* info, bool is3D, Sound& out);
void mixDownToMono(Sound& sound);

// ---- the system's work (System.cpp)
FMOD_RESULT initSystem(System& s, int maxChannels);
void closeSystem(System& s);
FMOD_RESULT updateSystem(System& s);
// Stops the channel; `ended`: its sound came to its end, so its voice may play out what it holds.
void stopChannel(Channel& c, bool ended = false);
// Starts `sound` on `reuse` when it is one of this system's channels (playing or not: it starts
// afresh and keeps its handle), otherwise on the first channel not playing; writes the channel's
// handle to `handle` when given. FMOD_ERR_CHANNEL_ALLOC when every channel plays.
FMOD_RESULT playSound(System& s, Sound& sound, Channel* reuse, bool paused, FMOD_CHANNEL** handle);
void resyncRecordedChannel(System& s, Channel& c);
// After the sound's loop mode changed: the voices of the channels playing it hold no more than
// the pass each plays once it stops looping, and go on round the loop again once it loops.
void loopModeChanged(System& s, Sound& sound);
// Ends the sound's recording and every channel playing it, and frees it; its handle becomes stale.
void releaseSound(System& s, Sound& sound);
FMOD_RESULT startRecording(System& s, Sound& sound, bool loop);
void stopRecording(System& s);
long recordDelay(long soundFrames);
// The channel's latest `frames` frames of one sound channel, oldest first, up to its position (a
// recording's: up to the record position); frames before its start read 0.
void readWave(const Channel& c, int channel, float* out, int frames);
// FMOD_OK, or the error of a lost device: FMOD_ERR_OUTPUT_DRIVERCALL for the output,
// FMOD_ERR_RECORD for the recording's input.
FMOD_RESULT outputState(const System& s);
FMOD_RESULT inputState(const System& s);
int mixedChannels(const System& s);

// ---- test devices (TestDevices.cpp)
// The test devices that FMOD_System_Init's extradriverdata names: null for none, or the struct
// it points to; false when it points to anything else.
bool readTestDevices(const void* extradriverdata, const TestDevices** devices);
std::unique_ptr<OutputDevice> openTestOutput(int sources);
std::unique_ptr<CaptureDevice> openTestCapture(const MicrophoneFn& mic, int rate, int channels);

} // namespace audioengine

#endif
