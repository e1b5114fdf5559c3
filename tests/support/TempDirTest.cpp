// The scratch folder: fresh and empty for each object, gone with all it holds once the object is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(TempDir, EachIsAFreshEmptyFolderRemovedWithWhatItHolds)
{
    std::string first, second;
    {
        // Two objects with the same prefix must still get distinct folders.
        const TempDir a("tempdir-test");
        const TempDir b("tempdir-test");
        first = a.dir();
        second = b.dir();
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).parent_path(), "/tmp");
        // rfind at position 0 succeeds only when the name begins with the prefix and its dash.
        EXPECT_EQ(fs::path(first).filename().string().rfind("tempdir-test-", 0), 0u) << first;
        ASSERT_TRUE(fs::is_directory(first));
        EXPECT_TRUE(fs::is_empty(first));
        EXPECT_EQ(a.path("x.wav"), first + "/x.wav");

        std::ofstream(a.path("file")) << "data";
        // A nested folder holding a file, so only a recursive removal clears it.
        fs::create_directories(a.path("inner/deeper"));
        std::ofstream(a.path("inner/deeper/file")) << "data";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TempDir, AFolderThatCannotBeMadeThrows)
{
    // The slashes turn the prefix into folders that do not exist under /tmp, so mkdtemp fails and
    // the constructor throws.
    EXPECT_THROW(TempDir("no/such/folder/below/tmp"), std::runtime_error);
}
