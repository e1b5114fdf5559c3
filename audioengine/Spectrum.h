// Magnitude spectra of real signals: FFTW3 single-precision plans for every size the engine
// answers (128 to 16384 points), made once, with their work buffers and window tables.
#ifndef AUDIOENGINE_SPECTRUM_H
#define AUDIOENGINE_SPECTRUM_H

#include "audioengine/AudioEngine.h"

#include <fftw3.h>

#include <vector>

namespace audioengine {

class Spectrum
{
public:
    static constexpr int minValues = 64;    // smallest spectrum: 128-point transform
    static constexpr int maxValues = 8192;  // largest spectrum: 16384-point transform

    Spectrum() = default;
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Makes the plans, buffers and windows; false when FFTW cannot.
    bool prepare();
    void release();
    bool ready() const { return in_ != nullptr; }

    static bool validSize(int values);
    // The transform input: 2 x `values` samples to be filled by the caller before compute().
    float* input() { return in_; }
    // Windows the input, transforms it and writes `values` magnitudes, scaled so that a
    // full-scale sine centred on a bin reads 1.0 there, and a constant offset reads its size at 0.
    void compute(int values, FMOD_DSP_FFT_WINDOW window, float* out);

private:
    static int sizeIndex(int values);

    float* in_ = nullptr;
    fftwf_complex* out_ = nullptr;
    fftwf_plan plans_[8] = {};
    // windows_[size][window]: the window over 2 x values points, and 2 / its sum.
    std::vector<float> windows_[8][FMOD_DSP_FFT_WINDOW_MAX];
    float scales_[8][FMOD_DSP_FFT_WINDOW_MAX] = {};
};

} // namespace audioengine

#endif
