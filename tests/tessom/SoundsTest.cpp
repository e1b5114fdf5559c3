// The 17 sound files in the repository: what scripts/make-sounds makes, byte for byte, and of the
// form tessom's emitters expect (short mono 16-bit AIFF loops, each of its own, that loop without a
// click: the step from the last sample back to the first is no larger than the steps within).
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

} // namespace

TEST(Sounds, AreShortMonoLoopsEachOfItsOwnAsTheScriptMakesThem)
{
    const std::string kept = TESSOM_SOUNDS_DIR;
    const TempDir temp("tessom-sounds");
    const std::string made = temp.path("gameSounds");
    const std::string command = std::string(TESSOM_SOURCE_DIR) + "/scripts/make-sounds " + made + " >/dev/null";
    const bool remade = std::system(command.c_str()) == 0;

    std::set<std::string> contents;
    for (int n = 1; n <= 17; n++) {
        const std::string name = "/gameSounds" + std::to_string(n) + ".aif";
        SCOPED_TRACE(name);
        const std::string data = bytes(kept + name);
        contents.insert(data);
        EXPECT_GT(data.size(), 50000u);
        EXPECT_LT(data.size(), 100000u);
        if (remade) {
            EXPECT_TRUE(data == bytes(made + name)) << "differs from what scripts/make-sounds makes";
        }

        SF_INFO info{};
        SNDFILE* f = sf_open((kept + name).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 44100);
        std::vector<short> samples(static_cast<size_t>(info.frames));
        EXPECT_EQ(sf_readf_short(f, samples.data(), info.frames), info.frames);
        sf_close(f);
        double sum = 0;
        for (short s : samples)
            sum += static_cast<double>(s) * s;
        EXPECT_GT(std::sqrt(sum / samples.size()), 0.05 * 32768) << "too quiet";
        ASSERT_GT(samples.size(), 1u);
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        const int seam = std::abs(samples.front() - samples.back());
        EXPECT_LE(seam, largestStep) << "clicks where it loops: from " << samples.back() << " to "
                                     << samples.front();
    }
    EXPECT_EQ(contents.size(), 17u) << "two files are the same";
    EXPECT_TRUE(remade) << command << " failed";
}
