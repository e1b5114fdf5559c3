// Sounds: files decoded whole into memory by libsndfile, and silent user buffers.
#include "audioengine/Engine.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace audioengine {

namespace {

constexpr int maxSoundChannels = 8;
// A file's rate outside these is damaged, not a sound: below 8 Hz a one-second sound would
// last for hours.
constexpr int minSampleRate = 8;
constexpr int maxSampleRate = 384000;

int bytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format) {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32: return 4;
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

} // namespace

void mixDownToMono(Sound& sound)
{
    if (sound.channels == 1)
        return;
    const int channels = sound.channels;
    for (long f = 0; f < sound.frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sound.data[f * channels + c];
        sound.data[f] = sum / channels;
    }
    sound.data.resize(sound.frames);
    sound.data.shrink_to_fit();
    sound.channels = 1;
}

FMOD_RESULT loadSoundFile(const char* path, bool is3D, Sound& out)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD;
    if (!S_ISREG(st.st_mode))
        return FMOD_ERR_FILE_BAD;

    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return sf_error(nullptr) == SF_ERR_SYSTEM ? FMOD_ERR_FILE_BAD : FMOD_ERR_FORMAT;
    if (info.channels < 1 || info.channels > maxSoundChannels || info.samplerate < minSampleRate ||
        info.samplerate > maxSampleRate) {
        sf_close(file);
        return FMOD_ERR_FORMAT;
    }

    // Read in blocks rather than trusting the header's frame count: a damaged header cannot
    // make us allocate more than the file really holds.
    const int channels = info.channels;
    std::vector<float> data;
    const long block = 16384;
    long frames = 0;
    for (;;) {
        data.resize((frames + block) * channels);
        const sf_count_t got = sf_readf_float(file, data.data() + frames * channels, block);
        if (got <= 0)
            break;
        frames += static_cast<long>(got);
    }
    const bool readError = sf_error(file) != SF_ERR_NO_ERROR;
    sf_close(file);
    if (readError)
        return FMOD_ERR_FILE_BAD;
    if (frames == 0)
        return FMOD_ERR_FORMAT;
    data.resize(frames * channels);
    data.shrink_to_fit();
    // Float files may go beyond full scale or hold no number at all; everything the engine hands
    // out stays in [-1, 1].
    for (float& v : data)
        v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);

    out.data = std::move(data);
    out.channels = channels;
    out.rate = info.samplerate;
    out.frames = frames;
    out.is3D = is3D;
    if (is3D)
        mixDownToMono(out);
    return FMOD_OK;
}

FMOD_RESULT makeUserSound(const FMOD_CREATESOUNDEXINFO* info, bool is3D, Sound& out)
{
    if (!info || info->cbsize != static_cast<int>(sizeof(FMOD_CREATESOUNDEXINFO)))
        return FMOD_ERR_INVALID_PARAM;
    const int bytes = bytesPerSample(info->format);
    if (info->length == 0 || bytes == 0 || info->numchannels < 1 ||
        info->numchannels > maxSoundChannels || info->defaultfrequency < 1 ||
        info->defaultfrequency > maxSampleRate)
        return FMOD_ERR_INVALID_PARAM;
    const long frames = static_cast<long>(info->length / (static_cast<unsigned>(bytes) *
                                                         static_cast<unsigned>(info->numchannels)));
    if (frames == 0)
        return FMOD_ERR_INVALID_PARAM;
    const int channels = is3D ? 1 : info->numchannels;
    out.data.assign(static_cast<size_t>(frames) * channels, 0.0f);
    out.channels = channels;
    out.rate = info->defaultfrequency;
    out.frames = frames;
    out.is3D = is3D;
    return FMOD_OK;
}

} // namespace audioengine
