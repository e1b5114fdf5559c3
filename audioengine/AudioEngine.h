// The audio engine's public interface: plain functions over opaque handles.
//
// A system owns an output device, the sounds created through it, the channels that play them and
// at most one recording. Every function returns an FMOD_RESULT; FMOD_OK (0) means success and
// every other value names what went wrong. Handles come back through out-parameters; a null,
// released or stopped handle gives FMOD_ERR_INVALID_HANDLE, never a crash, and so does a channel
// of a system that was closed. A system that is not initialised gives FMOD_ERR_UNINITIALIZED to
// every call that needs it so. Running out of memory gives FMOD_ERR_MEMORY.
//
// A system and everything made through it are used from one thread at a time: the engine has no
// thread of its own and takes no locks; FMOD_System_Update does all its work.
//
// A device that goes away while the system runs (the audio server stopped, the card unplugged)
// stays lost: every call that needs the output device then gives FMOD_ERR_OUTPUT_DRIVERCALL, and
// every call that needs the recording's input device gives FMOD_ERR_RECORD.
//
// Coordinates are left-handed: +x right, +y up, +z forward. Velocities are in units per second.
#ifndef AUDIOENGINE_AUDIOENGINE_H
#define AUDIOENGINE_AUDIOENGINE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FMOD_SYSTEM FMOD_SYSTEM;
typedef struct FMOD_SOUND FMOD_SOUND;
typedef struct FMOD_CHANNEL FMOD_CHANNEL;

typedef int FMOD_BOOL;

// Result codes, in this order; their descriptions are in common/ErrorCheck.h. In C++ the type
// is an int (a fixed underlying type), so that every code a caller may pass, negative ones too, is
// a value of the type: without it a value outside the enumerators' range is undefined behaviour.
#ifdef __cplusplus
typedef enum : int
#else
typedef enum
#endif
{
    FMOD_OK,                          // 0
    FMOD_ERR_ALREADYLOCKED,
    FMOD_ERR_BADCOMMAND,
    FMOD_ERR_CDDA_DRIVERS,
    FMOD_ERR_CDDA_INIT,
    FMOD_ERR_CDDA_INVALID_DEVICE,
    FMOD_ERR_CDDA_NOAUDIO,
    FMOD_ERR_CDDA_NODEVICES,
    FMOD_ERR_CDDA_NODISC,
    FMOD_ERR_CDDA_READ,
    FMOD_ERR_CHANNEL_ALLOC,           // 10
    FMOD_ERR_CHANNEL_STOLEN,
    FMOD_ERR_COM,
    FMOD_ERR_DMA,
    FMOD_ERR_DSP_CONNECTION,
    FMOD_ERR_DSP_FORMAT,
    FMOD_ERR_DSP_NOTFOUND,
    FMOD_ERR_DSP_RUNNING,
    FMOD_ERR_DSP_TOOMANYCONNECTIONS,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FILE_COULDNOTSEEK,       // 20
    FMOD_ERR_FILE_EOF,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FILE_UNWANTED,
    FMOD_ERR_FORMAT,
    FMOD_ERR_HTTP,
    FMOD_ERR_HTTP_ACCESS,
    FMOD_ERR_HTTP_PROXY_AUTH,
    FMOD_ERR_HTTP_SERVER_ERROR,
    FMOD_ERR_HTTP_TIMEOUT,
    FMOD_ERR_INITIALIZATION,          // 30
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_INTERNAL,
    FMOD_ERR_INVALID_ADDRESS,
    FMOD_ERR_INVALID_FLOAT,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_INVALID_SPEAKER,
    FMOD_ERR_INVALID_VECTOR,
    FMOD_ERR_IRX,
    FMOD_ERR_MEMORY,                  // 40
    FMOD_ERR_MEMORY_IOP,
    FMOD_ERR_MEMORY_SRAM,
    FMOD_ERR_MEMORY_CANTPOINT,
    FMOD_ERR_NEEDS2D,
    FMOD_ERR_NEEDS3D,
    FMOD_ERR_NEEDSHARDWARE,
    FMOD_ERR_NEEDSSOFTWARE,
    FMOD_ERR_NET_CONNECT,
    FMOD_ERR_NET_SOCKET_ERROR,
    FMOD_ERR_NET_URL,                 // 50
    FMOD_ERR_NOTREADY,
    FMOD_ERR_OUTPUT_ALLOCATED,
    FMOD_ERR_OUTPUT_CREATEBUFFER,
    FMOD_ERR_OUTPUT_DRIVERCALL,
    FMOD_ERR_OUTPUT_FORMAT,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_OUTPUT_NOHARDWARE,
    FMOD_ERR_OUTPUT_NOSOFTWARE,
    FMOD_ERR_PAN,
    FMOD_ERR_PLUGIN,                  // 60
    FMOD_ERR_PLUGIN_MISSING,
    FMOD_ERR_PLUGIN_RESOURCE,
    FMOD_ERR_RECORD,
    FMOD_ERR_REVERB_INSTANCE,
    FMOD_ERR_SUBSOUNDS,
    FMOD_ERR_SUBSOUND_ALLOCATED,
    FMOD_ERR_TAGNOTFOUND,
    FMOD_ERR_TOOMANYCHANNELS,
    FMOD_ERR_UNIMPLEMENTED,
    FMOD_ERR_UNINITIALIZED,           // 70
    FMOD_ERR_UNSUPPORTED,
    FMOD_ERR_UPDATE,
    FMOD_ERR_VERSION,
    FMOD_ERR_EVENT_FAILED,
    FMOD_ERR_EVENT_INTERNAL,
    FMOD_ERR_EVENT_INFOONLY,
    FMOD_ERR_EVENT_NAMECONFLICT,
    FMOD_ERR_EVENT_NOTFOUND,          // 78

    FMOD_RESULT_FORCEINT = 65536      // keeps the type 32 bits wide
} FMOD_RESULT;

