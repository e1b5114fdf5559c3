// The plain-function interface: checks every argument, then hands the work to the engine.
#include "audioengine/Engine.h"

#include <cmath>
#include <new>
#include <stdexcept>

using namespace audioengine;

// Six 4-byte fields and 17 reserved ints make 92 bytes; the build fails if a layout change would
// stop the struct matching the size callers put in cbsize.
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 92, "the capture info is 92 bytes");
// The int underlying type in C++ and the 65536 enumerator keep the result 32 bits wide; the check
// fails the build otherwise.
static_assert(sizeof(FMOD_RESULT) == 4, "results are 32 bits wide");

namespace {

// Runs one call; running out of memory anywhere inside reports FMOD_ERR_MEMORY.
template <typename Body>
FMOD_RESULT guarded(Body body)
{
    // Only the two memory exceptions become a result code; any other exception passes through to
    // the caller.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return FMOD_ERR_MEMORY;
    } catch (const std::length_error&) {
        return FMOD_ERR_MEMORY;
    }
}

// A NaN or an infinity in any one component makes the whole vector unusable.
bool finite(const FMOD_VECTOR& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A velocity with a non-finite component (two frames in the same millisecond) counts as at rest.
FMOD_VECTOR saneVelocity(const FMOD_VECTOR& v)
{
    return finite(v) ? v : FMOD_VECTOR{0, 0, 0};
}

bool usableDirection(const FMOD_VECTOR& v)
{
    // The zero vector gives no direction and is refused, but any non-zero finite one passes,
    // however small: {0, 0, 1e-30} is accepted.
    return finite(v) && (v.x != 0 || v.y != 0 || v.z != 0);
}

// An initialised system and one of its own sounds, for the calls that take both.
FMOD_RESULT findSystemAndSound(FMOD_SYSTEM* system, FMOD_SOUND* sound, System** s, Sound** snd)
{
    *s = findSystem(system);
    // Checks run in this order: an unknown system, then an uninitialised one, then an unknown
    // sound.
    if (!*s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!(*s)->initialised)
        return FMOD_ERR_UNINITIALIZED;
    *snd = findSound(sound);
    if (!*snd)
        return FMOD_ERR_INVALID_HANDLE;
    // A real sound that belongs to another system gives INVALID_PARAM, not INVALID_HANDLE.
    return (*snd)->system == *s ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

// A channel that plays the recording reads what the input device delivers: nothing more once
// the device is gone.
FMOD_RESULT recordingInputState(const Channel& c)
{
    // Any other channel reports FMOD_OK here, whatever state the input device is in.
    return c.sound == c.system->recorder.sound ? inputState(*c.system) : FMOD_OK;
}

} // namespace

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    // Exceptions from make_unique or registerSystem come back as FMOD_ERR_MEMORY, and *system is
    // written only after both succeed.
    return guarded([&] {
        // The unique_ptr frees the system if registerSystem throws; ownership moves to the handle
        // only after registration.
        auto s = std::make_unique<System>();
        s->handle = registerSystem(s.get());
        *system = s.release()->handle;
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    // The devices are closed before any handle is dropped.
    closeSystem(*s);
    // Each sound's handle is unregistered here because the system owns its sounds through
    // s->sounds, and deleting the system destroys them.
    for (auto& sound : s->sounds)
        unregister(sound->handle);
    unregister(s->handle);
    delete s;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSoftwareChannels(FMOD_SYSTEM* system, int numsoftwarechannels)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialised)
        return FMOD_ERR_INITIALIZED;
    // 0 is allowed; the upper bound is 256.
    if (numsoftwarechannels < 0 || numsoftwarechannels > 256)
        return FMOD_ERR_INVALID_PARAM;
    s->softwareChannels = numsoftwarechannels;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS flags,
                             void* extradriverdata)
{
    (void)flags;
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (s->initialised)
        return FMOD_ERR_INITIALIZED;
    const TestDevices* devices = nullptr;
    // readTestDevices sets devices to null for the default devices; any pointer it refuses gives
    // INVALID_PARAM before the system is touched.
    if (maxchannels < 1 || maxchannels > maxChannelLimit || !readTestDevices(extradriverdata, &devices))
        return FMOD_ERR_INVALID_PARAM;
    return guarded([&] {
        // Both fields are set on every Init, so a system closed and initialised again with null
        // drops any test devices it had before.
        s->testDevices = devices != nullptr;
        s->testMicrophone = devices ? devices->microphone : MicrophoneFn();
        return initSystem(*s, maxchannels);
    });
}

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    // Unlike Update, Close needs no initialised system; closeSystem is called either way.
    closeSystem(*s);
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!s->initialised)
        return FMOD_ERR_UNINITIALIZED;
    return updateSystem(*s);
}

