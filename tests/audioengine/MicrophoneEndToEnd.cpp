// End to end on the real default devices: the programs' microphone capture set-up, then frames of
// wave data and spectrum until the microphone's tone shows. Run under scripts/lib/with-desktop
// --tone 440, whose PulseAudio feeds a 12000-amplitude 440 Hz sine to the default source.
#include "audioengine/AudioEngine.h"
#include "common/ErrorCheck.h"
#include "support/AudioCapture.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_RESULT result;

    const Capture capture = startEngineWithCapture(&fmodSystem);
    ERRCHECK(capture.result);
    FMOD_SOUND* sound = capture.sound;
    FMOD_CHANNEL* channel = capture.channel;

    // Frames as the programs run them, about 60 a second, for at most eight seconds; the tone must
    // hold for a full second of frames once it has arrived.
    static float wave[512];
    static float spectrum[8192];
    const auto start = std::chrono::steady_clock::now();
    int goodFrames = 0, frames = 0;
    float lastPeak = 0, lastHz = 0, lastValue = 0;
    while (goodFrames < 60 && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        FMOD_System_Update(fmodSystem);
        result = FMOD_Channel_GetWaveData(channel, wave, 512, 0);
        ERRCHECK(result);
        result = FMOD_Channel_GetSpectrum(channel, spectrum, 8192, 0, FMOD_DSP_FFT_WINDOW_TRIANGLE);
        ERRCHECK(result);
        float peak = 0, best = 0;
        int bin = 0;
        for (int i = 0; i < 512; ++i)
            if (wave[i] > peak)
                peak = wave[i];
        for (int i = 0; i < 8191; ++i)
            if (spectrum[i] > 0.01f && spectrum[i] > best) {
                best = spectrum[i];
                bin = i;
            }
        const float hz = bin * 44100.0f / 16384.0f;
        const bool tone = hz > 440 - 2.7f && hz < 440 + 2.7f && best > 0.25f && best < 0.4f &&
                          peak > 0.35f && peak < 0.38f;
        goodFrames = tone ? goodFrames + 1 : 0;
        lastPeak = peak;
        lastHz = hz;
        lastValue = best;
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::printf("%d frames; last: wave peak %.4f, dominant %.2f Hz at %.4f\n", frames, lastPeak, lastHz,
                lastValue);

    result = FMOD_Sound_Release(sound);
    ERRCHECK(result);
    result = FMOD_System_Close(fmodSystem);
    ERRCHECK(result);
    result = FMOD_System_Release(fmodSystem);
    ERRCHECK(result);
    if (goodFrames < 60) {
        std::printf("the microphone's 440 Hz tone did not show\n");
        return 1;
    }
    std::printf("the microphone's 440 Hz tone shows\n");
    return 0;
}
