/* Feeds a PulseAudio pipe source in real time, 10 ms blocks of mono 16-bit samples at 44100 Hz:
 *   tonefeed FIFO tone HZ            a steady sine of amplitude 12000
 *   tonefeed FIFO glide LO HI SECS   a sine whose pitch glides from LO to HI and back every SECS
 *   tonefeed FIFO silence            zeros
 * The pipe source is not clocked by itself: without the pacing it would take in minutes of sound
 * in a moment. While nobody records, blocks that do not fit the small pipe are dropped. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { RATE = 44100, BLOCK = RATE / 100 };

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: tonefeed FIFO tone HZ | glide LO HI SECS | silence\n");
        return 2;
    }
    double lo = 440.0, hi = 440.0, period = 1.0, amplitude = 12000.0;
    if (strcmp(argv[2], "tone") == 0 && argc > 3) {
        lo = hi = atof(argv[3]);
    } else if (strcmp(argv[2], "glide") == 0 && argc > 5) {
        lo = atof(argv[3]);
        hi = atof(argv[4]);
        period = atof(argv[5]);
    } else if (strcmp(argv[2], "silence") == 0) {
        amplitude = 0.0;
    } else {
        fprintf(stderr, "tonefeed: unknown signal '%s'\n", argv[2]);
        return 2;
    }

    signal(SIGPIPE, SIG_IGN);
    int fd = open(argv[1], O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    fcntl(fd, F_SETPIPE_SZ, 4096);

    short block[BLOCK];
    double phase = 0.0;
    long n = 0;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        for (int i = 0; i < BLOCK; ++i, ++n) {
            /* triangle sweep of the pitch between lo and hi, one round trip per period */
            double t = fmod((double)n / RATE, period) / period;
            double hz = lo + (hi - lo) * (t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t);
            phase += 2.0 * M_PI * hz / RATE;
            if (phase > 2.0 * M_PI)
                phase -= 2.0 * M_PI;
            block[i] = (short)(amplitude * sin(phase));
        }
        if (write(fd, block, sizeof block) < 0 && errno != EAGAIN)
            return 0;
        next.tv_nsec += 10000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            next.tv_sec++;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
