// Descriptions of the audio engine's result codes, and the check every audio call's result
// passes through.
#ifndef COMMON_ERRORCHECK_H
#define COMMON_ERRORCHECK_H

#include "audioengine/AudioEngine.h"

// The description of a result code: a fixed text for codes 0 to 78, "Unknown error." for any
// other value. The texts are static; never free them.
const char* FMOD_ErrorString(FMOD_RESULT errcode);

// Returns at once for FMOD_OK. For any other result prints "FMOD error! (<code>) <description>"
// and a line end to standard output and ends the process with exit status -1.
void ERRCHECK(FMOD_RESULT result);

#endif
