// One looping 3D sound emitter of the sound field: it stands at a fixed point on the sphere around
// the origin (kSphereRadius, tessom/SoundField.h), plays one of the loaded sounds from there for
// the rest of the run, and draws itself as a small marker, white while it is the one nearest the
// listener, else green.
#ifndef TESSOM_SOUNDSOURCE_H
#define TESSOM_SOUNDSOURCE_H

#include "audioengine/AudioEngine.h"

class SoundSource
{
public:
    // roty: azimuth in degrees (about y); rotz: elevation in degrees (about z); randSound: index
    // 0 to 16 into `sounds`. Needs the current OpenGL context with the model-view matrix selected
    // (which it leaves holding the emitter's transform) and the engine with that sound loaded.
    // Prints the emitter's position, then starts its sound paused, places it and unpauses it.
    SoundSource(float roty, float rotz, int randSound);

    // The distance between this emitter and `listenerpos`; the argument is not used.
    float isLive(float leastDistance);

    void activate();
    void deactivate();

    // Draws the marker into the current model-view matrix, which it leaves as it found it.
    void DrawSound();

private:
    FMOD_CHANNEL* channel3d;  // plays this emitter's sound until the engine closes
    FMOD_VECTOR pos;          // world position, set once
    FMOD_VECTOR vel;          // always at rest
    bool active;              // the emitter nearest the listener; set by the nearest marking
};

#endif
