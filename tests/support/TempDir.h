// A scratch folder for a test: made fresh and empty under /tmp, removed with all it holds when
// the object goes, however the test ends.
#ifndef TESTS_SUPPORT_TEMPDIR_H
#define TESTS_SUPPORT_TEMPDIR_H

#include <string>

class TempDir
{
public:
    // The folder's name is `prefix` and six random characters. Throws std::runtime_error when no
    // folder can be made.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return dir_; }
    // The path of `name` inside the folder.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

#endif
