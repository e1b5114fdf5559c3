// The sound field's state and its per-frame steps: the listener steered over the upper part of
// the sphere by the arrow keys, the marking of the emitter nearest to it, and the drawing of the
// scene.
#ifndef TESSOM_SOUNDFIELD_H
#define TESSOM_SOUNDFIELD_H

#include <SDL.h>

#include "audioengine/AudioEngine.h"
#include "tessom/SoundSource.h"

constexpr int kNumSounds = 17;   // sound files, gameSounds1.aif to gameSounds17.aif
constexpr int kNumSources = 50;  // emitters on the sphere

// The sphere round the origin on which the listener and the emitters stand, and the upper part of
// it they keep to: from the level of the origin up to kMaxElevation degrees.
constexpr float kSphereRadius = 10;
constexpr float kSphereDiameter = 2 * kSphereRadius;
constexpr int kMaxElevation = 85;
// The emitters stand at whole degrees: the azimuth is drawn from 0 to kEmitterAzimuths - 1 (to
// 360, which is where 0 is), the elevation from 0 to kMaxElevation.
constexpr int kEmitterAzimuths = 361;
constexpr int kEmitterElevations = kMaxElevation + 1;

// The audio engine, the loaded sounds (index N-1 for file N), and the result of the latest audio
// call on its way to ERRCHECK.
extern FMOD_SYSTEM* fmodSystem;
extern FMOD_SOUND* sounds[kNumSounds];
extern FMOD_RESULT result;

// The emitters, built at start-up in index order and kept until the process ends.
extern SoundSource* SoundSourceArray[kNumSources];

// The listener's angles in degrees: [0] azimuth (about y, never wrapped), [1] elevation (about z,
// kept within 0..kMaxElevation); [2] and [3] are not used.
extern float lightRot[4];
// Turning speeds of the up, down, left and right keys, each within 0..4; a frame turns the
// listener by a tenth of a speed, in degrees.
extern float velocity[4];
extern bool upPressed, downPressed, leftPressed, rightPressed;
// What a held key adds to its speed per millisecond, and a released key takes away.
extern float velocityFactor;

// The listener's position in the previous frame.
extern float lightPosXLast, lightPosYLast, lightPosZLast;
// What the engine is given: position, velocity (units per second), and the fixed orientation.
extern FMOD_VECTOR listenerpos, listenervel, forward, up;

// Changes the key speeds over a frame of timeDiff milliseconds and turns the listener by them.
void moveLight(float timeDiff);
// Works out the listener's world position and its velocity since the previous frame, timeDiff
// milliseconds ago, and hands both to the engine.
void updateListener(float timeDiff);
// Marks the emitter strictly nearest the listener (the lower index on a tie) and unmarks the
// others; when none is nearer than the sphere's diameter, none is marked.
void updateSounds();
// Draws the grid, the listener's disc and the emitters under the orbit camera and swaps buffers.
void display();

// One event of a frame's batch: the arrow keys set and clear their flags (every other key does
// nothing), the mouse drives the orbit camera, and the window's close request sets `done`.
void handleEvent(const SDL_Event& event, bool& done);
// The rest of a frame, once its events are handled, at the clock reading timeNow (ms): the time
// step is the unsigned difference from timeThen, the previous reading, which becomes timeNow;
// then the listener is steered and placed, the nearest emitter marked, the engine updated and
// the scene drawn.
void advanceFrame(Uint32 timeNow, Uint32& timeThen);
// The frame loop, until the window's close request: each frame prints its marker line, handles
// every event `poll` gives (SDL_PollEvent in the program) and then advances at the reading of
// `clock` (SDL_GetTicks). The first frame measures its time step from 0. The frame in which the
// close request arrives runs to its end.
void runFrames(int (*poll)(SDL_Event*), Uint32 (*clock)());

#endif
