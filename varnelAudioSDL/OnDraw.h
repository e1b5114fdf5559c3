// varnelAudioSDL's picture: a cube lifted by the loudness and turned by the accumulated pitch,
// over a grid and a line plot of the latest wave samples.
#ifndef VARNELAUDIOSDL_ONDRAW_H
#define VARNELAUDIOSDL_ONDRAW_H

// What the last frame drew, written by OnDraw.
extern float pitch;   // the cube's turn about the vertical axis, degrees
extern float volume;  // the cube's height
extern float a;       // the interpolation phase, 0 to 1 while the period counter keeps up

// The window: 640x480.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// The OpenGL state on the new 640x480 window's context: the whole window as viewport, smooth
// shading, and a perspective 45 degrees high at aspect 1.0 (the picture is stretched sideways by
// 4:3), near 0.1 and far 100, on the projection matrix; then the model-view matrix selected and
// loaded with the identity. No depth test, no lighting, the default black clear colour.
void setUpView();

// Draws one frame from the kWaveValues wave samples and the analysis state, then swaps the buffers.
// Within each 1000 ms period that starts at numSeconds the cube moves from the window values
// before the last (maxVolThen, freqThen) to the last (maxVolNow, freqNow) over the first 500 ms,
// and again over the second.
void OnDraw(float* wave, float maxVolNow, float maxVolThen, float freqNow, float freqThen,
            unsigned int timeNow, int numSeconds);

#endif
