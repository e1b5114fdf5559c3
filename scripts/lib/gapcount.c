/* Counts the gaps in a recording: runs of exact digital silence (every channel 0) of at least
 * MIN_MS milliseconds, between the recording's first and last frames that are not silent.
 *
 *   gapcount FILE CHANNELS [MIN_MS]     FILE: raw 16-bit little-endian frames at 44100 Hz
 *
 * Prints one line: "S s of sound, N gaps (longest L ms)", then ": L ms at T s" for each gap.
 * Exit status 0; 1 when the file holds no sound at all; 2 on wrong arguments or an unreadable
 * file. Sound that is merely quiet is not silence: only frames of zeros count. */
#include <stdio.h>
#include <stdlib.h>

enum { RATE = 44100, MAX_CHANNELS = 8, MAX_LISTED = 1000 };

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: gapcount FILE CHANNELS [MIN_MS]\n");
        return 2;
    }
    const int channels = atoi(argv[2]);
    const double minMs = argc > 3 ? atof(argv[3]) : 5.0;
    if (channels < 1 || channels > MAX_CHANNELS || !(minMs > 0)) {
        fprintf(stderr, "gapcount: CHANNELS must be 1 to %d and MIN_MS above 0\n", MAX_CHANNELS);
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 2;
    }
    const long minFrames = (long)(minMs * RATE / 1000.0 + 0.5);

    /* Silent runs that end in sound are gaps; a run still open at the end of the file is not. */
    long frame = 0, firstSound = -1, lastSound = -1, runStart = 0;
    long gapStart[MAX_LISTED], gapLength[MAX_LISTED];
    long gaps = 0, longest = 0;
    unsigned char bytes[2 * MAX_CHANNELS];
    const size_t frameBytes = 2 * (size_t)channels;
    while (fread(bytes, 1, frameBytes, f) == frameBytes) {
        int silent = 1;
        for (size_t i = 0; i < frameBytes; ++i)
            silent &= bytes[i] == 0;
        if (!silent) {
            if (firstSound >= 0 && frame - runStart >= minFrames) {
                if (gaps < MAX_LISTED) {
                    gapStart[gaps] = runStart;
                    gapLength[gaps] = frame - runStart;
                }
                ++gaps;
                if (frame - runStart > longest)
                    longest = frame - runStart;
            }
            if (firstSound < 0)
                firstSound = frame;
            lastSound = frame;
            runStart = frame + 1;
        }
        ++frame;
    }
    fclose(f);
    if (firstSound < 0) {
        printf("no sound in %.2f s\n", (double)frame / RATE);
        return 1;
    }
    printf("%.2f s of sound, %ld gaps (longest %.1f ms)", (double)(lastSound + 1 - firstSound) / RATE,
           gaps, longest * 1000.0 / RATE);
    for (long i = 0; i < gaps && i < MAX_LISTED; ++i)
        printf("%s %.1f ms at %.2f s", i == 0 ? ":" : ",", gapLength[i] * 1000.0 / RATE,
               (double)gapStart[i] / RATE);
    printf("\n");
    return 0;
}
