// The system's work: devices at init, the clock, the recorder, channels and what they read, and
// the voices that really mix the most audible channels.
#include "audioengine/Engine.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace audioengine {

namespace {

// ---- history

// Appends `count` frames of the recording's sound, starting at frame `from`, to the channel's
// history ring. Frame numbers wrap around the sound's end.
void appendHistory(Channel& c, long from, long count)
{
    if (count <= 0)
        return;
    const Sound& sound = *c.sound;
    if (count > historyFrames) {
        from += count - historyFrames;
        count = historyFrames;
    }
    long frame = from % sound.frames;
    const int channels = sound.channels;
    const float* data = sound.data.data();
    float* ring = c.history.data();
    int write = c.historyWrite;
    for (long i = 0; i < count; ++i) {
        const float* src = data + frame * channels;
        float* dst = ring + static_cast<long>(write) * channels;
        for (int ch = 0; ch < channels; ++ch)
            dst[ch] = src[ch];
        if (++frame == sound.frames)
            frame = 0;
        if (++write == historyFrames)
            write = 0;
    }
    c.historyWrite = write;
}

// ---- voices

// Stops the voice at once and gives its buffers back.
void stopVoice(System& s, Voice& v)
{
    s.output->makeCurrent();
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // a stopped source lets go of every queued buffer
    for (int i = 0; i < voiceBufferCount; ++i)
        v.freeBuffers[i] = v.buffers[i];
    v.freeCount = voiceBufferCount;
    v.queued = 0;
    v.owner = nullptr;
    v.fading = false;
    v.draining = false;
    v.silentFrom = -1;
}

enum class Release { fade, drain };

// Takes the voice from its channel. A fading voice is turned down now (OpenAL ramps the gain
// over its next mixing period) and stopped once it has mixed at that gain; a draining one plays
// out the end of its sound. Either way the channel is virtual from now on.
void releaseVoice(System& s, Channel& c, Release how = Release::fade)
{
    if (c.voice < 0)
        return;
    Voice& v = s.voices[c.voice];
    v.owner = nullptr;
    c.voice = -1;
    s.output->makeCurrent();
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        stopVoice(s, v);
        return;
    }
    if (how == Release::drain) {
        v.draining = true;
        return;
    }
    alSourcef(v.source, AL_GAIN, 0.0f);
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &v.fadeOffset);
    v.fading = true;
    v.fadeMixes = 0;
}

// Stops the voices that have faded out or played out.
void tendReleasedVoices(System& s)
{
    for (Voice& v : s.voices) {
        if (!v.fading && !v.draining)
            continue;
        ALint state = 0, offset = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            stopVoice(s, v);
            continue;
        }
        if (!v.fading)
            continue;
        // Its queue is not touched while it fades, so the offset only grows as OpenAL mixes it.
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        if (offset != v.fadeOffset) {
            v.fadeOffset = offset;
            if (++v.fadeMixes >= 2)
                stopVoice(s, v);
        }
    }
}

// A voice for a channel that gains one: a free one, else the one released longest ago.
Voice& freeVoice(System& s)
{
    Voice* released = nullptr;
    for (Voice& v : s.voices) {
        if (!v.owner && !v.fading && !v.draining)
            return v;
        if (!v.owner && (!released || v.fadeMixes > released->fadeMixes))
            released = &v;
    }
    stopVoice(s, *released);
    return *released;
}

float distanceGain(const System& s, const Channel& c)
{
    const Sound& sound = *c.sound;
    if (!sound.is3D)
        return 1.0f;
    const float dx = c.position.x - s.listenerPosition.x;
    const float dy = c.position.y - s.listenerPosition.y;
    const float dz = c.position.z - s.listenerPosition.z;
    const float minD = sound.minDistance;
    const float d = std::clamp(std::sqrt(dx * dx + dy * dy + dz * dz), minD, sound.maxDistance);
    return minD / (minD + s.rolloffScale * (d - minD));
}

// The engine's coordinates are left-handed (+z forward); OpenAL's are right-handed (-z forward).
void setVector(ALuint source, ALenum param, const FMOD_VECTOR& v)
{
    alSource3f(source, param, v.x, v.y, -v.z);
}

