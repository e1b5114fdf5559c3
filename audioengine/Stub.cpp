// Temporary: every call answers FMOD_ERR_UNIMPLEMENTED until the engine lands.
#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** /*system*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* /*system*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_SetSoftwareChannels(FMOD_SYSTEM* /*system*/, int /*numsoftwarechannels*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* /*system*/, int /*maxchannels*/, FMOD_INITFLAGS /*flags*/, void* /*extradriverdata*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* /*system*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* /*system*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Set3DSettings(FMOD_SYSTEM* /*system*/, float /*dopplerscale*/, float /*distancefactor*/, float /*rolloffscale*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_Set3DListenerAttributes(FMOD_SYSTEM* /*system*/, int /*listener*/, const FMOD_VECTOR* /*pos*/, const FMOD_VECTOR* /*vel*/, const FMOD_VECTOR* /*forward*/, const FMOD_VECTOR* /*up*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* /*system*/, const char* /*name_or_data*/, FMOD_MODE /*mode*/, FMOD_CREATESOUNDEXINFO* /*exinfo*/, FMOD_SOUND** /*sound*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* /*system*/, FMOD_CHANNELINDEX /*channelid*/, FMOD_SOUND* /*sound*/, FMOD_BOOL /*paused*/, FMOD_CHANNEL** /*channel*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_System_RecordStart(FMOD_SYSTEM* /*system*/, FMOD_SOUND* /*sound*/, FMOD_BOOL /*loop*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* /*sound*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* /*sound*/, FMOD_MODE /*mode*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Sound_Set3DMinMaxDistance(FMOD_SOUND* /*sound*/, float /*min*/, float /*max*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* /*channel*/, FMOD_BOOL /*paused*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* /*channel*/, float /*volume*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Channel_Set3DAttributes(FMOD_CHANNEL* /*channel*/, const FMOD_VECTOR* /*pos*/, const FMOD_VECTOR* /*vel*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Channel_GetWaveData(FMOD_CHANNEL* /*channel*/, float* /*wavearray*/, int /*numvalues*/, int /*channeloffset*/) { return FMOD_ERR_UNIMPLEMENTED; }
FMOD_RESULT FMOD_Channel_GetSpectrum(FMOD_CHANNEL* /*channel*/, float* /*spectrumarray*/, int /*numvalues*/, int /*channeloffset*/, FMOD_DSP_FFT_WINDOW /*windowtype*/) { return FMOD_ERR_UNIMPLEMENTED; }
namespace audioengine {
void useTestDevices(MicrophoneFn) {}
void useRealDevices() {}
void advanceClock(FMOD_SYSTEM*, double) {}
void renderOutput(FMOD_SYSTEM*, float*, int) {}
int mixedChannelCount(FMOD_SYSTEM*) { return 0; }
}
