/* Plays a looping 440 Hz sine through OpenAL's default output until it is ended by a signal:
 * scripts/measure-gaps's control, the same OpenAL Soft and PulseAudio path as the programs' sound
 * but with no program around it, so its gaps are what the machine itself leaves.
 *
 *   looptone
 *
 * Exit status 1 when no output can be opened. */
#define _GNU_SOURCE
#include <AL/al.h>
#include <AL/alc.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

enum { RATE = 44100 };

int main(void)
{
    ALCdevice* device = alcOpenDevice(NULL);
    ALCcontext* context = device ? alcCreateContext(device, NULL) : NULL;
    if (!context || !alcMakeContextCurrent(context)) {
        fprintf(stderr, "looptone: no sound output\n");
        return 1;
    }
    /* One second of the tone holds a whole number of its periods: the loop has no seam. */
    static short samples[RATE];
    for (int i = 0; i < RATE; ++i)
        samples[i] = (short)lround(8000.0 * sin(2.0 * M_PI * 440.0 * i / RATE));
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples, (ALsizei)sizeof samples, RATE);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, (ALint)buffer);
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        fprintf(stderr, "looptone: the tone does not play\n");
        return 1;
    }
    for (;;)
        pause();
}