void applySourceState(const System& s, const Channel& c, const Voice& v)
{
    const Sound& sound = *c.sound;
    alSourcef(v.source, AL_GAIN, c.volume);
    if (sound.is3D) {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        setVector(v.source, AL_POSITION, c.position);
        setVector(v.source, AL_VELOCITY, c.velocity);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, sound.minDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, sound.maxDistance);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, s.rolloffScale);
    } else {
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSource3f(v.source, AL_VELOCITY, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
    }
}

long fadeInFrames(const Sound& sound)
{
    return std::max(1L, std::lround(voiceFadeSeconds * sound.rate));
}

// A voice plays a sound of more than one channel as its first two, left and right.
int voiceChannels(const Sound& sound)
{
    return sound.channels == 1 ? 1 : 2;
}

ALenum voiceFormat(const Sound& sound)
{
    return voiceChannels(sound) == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
}

// The voice's samples of `count` frames from `from` (frames counted over the passes, so wrapping
// at the sound's end), faded in over its first frames, into the system's scratch.
void voiceSamples(System& s, const Voice& v, const Sound& sound, long from, long count)
{
    const int outChannels = voiceChannels(sound);
    float* dst = s.feedScratch.data();
    long frame = from % sound.frames;
    if (frame < 0)
        frame += sound.frames;  // a recording's voice starts a little behind its first pass
    const long fadeFrames = fadeInFrames(sound);
    for (long i = 0; i < count; ++i) {
        const float* src = sound.data.data() + frame * sound.channels;
        const long intoFade = from + i - v.fadeFrom;
        const float gain = intoFade < fadeFrames ? static_cast<float>(intoFade) / static_cast<float>(fadeFrames)
                                                 : 1.0f;
        for (int ch = 0; ch < outChannels; ++ch)
            *dst++ = src[ch] * gain;
        if (++frame == sound.frames)
            frame = 0;
    }
}

// Queues `count` frames of the sound from `from` in one buffer.
void queueFrames(System& s, Voice& v, const Sound& sound, long from, long count)
{
    voiceSamples(s, v, sound, from, count);
    const ALuint buffer = v.freeBuffers[--v.freeCount];
    alBufferData(buffer, voiceFormat(sound), s.feedScratch.data(),
                 static_cast<ALsizei>(count * voiceChannels(sound) * sizeof(float)), sound.rate);
    alSourceQueueBuffers(v.source, 1, &buffer);
    v.queue[v.queued++] = QueuedBuffer{buffer, from, count};
}

// Rewrites the frames the voice holds from `from` on, in the buffers it has queued: silent, or
// again what it queued there. OpenAL mixes ahead of what is heard by the output's own latency, so
// everything it has not mixed yet is heard as written now. (OpenAL Soft 1.19 exports
// alBufferSubDataSOFT, though its extension string does not list AL_SOFT_buffer_sub_data.)
void rewriteFrom(System& s, Voice& v, const Sound& sound, long from, bool silent)
{
    const long frameBytes = voiceChannels(sound) * static_cast<long>(sizeof(float));
    for (int i = 0; i < v.queued; ++i) {
        const QueuedBuffer& q = v.queue[i];
        const long start = std::max(from, q.from);
        const long count = q.from + q.count - start;
        if (count <= 0)
            continue;
        if (silent)
            std::fill(s.feedScratch.begin(), s.feedScratch.begin() + count * voiceChannels(sound), 0.0f);
        else
            voiceSamples(s, v, sound, start, count);
        alBufferSubDataSOFT(q.buffer, voiceFormat(sound), s.feedScratch.data(),
                            static_cast<ALsizei>((start - q.from) * frameBytes),
                            static_cast<ALsizei>(count * frameBytes));
    }
}

long position(const Channel& c)
{
    return c.pass * c.sound->frames + static_cast<long>(c.cursor);
}

