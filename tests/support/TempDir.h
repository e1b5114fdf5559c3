// A scratch folder for a test or a benchmark: made fresh and empty under /tmp, removed with all it
// holds when the object goes, however the test ends. Plain code (no test framework).
#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class TempDir
{
public:
    // The folder's name is `prefix` and six random characters. Throws std::runtime_error when no
    // folder can be made.
    explicit TempDir(const std::string& prefix)
    {
        const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
        dir_ = name.data();
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return dir_; }
    // The path of `name` inside the folder.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

#endif
