/*
 * Wraps the audio engine's capture path. startMicrophone builds the engine and passes it to
 * startCapture, which records into a silent, looping sound and plays it on a channel.
 * readMicrophone fills a frame's wave and spectrum buffers from that channel, loudestSample and
 * dominantBin reduce them to a loudness and a pitch index, and binFrequency gives that index in
 * Hz. stopMicrophone tears everything down.
 */
#include "common/Microphone.h"

#include <cstring>

#include "common/ErrorCheck.h"

FMOD_CREATESOUNDEXINFO captureSoundInfo()
{
    FMOD_CREATESOUNDEXINFO exinfo;
    std::memset(&exinfo, 0, sizeof(FMOD_CREATESOUNDEXINFO));
    exinfo.cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
    exinfo.numchannels = 1;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.defaultfrequency = kCaptureRate;
    exinfo.length = kCaptureBytes;
    return exinfo;
}

void startMicrophone(FMOD_SYSTEM** fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel, void* extradriverdata)
{
    FMOD_RESULT result = FMOD_System_Create(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Init(*fmodSystem, 100, FMOD_INIT_NORMAL, extradriverdata);
    ERRCHECK(result);
    startCapture(*fmodSystem, sound, channel);
}

void startCapture(FMOD_SYSTEM* fmodSystem, FMOD_SOUND** sound, FMOD_CHANNEL** channel)
{
    FMOD_CREATESOUNDEXINFO exinfo = captureSoundInfo();
    FMOD_RESULT result = FMOD_System_CreateSound(fmodSystem, nullptr, kCaptureMode, &exinfo, sound);
    ERRCHECK(result);
    result = FMOD_System_RecordStart(fmodSystem, *sound, 1);
    ERRCHECK(result);
    result = FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_REUSE, *sound, 0, channel);
    ERRCHECK(result);
    result = FMOD_Channel_SetVolume(*channel, 0.0f);
    ERRCHECK(result);
}

void readMicrophone(FMOD_CHANNEL* channel, float* wave, float* spectrum)
{
    FMOD_RESULT result = FMOD_Channel_GetWaveData(channel, wave, kWaveValues, 0);
    ERRCHECK(result);
    result = FMOD_Channel_GetSpectrum(channel, spectrum, kSpectrumValues, 0, kSpectrumWindow);
    ERRCHECK(result);
}

float loudestSample(const float* wave)
{
    float maxVol = 0;
    // For example, the samples {-0.9, 0.3} give 0.3: a peak that is only negative does not count.
    for (int i = 0; i < kWaveValues; i++)
        if (wave[i] > maxVol)
            maxVol = wave[i];
    return maxVol;
}

int dominantBin(const float* spectrum)
{
    float maxFreq = 0;
    int bin = 0;
    for (int i = 0; i < kSpectrumValues - 1; i++) {
        // A value must be strictly above both the floor and the best so far, so an equal later
        // value never wins. For example, {0.005, 0.2, 0.2} gives bin 1.
        if (spectrum[i] > kSpectrumFloor && spectrum[i] > maxFreq) {
            maxFreq = spectrum[i];
            bin = i;
        }
    }
    return bin;
}

float binFrequency(int bin)
{
    // For example, bin 100 gives 100 * 2.691650390625 = 269.1650390625 Hz before the result is
    // rounded to a float.
    return static_cast<float>(bin * kHzPerBin);
}

void stopMicrophone(FMOD_SYSTEM* fmodSystem, FMOD_SOUND* sound)
{
    FMOD_RESULT result = FMOD_Sound_Release(sound);
    ERRCHECK(result);
    result = FMOD_System_Close(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Release(fmodSystem);
    ERRCHECK(result);
}