void feedVoice(System& s, Channel& c, Voice& v)
{
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed > 0) {
        alSourceUnqueueBuffers(v.source, processed, v.freeBuffers + v.freeCount);
        v.freeCount += processed;
        v.queued -= processed;
        std::copy(v.queue + processed, v.queue + processed + v.queued, v.queue);
    }
    const Sound& sound = *c.sound;
    if (&sound == s.recorder.sound) {
        // A recorded sound is queued as it is captured, never ahead of the record position.
        const long limit = sound.frames - recordDelay(sound.frames);
        if (c.pendingFeed > limit) {
            c.feedFrame += c.pendingFeed - limit;
            c.pendingFeed = limit;
        }
        while (c.pendingFeed > 0 && v.freeCount > 0) {
            const long count = std::min<long>(c.pendingFeed, voiceBufferFrames);
            queueFrames(s, v, sound, c.feedFrame, count);
            c.feedFrame += count;
            c.pendingFeed -= count;
        }
    } else {
        // A sound that does not loop (any more) is queued up to the end of the pass it plays.
        const long end = sound.loop ? std::numeric_limits<long>::max() : (c.pass + 1) * sound.frames;
        while (v.freeCount > 0 && c.feedFrame < end) {
            const long count = std::min<long>(voiceBufferFrames, end - c.feedFrame);
            queueFrames(s, v, sound, c.feedFrame, count);
            c.feedFrame += count;
        }
    }
    ALint state = 0, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(v.source);  // starts it, or restarts it after it ran dry
}

bool moreAudible(const Channel* a, const Channel* b)
{
    if (a->audibility != b->audibility)
        return a->audibility > b->audibility;
    // On a tie keep what is mixed already, then the lower slot: no flapping between updates.
    if ((a->voice >= 0) != (b->voice >= 0))
        return a->voice >= 0;
    return a->slot < b->slot;
}

void mixMostAudible(System& s)
{
    s.ranking.clear();
    for (auto& slot : s.slots) {
        Channel* c = slot.get();
        if (!c || !c->active())
            continue;
        c->selected = false;
        c->audibility = c->paused ? 0.0f : c->volume * distanceGain(s, *c);
        if (c->audibility > 0)
            s.ranking.push_back(c);
    }
    const size_t n = std::min(s.ranking.size(), static_cast<size_t>(s.softwareChannels));
    if (s.ranking.size() > n)
        std::nth_element(s.ranking.begin(), s.ranking.begin() + static_cast<long>(n), s.ranking.end(),
                         moreAudible);
    for (size_t i = 0; i < n; ++i)
        s.ranking[i]->selected = true;

    for (Voice& v : s.voices)
        if (v.owner && !v.owner->selected)
            releaseVoice(s, *v.owner);
    tendReleasedVoices(s);
    for (size_t i = 0; i < n; ++i) {
        Channel& c = *s.ranking[i];
        if (c.voice < 0) {
            Voice& v = freeVoice(s);
            v.owner = &c;
            c.voice = static_cast<int>(&v - s.voices.data());
            // A channel that becomes audible goes on from where its cursor stands, or, just
            // started, from its start. A recording's voice starts a fixed delay behind the record
            // position: those frames are queued at once and cushion the output against frames
            // and device periods that do not line up.
            c.feedFrame = c.startFrame >= 0 ? c.startFrame : position(c);
            c.pendingFeed = 0;
            if (c.sound == s.recorder.sound) {
                c.pendingFeed = recordDelay(c.sound->frames);
                c.feedFrame -= c.pendingFeed;
            }
            v.fadeFrom = c.feedFrame;
        }
        Voice& v = s.voices[c.voice];
        applySourceState(s, c, v);
        feedVoice(s, c, v);
    }
}

void applyListener(const System& s)
{
    const FMOD_VECTOR& p = s.listenerPosition;
    const FMOD_VECTOR& v = s.listenerVelocity;
    const FMOD_VECTOR& f = s.listenerForward;
    const FMOD_VECTOR& u = s.listenerUp;
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, -v.z);
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(s.dopplerScale);
    alSpeedOfSound(340.0f * s.distanceFactor);
}

// ---- recording

// The channel reads the frames just recorded: its position is the record position.
void advanceRecorded(Channel& c, long frames, bool loop)
{
    const long length = c.sound->frames;
    appendHistory(c, static_cast<long>(c.cursor), frames);
    const long cursor = static_cast<long>(c.cursor) + frames;
    // Filled once, it stays at the end: the clock then ends it, or plays the sound on if it loops.
    if (loop)
        c.pass += cursor / length;
    c.cursor = static_cast<double>(loop ? cursor % length : std::min(cursor, length));
    c.played = std::min<long>(c.played + frames, historyFrames);
    if (c.voice >= 0)
        c.pendingFeed += frames;
}

