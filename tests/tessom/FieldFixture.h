// What the sound field's unit tests share: an offscreen OpenGL context, the audio engine on its
// test devices (loopback output, manual clock) set up as tessom sets it up, with tessom's 17
// sounds loaded, and the program's globals at their start values.
#ifndef TESTS_TESSOM_FIELDFIXTURE_H
#define TESTS_TESSOM_FIELDFIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/AudioCapture.h"
#include "support/GLContext.h"
#include "tessom/SoundField.h"
#include "tessom/SoundSource.h"

// How many times display() swapped the buffers (the tests stand in for SDL's swap).
extern int swapCount;

// Radians in a degree.
constexpr double kRad = 3.141592653589793 / 180;

// Where an emitter or the listener at these angles (degrees) stands on the sphere of radius 10:
// (10 cos e cos a, 10 sin e, -10 cos e sin a) for azimuth a and elevation e.
std::array<double, 3> onSphere(double azimuth, double elevation);

class FieldTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new emitter, as the program builds one; deleted after the test. What it printed goes to
    // `printed`, if given, and nowhere else.
    SoundSource* emitter(float azimuth, float elevation, int sound, std::string* printed = nullptr);
    // Fills SoundSourceArray with 50 emitters, all at (azimuth, elevation) unless `place` says
    // otherwise for an index.
    void fill(float azimuth, float elevation,
              const std::vector<std::pair<int, std::pair<float, float>>>& place = {});
    // Whether an emitter is marked: the colour its marker is drawn in (white or green).
    static bool marked(SoundSource* s);
    // Replaces sounds[index] with a steady tone of `hz` (peak 12000 in 16-bit units), loaded as
    // the program loads its sounds.
    void toneSound(int index, double hz);
    // Puts the listener at these angles through updateListener (frame time `ms`).
    static void placeListener(float azimuth, float elevation, float ms = 10);

    // Moves the engine's clock on by `ms` in 10 ms frames, rendering the output: stereo frames.
    std::vector<float> render(double ms);

    std::unique_ptr<GLContext> gl;
    std::vector<SoundSource*> made;
};

#endif
