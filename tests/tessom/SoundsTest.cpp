// The 17 sound files in the repository: what scripts/make-sounds makes, byte for byte, of the form
// tessom's emitters expect (short mono 16-bit AIFF loops, each of its own), and loops that neither
// click nor ring where they wrap from the last sample back to the first.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string keptSound(int n)
{
    return std::string(TESSOM_SOUNDS_DIR) + "/gameSounds" + std::to_string(n) + ".aif";
}

// The file's samples; empty (with a failure) when it cannot be read.
std::vector<short> samplesOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return {};
    }
    std::vector<short> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    EXPECT_EQ(sf_readf_short(f, samples.data(), info.frames), info.frames);
    sf_close(f);
    return samples;
}

// Samples on each side of the loop point that count as "around the loop": a seam that rings does
// so for about 20 samples on each side.
constexpr long kEnds = 64;
// How far (of 32768) a sample may differ from the one a period earlier and still repeat it: the
// synthesis and filters work in floating point and are then rounded to 16 bits.
constexpr int kRepeatTolerance = 2;

// The sound as it plays in a loop: sample i for any i, wrapping at both ends.
struct Loop
{
    const std::vector<short>& x;
    long size() const { return static_cast<long>(x.size()); }
    int operator[](long i) const
    {
        const long n = size();
        return x[static_cast<size_t>(((i % n) + n) % n)];
    }
};

// The largest step between neighbours over samples [from, to) of the loop (each against the one
// before it).
int largestStep(const Loop& loop, long from, long to)
{
    int largest = 0;
    for (long i = from; i < to; ++i)
        largest = std::max(largest, std::abs(loop[i] - loop[i - 1]));
    return largest;
}

// The shortest lag under half the sound at which its inside (the ends left out) repeats itself
// within kRepeatTolerance; 0 when it has none (a sound that fades, a glide, noise).
long innerPeriod(const Loop& loop)
{
    const long n = loop.size();
    for (long lag = 1; lag <= n / 2; ++lag) {
        long i = lag + kEnds;
        while (i < n - kEnds && std::abs(loop[i] - loop[i - lag]) <= kRepeatTolerance)
            ++i;
        if (i == n - kEnds)
            return lag;
    }
    return 0;
}

// The largest difference, around the loop point, between the loop and itself one period earlier:
// how far the wrap departs from the sound's own periodic continuation.
int seamDeviation(const Loop& loop, long period)
{
    const long n = loop.size();
    int largest = 0;
    for (long i = n - kEnds; i < n + kEnds; ++i)
        largest = std::max(largest, std::abs(loop[i] - loop[i - period]));
    return largest;
}

} // namespace

TEST(Sounds, AreShortMonoLoopsEachOfItsOwnAsTheScriptMakesThem)
{
    const TempDir temp("tessom-sounds");
    const std::string made = temp.path("gameSounds");
    const std::string command = std::string(TESSOM_SOURCE_DIR) + "/scripts/make-sounds " + made + " >/dev/null";
    const bool remade = std::system(command.c_str()) == 0;

    std::set<std::string> contents;
    for (int n = 1; n <= 17; n++) {
        const std::string name = "/gameSounds" + std::to_string(n) + ".aif";
        SCOPED_TRACE(name);
        const std::string data = bytes(keptSound(n));
        contents.insert(data);
        EXPECT_GT(data.size(), 50000u);
        EXPECT_LT(data.size(), 100000u);
        if (remade) {
            EXPECT_TRUE(data == bytes(made + name)) << "differs from what scripts/make-sounds makes";
        }

        SF_INFO info{};
        SNDFILE* f = sf_open(keptSound(n).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        sf_close(f);
        EXPECT_EQ(info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 44100);
        const std::vector<short> samples = samplesOf(keptSound(n));
        ASSERT_FALSE(samples.empty());
        double sum = 0;
        for (short s : samples)
            sum += static_cast<double>(s) * s;
        EXPECT_GT(std::sqrt(sum / samples.size()), 0.05 * 32768) << "too quiet";
    }
    EXPECT_EQ(contents.size(), 17u) << "two files are the same";
    EXPECT_TRUE(remade) << command << " failed";
}

// Played in a loop, the stretch around the loop point (the last kEnds samples, the wrap, the
// first kEnds) steps no further than the sound does anywhere inside, and a sound that repeats
// itself inside (whole periods of its tones and tremolo) goes on across the wrap exactly as it
// repeats: the loop point is then no different from any other place in the sound.
TEST(Sounds, LoopWithoutAClickOrRinging)
{
    for (int n = 1; n <= 17; n++) {
        SCOPED_TRACE("gameSounds" + std::to_string(n));
        const std::vector<short> samples = samplesOf(keptSound(n));
        ASSERT_GT(samples.size(), static_cast<size_t>(4 * kEnds));
        const Loop loop{samples};
        const long size = loop.size();

        const int around = largestStep(loop, size - kEnds + 1, size + kEnds);
        const int inside = largestStep(loop, kEnds + 1, size - kEnds);
        EXPECT_LE(around, inside) << "steps further around the loop point than anywhere inside: "
                                  << around << " against " << inside;

        const long period = innerPeriod(loop);
        if (period > 0) {
            const int deviation = seamDeviation(loop, period);
            EXPECT_LE(deviation, kRepeatTolerance)
                << "repeats every " << period << " samples inside, but around the loop point it "
                << "departs from that by up to " << deviation << " of 32768";
        }
    }
}