void pumpRecorder(System& s, double elapsed)
{
    Recorder& r = s.recorder;
    r.device->advance(elapsed);
    Sound& sound = *r.sound;
    const long length = sound.frames;
    const int channels = sound.channels;
    for (;;) {
        long want = r.scratchFrames;
        if (!r.loop)
            want = std::min(want, length - r.recordFrame);
        if (want <= 0)
            break;
        const long got = std::min(r.device->read(r.scratch.data(), want), want);
        if (got <= 0)
            return;
        // Written in at most length - delay frames at a time, so every channel playing the
        // sound reads each captured frame before it is overwritten.
        for (long i = 0; i < got; ++i) {
            const long frame = (r.recordFrame + i) % length;
            for (int ch = 0; ch < channels; ++ch)
                sound.data[frame * channels + ch] = r.scratch[i * channels + ch] / 32768.0f;
        }
        r.recordFrame += got;
        for (auto& slot : s.slots) {
            Channel* c = slot.get();
            if (c && c->active() && c->sound == &sound && !c->paused)
                advanceRecorded(*c, got, r.loop);
        }
        if (r.recordFrame >= length) {
            if (!r.loop)
                break;
            r.recordFrame %= length;
        }
        if (got < want)
            return;
    }
    if (!r.loop && r.recordFrame >= length)
        stopRecording(s);
}

void advanceByClock(Channel& c, double elapsed)
{
    const Sound& sound = *c.sound;
    double target = c.cursor + elapsed * sound.rate;
    const long from = static_cast<long>(c.cursor);
    const bool starting = c.played == 0;
    if (starting)
        c.startFrame = position(c);
    if (!sound.loop && target >= static_cast<double>(sound.frames)) {
        // A sound that ends within the update that starts it is still mixed once, whole.
        if (!starting) {
            stopChannel(c, true);
            return;
        }
        target = static_cast<double>(sound.frames);
    }
    c.played = std::min<long>(c.played + static_cast<long>(target) - from, historyFrames);
    if (!sound.loop) {
        c.cursor = target;
        return;
    }
    const double frames = static_cast<double>(sound.frames);
    c.cursor = std::fmod(target, frames);
    c.pass += std::lround((target - c.cursor) / frames);
}

} // namespace

long recordDelay(long soundFrames)
{
    return std::min<long>(1024, soundFrames / 2);
}

void readWave(const Channel& c, int channel, float* out, int frames)
{
    // A recording's latest frames are in the channel's history ring; a sound held whole in memory
    // is its own ring, which the cursor goes round. Either way the frames just before the end,
    // wrapping at the ring's start; silence before the channel started.
    const Sound& sound = *c.sound;
    const bool recording = &sound == sound.system->recorder.sound && !c.history.empty();
    const float* ring = (recording ? c.history.data() : sound.data.data()) + channel;
    const long ringFrames = recording ? historyFrames : sound.frames;
    const long end = recording ? c.historyWrite : static_cast<long>(c.cursor);
    const long silent = std::max<long>(0, frames - c.played);
    std::fill(out, out + silent, 0.0f);
    long frame = (end - (frames - silent)) % ringFrames;
    if (frame < 0)
        frame += ringFrames;
    for (long i = silent; i < frames; ++i) {
        out[i] = ring[frame * sound.channels];
        if (++frame == ringFrames)
            frame = 0;
    }
}

FMOD_RESULT outputState(const System& s)
{
    return s.output && !s.output->connected() ? FMOD_ERR_OUTPUT_DRIVERCALL : FMOD_OK;
}

FMOD_RESULT inputState(const System& s)
{
    return s.recorder.device && !s.recorder.device->connected() ? FMOD_ERR_RECORD : FMOD_OK;
}

int mixedChannels(const System& s)
{
    int count = 0;
    for (const Voice& v : s.voices)
        count += v.owner != nullptr;
    return count;
}

