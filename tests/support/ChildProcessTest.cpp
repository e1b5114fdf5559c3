// The child-process helper: what it collects, and that a child that never ends cannot hold up
// the tests.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "support/ChildProcess.h"

TEST(RunInChild, CollectsOutputAndStatusAndKillsAChildThatOutlivesItsLimit)
{
    ChildResult done = runInChild([] {
        std::printf("out");
        std::fprintf(stderr, "err");
        std::exit(3);
    });
    EXPECT_EQ(done.out, "out");
    EXPECT_EQ(done.err, "err");
    EXPECT_TRUE(done.exited);
    EXPECT_EQ(done.exitCode, 3);
    EXPECT_FALSE(done.timedOut);

    ChildResult hung = runInChild([] {
        std::printf("waiting\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }, std::string(), 0.5);
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.exited);
    EXPECT_EQ(hung.signal, SIGKILL);
    EXPECT_EQ(hung.out, "waiting\n");
}
