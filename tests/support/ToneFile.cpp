/*
 * Computes a sine into an interleaved float buffer and hands it to libsndfile, which writes it as
 * 16-bit PCM in AIFF or WAV, chosen by the path's suffix.
 */
#include "support/ToneFile.h"

#include <sndfile.h>

#include <cmath>
#include <stdexcept>
#include <vector>

void writeToneFile(const std::string& path, double hz, double seconds, double amplitude, int channels,
                   int rate)
{
    const double pi = 3.14159265358979323846;
    // Rounded to whole frames: 1 second at 44100 gives 44100 frames.
    const long frames = std::lround(seconds * rate);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * channels + c] = static_cast<float>(amplitude * std::sin(2 * pi * hz * i / rate));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Only an exact lowercase ".aif" selects AIFF; ".aiff" or ".AIF" give WAV.
    const bool aiff = path.size() > 4 && path.substr(path.size() - 4) == ".aif";
    info.format = (aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Floats of ±1.0 correspond to full scale in the 16-bit file.
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}