void stopChannel(Channel& c, bool ended)
{
    if (!c.active())
        return;
    releaseVoice(*c.system, c, ended ? Release::drain : Release::fade);
    unregister(c.handle);
    c.handle = nullptr;
    c.sound = nullptr;
}

void resyncRecordedChannel(System& s, Channel& c)
{
    const long length = c.sound->frames;
    c.cursor = static_cast<double>(s.recorder.recordFrame % length);
    c.feedFrame = position(c);
    c.pendingFeed = 0;
    if (c.history.empty())
        c.history.assign(static_cast<size_t>(historyFrames) * c.sound->channels, 0.0f);
}

namespace {

void startChannel(System& s, Channel& c, Sound& sound, bool paused)
{
    releaseVoice(s, c);
    c.system = &s;
    c.sound = &sound;
    c.paused = paused;
    c.volume = 1.0f;
    c.position = FMOD_VECTOR{0, 0, 0};
    c.velocity = FMOD_VECTOR{0, 0, 0};
    c.cursor = 0;
    c.pass = 0;
    c.played = 0;
    std::vector<float>().swap(c.history);
    c.historyWrite = 0;
    c.feedFrame = 0;
    c.pendingFeed = 0;
    if (&sound == s.recorder.sound)
        resyncRecordedChannel(s, c);
}

// The first slot whose channel is not playing, made on first use; null when every one is.
Channel* freeChannel(System& s)
{
    for (size_t i = 0; i < s.slots.size(); ++i) {
        std::unique_ptr<Channel>& slot = s.slots[i];
        if (!slot) {
            slot = std::make_unique<Channel>();
            slot->slot = static_cast<int>(i);
        }
        if (!slot->active())
            return slot.get();
    }
    return nullptr;
}

} // namespace

FMOD_RESULT playSound(System& s, Sound& sound, Channel* reuse, bool paused, FMOD_CHANNEL** handle)
{
    Channel* c = reuse && reuse->system == &s ? reuse : freeChannel(s);
    if (!c)
        return FMOD_ERR_CHANNEL_ALLOC;
    startChannel(s, *c, sound, paused);
    if (!c->active())
        c->handle = registerChannel(c);
    if (handle)
        *handle = c->handle;
    return FMOD_OK;
}

void loopModeChanged(System& s, Sound& sound)
{
    // A recording's voices hold nothing past the record position.
    if (&sound == s.recorder.sound)
        return;
    s.output->makeCurrent();
    for (auto& slot : s.slots) {
        Channel* c = slot.get();
        if (!c || !c->active() || c->sound != &sound || c->voice < 0)
            continue;
        Voice& v = s.voices[c->voice];
        if (!sound.loop && v.silentFrom < 0) {
            v.silentFrom = (c->pass + 1) * sound.frames;
            rewriteFrom(s, v, sound, v.silentFrom, true);
        } else if (sound.loop && v.silentFrom >= 0) {
            rewriteFrom(s, v, sound, v.silentFrom, false);
            v.silentFrom = -1;
        }
    }
}

void releaseSound(System& s, Sound& sound)
{
    if (s.recorder.sound == &sound)
        stopRecording(s);
    for (auto& slot : s.slots)
        if (slot && slot->active() && slot->sound == &sound)
            stopChannel(*slot);
    unregister(sound.handle);
    for (auto it = s.sounds.begin(); it != s.sounds.end(); ++it) {
        if (it->get() == &sound) {
            s.sounds.erase(it);  // frees the sound
            break;
        }
    }
}

FMOD_RESULT startRecording(System& s, Sound& sound, bool loop)
{
    stopRecording(s);
    if (sound.channels > 2)
        return FMOD_ERR_FORMAT;
    std::unique_ptr<CaptureDevice> device =
        s.testDevices ? openTestCapture(s.testMicrophone, sound.rate, sound.channels)
                      : openDefaultCapture(sound.rate, sound.channels);
    if (!device)
        return FMOD_ERR_RECORD;
    Recorder& r = s.recorder;
    const long length = sound.frames;
    r.scratchFrames = std::max<long>(1, std::min<long>(length - recordDelay(length), sound.rate));
    r.scratch.assign(static_cast<size_t>(r.scratchFrames) * sound.channels, 0);
    r.device = std::move(device);
    r.sound = &sound;
    r.loop = loop;
    r.recordFrame = 0;
    for (auto& slot : s.slots) {
        Channel* c = slot.get();
        if (c && c->active() && c->sound == &sound) {
            releaseVoice(s, *c);
            c->history.assign(static_cast<size_t>(historyFrames) * sound.channels, 0.0f);
            c->historyWrite = 0;
            resyncRecordedChannel(s, *c);
        }
    }
    return FMOD_OK;
}

