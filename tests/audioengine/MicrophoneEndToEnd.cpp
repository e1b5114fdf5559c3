// End to end on the real default devices: the programs' microphone capture, then frames of wave
// data and spectrum read and searched as the programs do, until the microphone's tone shows. Run
// under scripts/lib/with-desktop --tone 440, whose PulseAudio feeds a 12000-amplitude 440 Hz sine
// to the default source.
#include "audioengine/AudioEngine.h"
#include "common/Microphone.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    FMOD_SYSTEM* fmodSystem = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    startMicrophone(&fmodSystem, &sound, &channel);

    // Frames as the programs run them, about 60 a second, for at most eight seconds; the tone must
    // hold for a full second of frames once it has arrived.
    static float wave[kWaveValues];
    static float spectrum[kSpectrumValues];
    const auto start = std::chrono::steady_clock::now();
    int goodFrames = 0, frames = 0;
    float lastPeak = 0, lastHz = 0, lastValue = 0;
    while (goodFrames < 60 && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        FMOD_System_Update(fmodSystem);
        readMicrophone(channel, wave, spectrum);
        const float peak = loudestSample(wave);
        const int bin = dominantBin(spectrum);
        const float best = spectrum[bin];
        const float hz = binFrequency(bin);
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

    stopMicrophone(fmodSystem, sound);
    if (goodFrames < 60) {
        std::printf("the microphone's 440 Hz tone did not show\n");
        return 1;
    }
    std::printf("the microphone's 440 Hz tone shows\n");
    return 0;
}