typedef struct
{
    float x, y, z;
} FMOD_VECTOR;

// Sound modes, combined with |.
typedef unsigned int FMOD_MODE;
#define FMOD_DEFAULT      0x00000000u  // 2D, not looping
#define FMOD_LOOP_OFF     0x00000001u  // plays once and stops
#define FMOD_LOOP_NORMAL  0x00000002u  // plays from the start again after the end
#define FMOD_2D           0x00000008u  // heard as it is, wherever the listener stands
#define FMOD_3D           0x00000010u  // placed in space (mixed down to one channel)
#define FMOD_SOFTWARE     0x00000040u  // mixed by the engine (every sound is)
#define FMOD_OPENUSER     0x00000400u  // a silent buffer described by FMOD_CREATESOUNDEXINFO

typedef unsigned int FMOD_INITFLAGS;
#define FMOD_INIT_NORMAL  0x00000000u

typedef enum
{
    FMOD_CHANNEL_FREE = -1,   // any free channel
    FMOD_CHANNEL_REUSE = -2,  // the channel the handle passed in names, else a free one
    FMOD_CHANNELINDEX_FORCEINT = 65536  // keeps the type 32 bits wide
} FMOD_CHANNELINDEX;

typedef enum
{
    FMOD_SOUND_FORMAT_NONE,
    FMOD_SOUND_FORMAT_PCM8,
    FMOD_SOUND_FORMAT_PCM16,
    FMOD_SOUND_FORMAT_PCM24,
    FMOD_SOUND_FORMAT_PCM32,
    FMOD_SOUND_FORMAT_PCMFLOAT,
    FMOD_SOUND_FORMAT_MAX,
    FMOD_SOUND_FORMAT_FORCEINT = 65536
} FMOD_SOUND_FORMAT;