void stopRecording(System& s)
{
    Recorder& r = s.recorder;
    r.device.reset();
    r.sound = nullptr;
    std::vector<short>().swap(r.scratch);
    r.scratchFrames = 0;
}

FMOD_RESULT initSystem(System& s, int maxChannels)
{
    // Twice as many sources as channels may be mixed: each voice that a channel loses fades
    // out on a source of its own while another channel fades in.
    const int voices = 2 * s.softwareChannels;
    s.output = s.testDevices ? openTestOutput(voices) : openDefaultOutput(voices);
    if (!s.output)
        return FMOD_ERR_OUTPUT_INIT;
    s.output->makeCurrent();
    alGetError();
    bool ok = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    s.voices.assign(static_cast<size_t>(voices), Voice{});
    for (Voice& v : s.voices) {
        if (!ok)
            break;
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            ok = false;
            break;
        }
        alGenBuffers(voiceBufferCount, v.buffers);
        if (alGetError() != AL_NO_ERROR) {
            std::fill(std::begin(v.buffers), std::end(v.buffers), 0u);
            ok = false;
            break;
        }
        for (int i = 0; i < voiceBufferCount; ++i)
            v.freeBuffers[i] = v.buffers[i];
        v.freeCount = voiceBufferCount;
    }
    if (!ok) {
        closeSystem(s);
        return FMOD_ERR_OUTPUT_INIT;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    applyListener(s);
    if (!s.spectrum.prepare()) {
        closeSystem(s);
        return FMOD_ERR_MEMORY;
    }
    s.slots.clear();
    s.slots.resize(static_cast<size_t>(maxChannels));
    s.ranking.clear();
    s.ranking.reserve(static_cast<size_t>(maxChannels));
    s.feedScratch.assign(static_cast<size_t>(voiceBufferFrames) * 2, 0.0f);
    s.pendingSeconds = 0;
    s.lastUpdate = std::chrono::steady_clock::now();
    s.initialised = true;
    return FMOD_OK;
}

void closeSystem(System& s)
{
    stopRecording(s);
    for (auto& slot : s.slots)
        if (slot)
            stopChannel(*slot);  // their voices' sources go below
    s.slots.clear();
    if (s.output) {
        s.output->makeCurrent();
        for (Voice& v : s.voices) {
            if (v.source)
                alDeleteSources(1, &v.source);
            if (v.buffers[0])
                alDeleteBuffers(voiceBufferCount, v.buffers);
        }
    }
    s.voices.clear();
    s.output.reset();
    s.spectrum.release();
    s.initialised = false;
}

FMOD_RESULT updateSystem(System& s)
{
    double elapsed;
    if (s.testDevices) {
        elapsed = s.pendingSeconds;
        s.pendingSeconds = 0;
    } else {
        const auto now = std::chrono::steady_clock::now();
        elapsed = std::chrono::duration<double>(now - s.lastUpdate).count();
        s.lastUpdate = now;
    }
    if (!(elapsed > 0))
        elapsed = 0;
    s.output->makeCurrent();

    // Channels of the sound recorded at the start of this update moved with the recording, also
    // when it filled the sound for the last time just now.
    const Sound* recorded = s.recorder.sound;
    if (recorded)
        pumpRecorder(s, elapsed);
    for (auto& slot : s.slots) {
        Channel* c = slot.get();
        if (!c || !c->active())
            continue;
        c->startFrame = -1;
        if (!c->paused && c->sound != recorded)
            advanceByClock(*c, elapsed);
    }
    applyListener(s);
    mixMostAudible(s);
    const FMOD_RESULT output = outputState(s);
    return output != FMOD_OK ? output : inputState(s);
}

} // namespace audioengine