FMOD_RESULT FMOD_System_Set3DSettings(FMOD_SYSTEM* system, float dopplerscale,
                                      float distancefactor, float rolloffscale)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    // isfinite also rejects NaN. A distancefactor of 0 is refused, while a dopplerscale or
    // rolloffscale of 0 is allowed.
    if (!std::isfinite(dopplerscale) || !std::isfinite(distancefactor) ||
        !std::isfinite(rolloffscale) || dopplerscale < 0 || distancefactor <= 0 || rolloffscale < 0)
        return FMOD_ERR_INVALID_PARAM;
    // A lost output device returns before any field changes, so the old settings stay.
    if (FMOD_RESULT lost = outputState(*s))
        return lost;
    s->dopplerScale = dopplerscale;
    s->distanceFactor = distancefactor;
    s->rolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_Set3DListenerAttributes(FMOD_SYSTEM* system, int listener,
                                                const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                                const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    // Null leaves a value as it was; nothing changes when any given vector is unusable.
    if ((pos && !finite(*pos)) || (forward && !usableDirection(*forward)) ||
        (up && !usableDirection(*up)))
        return FMOD_ERR_INVALID_VECTOR;
    if (FMOD_RESULT lost = outputState(*s))
        return lost;
    if (pos)
        s->listenerPosition = *pos;
    // The velocity is never refused: saneVelocity replaces a non-finite one with zero.
    if (vel)
        s->listenerVelocity = saneVelocity(*vel);
    if (forward)
        s->listenerForward = *forward;
    if (up)
        s->listenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name_or_data, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* exinfo, FMOD_SOUND** sound)
{
    System* s = findSystem(system);
    if (!s)
        return FMOD_ERR_INVALID_HANDLE;
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    if (!s->initialised)
        return FMOD_ERR_UNINITIALIZED;
    // Neither flag set is allowed; the sound is then 2D.
    if ((mode & FMOD_2D) && (mode & FMOD_3D))
        return FMOD_ERR_INVALID_PARAM;
    return guarded([&] {
        auto created = std::make_unique<Sound>();
        const bool is3D = (mode & FMOD_3D) != 0;
        FMOD_RESULT result;
        // With FMOD_OPENUSER, exinfo describes the sound and name_or_data is not read, so it may
        // be null.
        if (mode & FMOD_OPENUSER)
            result = makeUserSound(exinfo, is3D, *created);
        else if (!name_or_data)
            result = FMOD_ERR_INVALID_PARAM;
        else
            result = loadSoundFile(name_or_data, is3D, *created);
        if (result != FMOD_OK)
            return result;
        // Only FMOD_LOOP_NORMAL makes the sound loop; FMOD_LOOP_OFF and no loop flag both leave it
        // playing once.
        created->loop = (mode & FMOD_LOOP_NORMAL) != 0;
        created->system = s;
        // Reserving before registering means push_back can no longer throw once the handle is
        // registered and written to *sound. Without it, a failing push_back would destroy the
        // Sound while its handle stayed registered.
        s->sounds.reserve(s->sounds.size() + 1);
        created->handle = registerSound(created.get());
        *sound = created->handle;
        s->sounds.push_back(std::move(created));
        return FMOD_OK;
    });
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX channelid,
                                  FMOD_SOUND* sound, FMOD_BOOL paused, FMOD_CHANNEL** channel)
{
    System* s = nullptr;
    Sound* snd = nullptr;
    if (FMOD_RESULT wrong = findSystemAndSound(system, sound, &s, &snd))
        return wrong;
    // Numbered channel indices are refused; only the two special values are accepted.
    if (channelid != FMOD_CHANNEL_FREE && channelid != FMOD_CHANNEL_REUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT lost = outputState(*s))
        return lost;
    // With FMOD_CHANNEL_REUSE, a null channel pointer or a handle that names no channel leaves
    // reuse null, and a free channel is taken as with FMOD_CHANNEL_FREE.
    Channel* reuse = channelid == FMOD_CHANNEL_REUSE && channel ? findChannel(*channel) : nullptr;
    return guarded([&] { return playSound(*s, *snd, reuse, paused != 0, channel); });
}

