/*
 * Makes a uniquely named folder under /tmp with mkdtemp, which replaces the six X characters in
 * place, and removes the folder recursively when the object is destroyed.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

TempDir::TempDir(const std::string& prefix)
{
    const std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp rewrites its argument, so the pattern is copied into a writable, NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    dir_ = name.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}
