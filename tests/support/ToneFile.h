// Sound files of a steady sine, for tests that load sounds into the audio engine. Plain code (no
// test framework).
#ifndef TESTS_SUPPORT_TONEFILE_H
#define TESTS_SUPPORT_TONEFILE_H

#include <string>

// Writes a 16-bit sound file of a sine at `hz`, `seconds` long, its peak `amplitude` of full
// scale, the same in each of `channels` channels. The path's suffix picks the format: AIFF for
// ".aif", WAV for any other. Throws std::runtime_error when the file cannot be written.
void writeToneFile(const std::string& path, double hz, double seconds, double amplitude = 0.5,
                   int channels = 1, int rate = 44100);

#endif
