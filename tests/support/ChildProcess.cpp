/*
 * Runs a function in a forked child whose standard output and error go to fresh files under /tmp,
 * and whose standard input is either a pipe the parent fills or closed. The parent polls for the
 * child's end, killing it once the time limit passes, then reads both files back and decodes the
 * wait status into ChildResult. The parent closes both files and deletes them after reading.
 */
#include "ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string slurp(const char* path)
{
    std::string text;
    // A path that cannot be opened gives an empty string.
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

} // namespace

ChildResult runInChild(const std::function<void()>& body, const std::optional<std::string>& input,
                       double limitSeconds)
{
    char outPath[] = "/tmp/child-out-XXXXXX";
    char errPath[] = "/tmp/child-err-XXXXXX";
    int outFd = mkstemp(outPath);
    int errFd = mkstemp(errPath);
    int inPipe[2] = {-1, -1};
    if (input && pipe(inPipe) != 0)
        std::abort();

    // Pending output is flushed before fork so the child does not inherit it and write it a second
    // time.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (input) {
            close(inPipe[1]);
            dup2(inPipe[0], STDIN_FILENO);
            close(inPipe[0]);
        } else {
            // With standard input closed, the child's reads fail at once instead of waiting.
            close(STDIN_FILENO);
        }
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        body();
        std::cout.flush();
        std::fflush(nullptr);
        // _exit skips atexit handlers and the destructors of statics inherited from the parent,
        // which is why output is flushed just before it.
        _exit(0);
    }
    if (input) {
        std::signal(SIGPIPE, SIG_IGN);  // a child that aborts early closes its end
        close(inPipe[0]);
        // Small inputs fit in the pipe; the child reads them at its own pace.
        ssize_t written = write(inPipe[1], input->data(), input->size());
        (void)written;
        close(inPipe[1]);
    }
    // Waits at most limitSeconds, then kills the child.
    ChildResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // Polls every 2 ms without blocking; the deadline runs on the steady clock, so changes to the
    // wall clock do not move it.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            // The blocking wait after SIGKILL reaps the child, so status then reports the signal.
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }

    // The files are read only after the child has ended, so they hold all it wrote, including
    // output flushed before a kill.
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    close(outFd);
    close(errFd);
    unlink(outPath);
    unlink(errPath);
    // A killed child takes the signal branch: exited stays false and exitCode stays -1.
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
