/*
 * Maps the audio engine's result codes to fixed texts through a table indexed by the code, and
 * gives ERRCHECK, which lets FMOD_OK through and otherwise prints the code with its text and ends
 * the process. The table's size is checked at compile time against the codes 0 to 78.
 * FMOD_ErrorString's bound of 78 has to match that count, so adding a code means adding a text and
 * raising both numbers.
 */
#include "common/ErrorCheck.h"

#include <cstdio>
#include <cstdlib>

namespace {

// One text per result code, indexed by the code. Every error text ends in exactly one blank.
const char* const descriptions[] = {
    "No errors.",                                                                          // 0
    "The resource is already locked; unlock it before locking it again. ",
    "This command is not allowed on an object in its present state. ",
    "The CD audio driver could not be loaded. ",
    "The CD audio device could not be initialized. ",
    "The CD audio device named does not exist. ",
    "The CD track holds no audio. ",
    "No CD audio device was found. ",
    "There is no disc in the CD audio device. ",
    "Reading from the CD audio device failed. ",
    "No free channel was left to play the sound on. ",                                    // 10
    "The channel was taken over by another sound and no longer plays the one asked for. ",
    "A call to the operating system's component interface failed. ",
    "The DMA channel could not be set up. ",
    "The DSP units could not be connected; check that they are not connected already. ",
    "The DSP unit cannot take the given channel count or format. ",
    "The DSP unit named could not be found. ",
    "The DSP unit is running; stop it before changing this. ",
    "The DSP unit has as many connections as it can take. ",
    "The file could not be read or is damaged. ",
    "The file could not be moved to the position asked for. ",                            // 20
    "The end of the file was reached before all the data asked for was read. ",
    "File not found. ",
    "The file is not wanted by this function. ",
    "The sound's format is not supported or could not be recognised. ",
    "A network request failed. ",
    "The server refused access to the resource asked for. ",
    "The proxy server needs credentials that were not given. ",
    "The server reported an internal error. ",
    "The network request took too long and was given up. ",
    "The engine was not initialized correctly for this function. ",                       // 30
    "The engine is initialized already; this can only be done before initialization. ",
    "An internal error happened in the engine. ",
    "The address given is not a valid one. ",
    "A floating-point value given is not a finite number. ",
    "An invalid object handle was used. ",
    "An invalid parameter was passed to this function. ",
    "The speaker given does not exist in this speaker layout. ",
    "A vector given has a component that is not a finite number, or no length. ",
    "The co-processor module could not be used. ",
    "Not enough memory or resources. ",                                                   // 40
    "Not enough co-processor memory. ",
    "Not enough sound memory. ",
    "The memory given cannot be used for this sound. ",
    "This function needs a 2D sound or channel. ",
    "This function needs a 3D sound or channel. ",
    "This function needs hardware mixing, which this sound does not use. ",
    "This function needs software mixing, which this sound does not use. ",
    "A network connection could not be made. ",
    "A network socket failed. ",
    "The address of the network resource could not be understood. ",                    // 50
    "The operation is not ready yet; try it again later. ",
    "The output device is in use by another program. ",
    "The output buffer could not be created. ",
    "A call to the output driver failed. ",
    "The output device does not support the format asked for. ",
    "The output device could not be initialized. ",
    "The output device has no hardware mixing. ",
    "The output device has no software mixing. ",
    "Panning is not available on this channel. ",
    "A plug-in failed. ",                                                                 // 60
    "A plug-in that is needed could not be found. ",
    "A plug-in could not get a resource it needs. ",
    "An error occured trying to initialize the recording device. ",
    "The reverb instance given does not exist. ",
    "The sound holds sub-sounds, which this function does not accept. ",
    "The sub-sound is already in use by another sound. ",
    "The tag asked for could not be found. ",
    "More channels were asked for than the engine can have. ",
    "This function is not implemented. ",
    "The engine is not initialized; initialize it before calling this function. ",       // 70
    "This function is not supported by the output or the sound. ",
    "The update could not be carried out. ",
    "The file was made for another version of the engine. ",
    "An event failed. ",
    "An internal error happened in the event system. ",
    "The event is for information only and cannot be played. ",
    "An event with that name exists already. ",
    "The event asked for could not be found. ",                                          // 78
};

// Fails the build when a text is added or removed and this count is left as it is; the bound in
// FMOD_ErrorString must then change too.
static_assert(sizeof descriptions / sizeof descriptions[0] == 79, "one text per code 0 to 78");

} // namespace

// Looks the code up directly in the table, with no search, after one range check.
const char* FMOD_ErrorString(FMOD_RESULT errcode)
{
    // Compared unsigned so negative values fall to the default as well.
    const unsigned int code = static_cast<unsigned int>(errcode);
    // A negative code turns into a very large unsigned value, so this one test rejects it along
    // with 79 and above: -1 and 79 both get "Unknown error.", while 78 still reads the last entry.
    if (code > 78u)
        return "Unknown error.";
    // Codes 0 to 78 index the table directly: 22 gives "File not found. ", trailing blank
    // included.
    return descriptions[code];
}

// Every audio call's result passes through here. A failure never returns to the caller.
void ERRCHECK(FMOD_RESULT result)
{
    // Only the success code returns; any other value, known or not, ends the process.
    if (result == FMOD_OK)
        return;
    // The raw numeric value is printed as a signed int, so a code outside the table still shows
    // its number, followed by "Unknown error.".
    std::printf("FMOD error! (%d) %s\n", static_cast<int>(result), FMOD_ErrorString(result));
    // exit flushes standard output, so the line printed above is written out first. No engine
    // object is released before the process ends, and on POSIX the status -1 is seen as 255.
    std::exit(-1);
}
