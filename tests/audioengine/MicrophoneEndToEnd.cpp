// End to end on the real default devices: the programs' microphone capture, then frames of wave
// data and spectrum read as the programs read them (512 wave values; 8192 spectrum values under
// the triangle window, value i at i x 44100 / 16384 Hz) and searched as they search them, until
// the microphone's tone shows; then the same microphone recorded into a sound of two channels, on
// each of which the tone shows. Run under scripts/lib/with-desktop --tone 440, whose PulseAudio
// feeds a 12000-amplitude 440 Hz sine to the default source.
#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "common/Microphone.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

float wave[512];
float spectrum[8192];

// Frames as the programs run them, about 60 a second, for at most eight seconds: true once the
// tone has held for a full second of frames on every one of the sound's `channels`.
bool toneShows(FMOD_SYSTEM* fmodSystem, FMOD_CHANNEL* channel, int channels)
{
    const auto start = std::chrono::steady_clock::now();
    int goodFrames = 0, frames = 0;
    float lastPeak = 0, lastHz = 0, lastValue = 0;
    while (goodFrames < 60 && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        FMOD_System_Update(fmodSystem);
        bool tone = true;
        for (int side = 0; side < channels; ++side) {
            ERRCHECK(FMOD_Channel_GetWaveData(channel, wave, 512, side));
            ERRCHECK(FMOD_Channel_GetSpectrum(channel, spectrum, 8192, side, FMOD_DSP_FFT_WINDOW_TRIANGLE));
            const float peak = loudestSample(wave);
            const int bin = dominantBin(spectrum);
            const float best = spectrum[bin];
            const float hz = static_cast<float>(bin * 44100.0 / 16384);
            tone = tone && hz > 440 - 2.7f && hz < 440 + 2.7f && best > 0.25f && best < 0.4f && peak > 0.35f &&
                   peak < 0.38f;
            lastPeak = peak;
            lastHz = hz;
            lastValue = best;
        }
        goodFrames = tone ? goodFrames + 1 : 0;
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::printf("%d channel(s), %d frames; last: wave peak %.4f, dominant %.2f Hz at %.4f\n", channels, frames,
                lastPeak, lastHz, lastValue);
    return goodFrames == 60;
}

} // namespace

int main()
{
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    startMicrophone(&fmodSystem, &sound, &channel);
    bool shows = toneShows(fmodSystem, channel, 1);

    FMOD_CREATESOUNDEXINFO info = captureSoundInfo();
    info.numchannels = 2;
    info.length = 2 * 11025;
    FMOD_SOUND* stereo = nullptr;
    FMOD_CHANNEL* stereoChannel = nullptr;
    ERRCHECK(FMOD_System_CreateSound(fmodSystem, nullptr, kCaptureMode, &info, &stereo));
    ERRCHECK(FMOD_System_RecordStart(fmodSystem, stereo, 1));
    ERRCHECK(FMOD_System_PlaySound(fmodSystem, FMOD_CHANNEL_FREE, stereo, 0, &stereoChannel));
    ERRCHECK(FMOD_Channel_SetVolume(stereoChannel, 0.0f));
    shows = toneShows(fmodSystem, stereoChannel, 2) && shows;

    stopMicrophone(fmodSystem, sound);
    if (!shows) {
        std::printf("the microphone's 440 Hz tone did not show\n");
        return 1;
    }
    std::printf("the microphone's 440 Hz tone shows\n");
    return 0;
}
