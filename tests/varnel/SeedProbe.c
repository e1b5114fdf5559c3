/* Preloaded into the program by the end-to-end seed case: writes each seed given to the random
 * generator, a line each, to the file SEED_PROBE_FILE names, then seeds the generator as asked. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

void srand(unsigned int seed)
{
    const char* path = getenv("SEED_PROBE_FILE");
    if (path) {
        FILE* f = fopen(path, "a");
        if (f) {
            fprintf(f, "%u\n", seed);
            fclose(f);
        }
    }
    void (*real)(unsigned int) = (void (*)(unsigned int))dlsym(RTLD_NEXT, "srand");
    real(seed);
}
