/*
 * Computes scaled magnitude spectra. prepare() allocates one shared input and output buffer sized
 * for the largest transform, makes an FFTW real-to-complex plan and every window table with its
 * scale for each size from 128 to 16384 points, and compute() windows the caller's input in place,
 * runs that size's plan and turns the bins into magnitudes. prepare() must succeed before input()
 * or compute() are used.
 */
#include "audioengine/Spectrum.h"

#include <cmath>

namespace audioengine {

namespace {

double windowValue(FMOD_DSP_FFT_WINDOW window, int i, int points)
{
    const double pi = 3.14159265358979323846;
    // points is at least 128, so the division is sound; the ends reach 0 and 1, so the Hanning
    // window is zero at both ends.
    const double x = static_cast<double>(i) / (points - 1);  // 0 to 1 over the window
    switch (window) {
    case FMOD_DSP_FFT_WINDOW_TRIANGLE:
        return 1.0 - std::fabs(2.0 * x - 1.0);
    case FMOD_DSP_FFT_WINDOW_HAMMING:
        return 0.54 - 0.46 * std::cos(2 * pi * x);
    case FMOD_DSP_FFT_WINDOW_HANNING:
        return 0.5 - 0.5 * std::cos(2 * pi * x);
    case FMOD_DSP_FFT_WINDOW_BLACKMAN:
        return 0.42 - 0.5 * std::cos(2 * pi * x) + 0.08 * std::cos(4 * pi * x);
    case FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS:
        return 0.35875 - 0.48829 * std::cos(2 * pi * x) + 0.14128 * std::cos(4 * pi * x) -
               0.01168 * std::cos(6 * pi * x);
    default:
        return 1.0;
    }
}

} // namespace

Spectrum::~Spectrum()
{
    release();
}

bool Spectrum::validSize(int values)
{
    // A power of two has a single bit set, so masking with one less gives 0: 1024 & 1023 is 0,
    // while 1000 & 999 is not.
    return values >= minValues && values <= maxValues && (values & (values - 1)) == 0;
}

int Spectrum::sizeIndex(int values)
{
    int index = 0;
    // Counts doublings from minValues: 64 gives 0, 128 gives 1, 8192 gives 7, matching the eight
    // plan slots.
    for (int v = minValues; v < values; v *= 2)
        ++index;
    return index;
}

bool Spectrum::prepare()
{
    if (ready())
        return true;
    in_ = fftwf_alloc_real(2 * maxValues);
    // A real transform of n points yields n/2 + 1 complex bins.
    out_ = fftwf_alloc_complex(maxValues + 1);
    if (!in_ || !out_) {
        release();
        return false;
    }
    for (int k = 0, values = minValues; values <= maxValues; ++k, values *= 2) {
        const int points = 2 * values;
        // FFTW_ESTIMATE plans without touching the buffers; the plans all share them.
        plans_[k] = fftwf_plan_dft_r2c_1d(points, in_, out_, FFTW_ESTIMATE);
        if (!plans_[k]) {
            release();
            return false;
        }
        for (int w = 0; w < FMOD_DSP_FFT_WINDOW_MAX; ++w) {
            std::vector<float>& table = windows_[k][w];
            table.resize(points);
            double sum = 0;
            for (int i = 0; i < points; ++i) {
                table[i] = static_cast<float>(windowValue(static_cast<FMOD_DSP_FFT_WINDOW>(w), i, points));
                sum += table[i];
            }
            // With no window the sum is points, so a unit sine's bin of points/2 becomes 1.
            scales_[k][w] = static_cast<float>(2.0 / sum);
        }
    }
    return true;
}

void Spectrum::release()
{
    for (fftwf_plan& plan : plans_) {
        if (plan)
            fftwf_destroy_plan(plan);
        plan = nullptr;
    }
    for (auto& perSize : windows_)
        for (auto& table : perSize)
            std::vector<float>().swap(table);
    fftwf_free(in_);
    fftwf_free(out_);
    in_ = nullptr;
    out_ = nullptr;
}

void Spectrum::compute(int values, FMOD_DSP_FFT_WINDOW window, float* out)
{
    const int k = sizeIndex(values);
    const float* table = windows_[k][window].data();
    const int points = 2 * values;
    // The window is applied in place, so the input must be refilled before each compute().
    for (int i = 0; i < points; ++i)
        in_[i] *= table[i];
    fftwf_execute(plans_[k]);
    const float scale = scales_[k][window];
    for (int i = 0; i < values; ++i)
        out[i] = std::sqrt(out_[i][0] * out_[i][0] + out_[i][1] * out_[i][1]) * scale;
    // A sine's energy is split between its frequency and its mirror image, which the factor 2
    // in the scale gathers up; a constant has no mirror image, so it reads at its own size.
    out[0] *= 0.5f;
}

} // namespace audioengine
