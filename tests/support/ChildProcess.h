// Runs a piece of code in a forked child process with a chosen standard input, and collects
// what it wrote and how it ended: for code that prompts, aborts or exits.
#ifndef TESTS_SUPPORT_CHILDPROCESS_H
#define TESTS_SUPPORT_CHILDPROCESS_H

#include <functional>
#include <optional>
#include <string>

struct ChildResult
{
    std::string out;      // standard output
    std::string err;      // standard error
    bool exited = false;  // ended through exit(): exitCode holds the status
    int exitCode = -1;
    int signal = 0;       // ended by this signal (SIGABRT for abort())
    bool timedOut = false;  // still running after the time limit: killed (SIGKILL)
};

// input: the bytes the child reads from standard input, after which the input is at its end;
// std::nullopt closes standard input altogether. The body's return ends the child with status 0.
// A child still running after `limitSeconds` is killed: the result says so.
ChildResult runInChild(const std::function<void()>& body,
                       const std::optional<std::string>& input = std::string(), double limitSeconds = 30);

#endif