// Spectrum windows. In C++ an int, as FMOD_RESULT is: a window a caller gets wrong, negative ones
// too, is a value of the type, which the engine refuses.
#ifdef __cplusplus
typedef enum : int
#else
typedef enum
#endif
{
    FMOD_DSP_FFT_WINDOW_RECT,
    FMOD_DSP_FFT_WINDOW_TRIANGLE,
    FMOD_DSP_FFT_WINDOW_HAMMING,
    FMOD_DSP_FFT_WINDOW_HANNING,
    FMOD_DSP_FFT_WINDOW_BLACKMAN,
    FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS,
    FMOD_DSP_FFT_WINDOW_MAX,
    FMOD_DSP_FFT_WINDOW_FORCEINT = 65536
} FMOD_DSP_FFT_WINDOW;

// Describes a user sound (FMOD_OPENUSER). Zero it, set cbsize to its size, then the fields below.
typedef struct
{
    int cbsize;                 // sizeof(FMOD_CREATESOUNDEXINFO), 92
    unsigned int length;        // size of the buffer in bytes
    unsigned int fileoffset;    // unused by user sounds; keep 0
    int numchannels;            // 1 to 8 interleaved channels
    int defaultfrequency;       // sample rate in Hz
    FMOD_SOUND_FORMAT format;   // sample format of the buffer
    int reserved[17];           // keep 0
} FMOD_CREATESOUNDEXINFO;

// Makes a system, not yet initialised. FMOD_ERR_INVALID_PARAM when `system` is null.
FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system);
// Closes the system if it is open and frees it with every sound and channel made through it.
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system);
// Sets how many channels at most are really mixed at once (the most audible ones; the rest play
// on silently in step), 0 to 256, default 32. Before FMOD_System_Init only: else
// FMOD_ERR_INITIALIZED; a number out of range gives FMOD_ERR_INVALID_PARAM.
FMOD_RESULT FMOD_System_SetSoftwareChannels(FMOD_SYSTEM* system, int numsoftwarechannels);
// Opens the default output device and makes room for `maxchannels` channels (1 to 4096, else
// FMOD_ERR_INVALID_PARAM). `flags` is not read. `extradriverdata` is null for the default devices,
// as the programs pass it, or points to an audioengine::TestDevices (TestDevices.h) for the test
// devices; anything else gives FMOD_ERR_INVALID_PARAM. FMOD_ERR_INITIALIZED when open already;
// FMOD_ERR_OUTPUT_INIT when there is no usable output device.
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int maxchannels, FMOD_INITFLAGS flags,
                             void* extradriverdata);
// Stops the recording and every channel, closes the devices and ends the channels' handles; the
// sounds stay until FMOD_System_Release. The system may be initialised again.
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system);
// Once a frame: moves the clock on, takes in what the input device recorded, advances every
// channel and mixes the most audible ones. FMOD_ERR_UNINITIALIZED before FMOD_System_Init; a lost
// device is reported, though the rest of the work is done.
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system);
// Doppler scale (>= 0, 0 turns doppler off), units per metre (> 0) and distance roll-off scale
// (>= 0); anything else, or not finite, gives FMOD_ERR_INVALID_PARAM. Needs the output device.
FMOD_RESULT FMOD_System_Set3DSettings(FMOD_SYSTEM* system, float dopplerscale,
                                      float distancefactor, float rolloffscale);
// Places listener 0 (any other gives FMOD_ERR_INVALID_PARAM); a null vector leaves its value as it
// was. A position that is not finite, or a forward or up vector that is zero or not finite,
// gives FMOD_ERR_INVALID_VECTOR and changes nothing; a velocity that is not finite counts as at
// rest. Needs the output device.
FMOD_RESULT FMOD_System_Set3DListenerAttributes(FMOD_SYSTEM* system, int listener,
                                                const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                                const FMOD_VECTOR* forward,
                                                const FMOD_VECTOR* up);
// Makes a sound: a file decoded whole into memory, or with FMOD_OPENUSER a silent buffer that
// `exinfo` describes. FMOD_ERR_UNINITIALIZED before FMOD_System_Init; FMOD_ERR_INVALID_PARAM for a
// missing name, sound pointer or description, a wrong description, or FMOD_2D with FMOD_3D;
// FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FILE_BAD (not a readable file) and FMOD_ERR_FORMAT (not a
// sound, no frames, more than 8 channels, or a rate outside 8 Hz to 384 kHz) for files. A 3D
// sound is mixed down to one channel.
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name_or_data,
                                    FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                    FMOD_SOUND** sound);
