// The visualiser's frame loop, one step at a time: each event of a frame's batch, and the rest of
// the frame once its events are handled. The program and the unit tests run the same steps.
#ifndef VARNEL_FRAME_H
#define VARNEL_FRAME_H

#include <SDL.h>

// The window: 800x600 at 32 bits per pixel, resizable. A resize asks SDL for the new size with
// the same depth and flags.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kWindowDepth = 32;
constexpr Uint32 kVideoFlags = SDL_HWSURFACE | SDL_OPENGL | SDL_RESIZABLE;

// The rates the plant starts with, and to which the second P returns: segment length and degrees
// per millisecond.
constexpr float kStartGrowthRate = 0.0001f;
constexpr float kStartBendRate = 0.0005f;

// What the frame loop keeps from frame to frame, at its start values.
struct FrameState
{
    // Written by the analysis in varnel, left alone by it in varnelSteady.
    float growthRate = kStartGrowthRate;
    float bendRate = kStartBendRate;
    bool paused = false;
    // Escape or the close request came: the frame runs to its end and is the last.
    bool done = false;
    // The previous frame's clock reading, ms; 0 before the first frame, which thus measures from
    // SDL's start.
    Uint32 timeThen = 0;
};

// A frame's batch of events: the whole queue, each event in turn through handleEvent. Escape and
// the close request do not stop the draining.
void handleEvents(FrameState& frame);

// One event of a frame's batch. Escape and the close request set `done`; the arrow keys set and
// clear their flags; P pauses, or resumes with the start rates; Enter builds a new plant at once;
// a resize asks SDL for the new size and sets the view for it; the mouse drives the orbit camera.
// Any other event or key does nothing.
void handleEvent(const SDL_Event& event, FrameState& frame);

// The rest of a frame, once its events are handled: the analysis writes the rates (both 0 while
// paused); then the clock is read, and the time step is the unsigned difference from the previous
// reading; the light moves by the keys held and is placed; the stem grows and turns toward the
// light and the roots toward the point below, by the rates times the time step; the rings are
// placed and the scene drawn.
void advanceFrame(FrameState& frame);

#endif