FMOD_RESULT FMOD_System_RecordStart(FMOD_SYSTEM* system, FMOD_SOUND* sound, FMOD_BOOL loop)
{
    System* s = nullptr;
    Sound* snd = nullptr;
    if (FMOD_RESULT wrong = findSystemAndSound(system, sound, &s, &snd))
        return wrong;
    return guarded([&] { return startRecording(*s, *snd, loop != 0); });
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound)
{
    Sound* snd = findSound(sound);
    if (!snd)
        return FMOD_ERR_INVALID_HANDLE;
    // The system is reached through the sound itself, so release does not check whether that
    // system is initialised.
    releaseSound(*snd->system, *snd);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, FMOD_MODE mode)
{
    Sound* snd = findSound(sound);
    if (!snd)
        return FMOD_ERR_INVALID_HANDLE;
    // One flag of each pair, or none, is accepted; FMOD_DEFAULT (0) passes and changes nothing.
    if (((mode & FMOD_2D) && (mode & FMOD_3D)) || ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL)))
        return FMOD_ERR_INVALID_PARAM;
    // Only the loop and 2D/3D choices the mode names change; channels playing the sound go on. A
    // change refused changes nothing.
    System& s = *snd->system;
    // Only a sound of several channels made 3D needs a mix-down; a mono sound skips this block.
    if ((mode & FMOD_3D) && snd->channels > 1) {
        // The sound counts as playing if it is the recording's target or any active channel slot
        // plays it.
        bool playing = s.recorder.sound == snd;
        for (auto& slot : s.slots)
            playing = playing || (slot && slot->active() && slot->sound == snd);
        if (playing)
            return FMOD_ERR_BADCOMMAND;  // its channels read and feed it per source channel
        // The mix-down runs before is3D is set, so a failed mix-down returns with the sound
        // unchanged.
        const FMOD_RESULT mixed = guarded([&] {
            mixDownToMono(*snd);
            return FMOD_OK;
        });
        if (mixed != FMOD_OK)
            return mixed;
    }
    if (mode & FMOD_3D)
        snd->is3D = true;
    if (mode & FMOD_2D)
        snd->is3D = false;
    // With neither loop flag, as in a mode of FMOD_3D (0x10) alone, the sound keeps its current
    // looping.
    const bool loop = (mode & FMOD_LOOP_NORMAL) ? true : (mode & FMOD_LOOP_OFF) ? false : snd->loop;
    if (loop != snd->loop) {
        snd->loop = loop;
        // An uninitialised system has no playing channels to tell, so only the flag changes.
        if (s.initialised)
            loopModeChanged(s, *snd);
    }
    return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_Set3DMinMaxDistance(FMOD_SOUND* sound, float min, float max)
{
    Sound* snd = findSound(sound);
    if (!snd)
        return FMOD_ERR_INVALID_HANDLE;
    // min must be above 0 and max at least min: min 1 with max 1 is accepted, min 0 is not.
    if (!std::isfinite(min) || !std::isfinite(max) || min <= 0 || max < min)
        return FMOD_ERR_INVALID_PARAM;
    snd->minDistance = min;
    snd->maxDistance = max;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused)
{
    Channel* c = findChannel(channel);
    if (!c)
        return FMOD_ERR_INVALID_HANDLE;
    if (FMOD_RESULT lost = outputState(*c->system))
        return lost;
    // resume is computed before c->paused is overwritten, and is true only for a paused channel
    // being unpaused.
    const bool resume = c->paused && !paused;
    // Any non-zero FMOD_BOOL means paused.
    c->paused = paused != 0;
    // A recording plays a fixed delay behind the record position, also after a pause. A channel
    // that still has its voice has seen no update while paused: it is in step already, and its
    // voice holds the frames up to the record position.
    if (resume && c->voice < 0 && c->sound == c->system->recorder.sound)
        resyncRecordedChannel(*c->system, *c);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume)
{
    Channel* c = findChannel(channel);
    if (!c)
        return FMOD_ERR_INVALID_HANDLE;
    // Only NaN is refused; infinities are clamped below, +inf to 1 and -inf to 0.
    if (std::isnan(volume))
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT lost = outputState(*c->system))
        return lost;
    // For example, 1.5 becomes 1 and -0.2 becomes 0.
    c->volume = volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Set3DAttributes(FMOD_CHANNEL* channel, const FMOD_VECTOR* pos,
                                         const FMOD_VECTOR* vel)
{
    Channel* c = findChannel(channel);
    if (!c)
        return FMOD_ERR_INVALID_HANDLE;
    // A 2D channel gives NEEDS3D even when the vectors are also bad.
    if (!c->sound->is3D)
        return FMOD_ERR_NEEDS3D;
    if (pos && !finite(*pos))
        return FMOD_ERR_INVALID_VECTOR;
    if (FMOD_RESULT lost = outputState(*c->system))
        return lost;
    if (pos)
        c->position = *pos;
    if (vel)
        c->velocity = saneVelocity(*vel);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wavearray, int numvalues,
                                     int channeloffset)
{
    Channel* c = findChannel(channel);
    if (!c)
        return FMOD_ERR_INVALID_HANDLE;
    // channeloffset must name one of the sound's own channels, for example 0 or 1 for a stereo
    // sound.
    if (!wavearray || numvalues < 1 || numvalues > historyFrames || channeloffset < 0 ||
        channeloffset >= c->sound->channels)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT lost = recordingInputState(*c))
        return lost;
    readWave(*c, channeloffset, wavearray, numvalues);
    return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrumarray, int numvalues,
                                     int channeloffset, FMOD_DSP_FFT_WINDOW windowtype)
{
    Channel* c = findChannel(channel);
    if (!c)
        return FMOD_ERR_INVALID_HANDLE;
    if (!spectrumarray || !Spectrum::validSize(numvalues) || channeloffset < 0 ||
        channeloffset >= c->sound->channels || windowtype < FMOD_DSP_FFT_WINDOW_RECT ||
        windowtype >= FMOD_DSP_FFT_WINDOW_MAX)
        return FMOD_ERR_INVALID_PARAM;
    if (FMOD_RESULT lost = recordingInputState(*c))
        return lost;
    Spectrum& spectrum = c->system->spectrum;
    // The input buffer belongs to the system's shared Spectrum and is reused by every channel.
    // numvalues 1024 reads 2048 samples and gives 1024 magnitudes.
    readWave(*c, channeloffset, spectrum.input(), 2 * numvalues);
    spectrum.compute(numvalues, windowtype, spectrumarray);
    return FMOD_OK;
}
