// The sound field's start-up and shut-down, one function for each step the program takes in
// turn: the audio engine and its sounds, then (after the window) the OpenGL state and the
// emitters. The program and the unit tests run the same steps.
#ifndef TESSOM_STARTUP_H
#define TESSOM_STARTUP_H

#include <cstdlib>

// The window: 1200x600, aspect 2.
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 600;

// The audio engine (5 software channels, 1000 channels, doppler, distance and roll-off scales 1)
// and the 17 looping 3D sounds: file N, "../gameSounds/gameSoundsN.aif" relative to the working
// directory, goes to sounds[N-1], heard in full within 1 unit and fading out to 1000. A call that
// fails ends the program through ERRCHECK. `extradriverdata` goes to FMOD_System_Init: the
// program passes none (the default devices); tests name their devices.
void startAudio(void* extradriverdata = nullptr);

// The OpenGL state on the new window's context: viewport, black clear colour, depth test, and a
// frustum just under 45 degrees high at aspect 2 on the projection matrix, which is the identity
// beforehand. Leaves the model-view matrix selected.
void setUpView();

// Builds the 50 emitters in index order. For each, three draws in this order: the azimuth
// draw() % kEmitterAzimuths, the elevation draw() % kEmitterElevations and the sound
// draw() % kNumSounds (tessom/SoundField.h). Prints the three values, then builds the emitter,
// which prints its place and starts its sound.
void placeEmitters(int (*draw)() = std::rand);

// Releases the 17 sounds in index order, then closes and releases the engine; the emitters'
// channels go with it.
void releaseAudio();

#endif
