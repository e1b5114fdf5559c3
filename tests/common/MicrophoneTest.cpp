// The frame's two measures that varnel, varnelSteady and varnelAudioSDL take from the microphone,
// on crafted samples and spectra: the loudest sample and the dominant spectrum value, and that
// value's frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "common/Microphone.h"

namespace {

TEST(LoudestSample, IsTheHighestSignedSampleAndNeverBelowZero)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> samples;  // set on a wave of `rest`
        float peak;
        float rest = 0;
    };
    const Case cases[] = {
        {"silence", {}, 0},
        {"only negative samples keep 0", {{0, -0.9f}, {300, -0.1f}}, 0},
        {"a wave wholly below 0 keeps 0", {{0, -0.05f}, {7, -0.9f}}, 0, -0.2f},
        {"a deep trough does not count", {{10, -0.9f}, {20, 0.3f}}, 0.3f},
        {"the first sample", {{0, 0.7f}, {1, 0.2f}}, 0.7f},
        {"the last sample", {{10, 0.3f}, {511, 0.31f}}, 0.31f},
        {"the largest of many, whatever the sign of the others", {{5, -1.0f}, {200, 0.5f}, {201, 0.49f}}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> wave(kWaveValues, c.rest);
        for (auto [i, v] : c.samples)
            wave[i] = v;
        EXPECT_EQ(loudestSample(wave.data()), c.peak);
    }
}

TEST(DominantBin, IsTheStrongestValueAboveTheFloorLowerFirstAndNeverTheLast)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> values;  // set on a spectrum of zeros
        int bin;
    };
    const float justAbove = std::nextafter(0.01f, 1.0f);
    const Case cases[] = {
        {"silence", {}, 0},
        {"at the floor or below is no pitch", {{40, 0.01f}, {90, 0.005f}}, 0},
        {"just above the floor", {{40, justAbove}}, 40},
        {"the strongest", {{40, 0.2f}, {41, 0.5f}, {42, 0.4f}}, 41},
        {"bin 0 is searched", {{0, 0.9f}, {5, 0.5f}}, 0},
        {"a tie keeps the lower bin", {{300, 0.5f}, {100, 0.5f}, {200, 0.5f}}, 100},
        {"bin 8190 is searched", {{8190, 0.9f}, {10, 0.1f}}, 8190},
        {"bin 8191 alone is never found", {{8191, 0.9f}}, 0},
        {"bin 8191 loses to anything weaker", {{8191, 0.9f}, {50, 0.02f}}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> spectrum(kSpectrumValues, 0.0f);
        for (auto [i, v] : c.values)
            spectrum[i] = v;
        EXPECT_EQ(dominantBin(spectrum.data()), c.bin);
    }
}

// One spectrum value is 44100 / 16384 = 2.691650390625 Hz wide; the product is rounded to a float
// once.
TEST(BinFrequency, IsTheIndexTimesTheWidthOfOneValue)
{
    for (int bin : {0, 1, 37, 128, 372, 8190}) {
        SCOPED_TRACE(bin);
        EXPECT_EQ(binFrequency(bin), static_cast<float>(bin * 2.691650390625));
    }
}

} // namespace