// Plays the sound from its start on a free channel, or with FMOD_CHANNEL_REUSE on the channel
// `*channel` names when it is one of this system's, and writes the channel's handle. A channel
// restarted so keeps its handle and nothing else: like a free one it starts at volume 1, at the
// origin and at rest, paused as asked, with the new sound's rate, looping and 2D or 3D mode.
// FMOD_ERR_CHANNEL_ALLOC when every channel is busy; FMOD_ERR_INVALID_PARAM for another system's
// sound or any other channel index. Needs the output device. The channel is first mixed at the
// next FMOD_System_Update, from the sound's start (a sound shorter than the time to that update
// too), with the volume, pause and 3D attributes set until then: one turned down to volume 0
// before that update is never heard at all.
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX channelid,
                                  FMOD_SOUND* sound, FMOD_BOOL paused, FMOD_CHANNEL** channel);
// Records from the default input device into the sound (of 1 or 2 channels, else
// FMOD_ERR_FORMAT), once or over and over; a recording already running stops. FMOD_ERR_RECORD
// when there is no input device. Channels playing the sound read what was just recorded.
FMOD_RESULT FMOD_System_RecordStart(FMOD_SYSTEM* system, FMOD_SOUND* sound, FMOD_BOOL loop);

// Stops the sound's channels and its recording, and frees it.
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound);
// Changes only what the mode names: looping (FMOD_LOOP_NORMAL or FMOD_LOOP_OFF) and 2D or 3D.
// Contrary pairs give FMOD_ERR_INVALID_PARAM; making a playing sound of several channels 3D gives
// FMOD_ERR_BADCOMMAND.
FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, FMOD_MODE mode);
// The distance up to which a 3D sound is heard at full volume (> 0) and beyond which it grows no
// fainter (>= min); else FMOD_ERR_INVALID_PARAM.
FMOD_RESULT FMOD_Sound_Set3DMinMaxDistance(FMOD_SOUND* sound, float min, float max);

// Pauses or resumes the channel; a resumed recording goes on from the record position. Needs the
// output device.
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused);
// Volume 0 to 1 (clamped; NaN gives FMOD_ERR_INVALID_PARAM). A channel at volume 0 is never
// mixed. Needs the output device.
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume);
// Places a 3D channel (FMOD_ERR_NEEDS3D for a 2D one), as FMOD_System_Set3DListenerAttributes
// places the listener. Needs the output device.
FMOD_RESULT FMOD_Channel_Set3DAttributes(FMOD_CHANNEL* channel, const FMOD_VECTOR* pos,
                                         const FMOD_VECTOR* vel);
// The channel's latest `numvalues` samples (1 to 16384) of one sound channel, oldest first, in
// [-1, 1] and before volume: up to its play position, or for a recording up to the record
// position; 0 before the channel started. FMOD_ERR_INVALID_PARAM for a null array or a count or
// channel offset out of range. Needs the recording's input device when it plays the recording.
FMOD_RESULT FMOD_Channel_GetWaveData(FMOD_CHANNEL* channel, float* wavearray, int numvalues,
                                     int channeloffset);
// The magnitude spectrum of the channel's latest 2 x `numvalues` samples (`numvalues` a power of
// two from 64 to 8192) under the given window: value i lies at i x rate / (2 x numvalues) Hz; a
// full-scale sine centred on a value reads 1 there, and a constant offset reads its size at
// value 0. FMOD_ERR_INVALID_PARAM as for FMOD_Channel_GetWaveData, or for an unknown window.
FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* channel, float* spectrumarray, int numvalues,
                                     int channeloffset, FMOD_DSP_FFT_WINDOW windowtype);

#ifdef __cplusplus
}
#endif

#endif
