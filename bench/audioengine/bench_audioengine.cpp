// The engine's per-frame costs: the programs' spectrum of the recording channel (common/Microphone.h:
// 8192 values under the triangle window), and one update of a sound field of 50 looping 3D channels
// of which 5 are really mixed; and how long after a tone starts at the microphone the programs'
// frame first sees it.
#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/TempDir.h"
#include "support/ToneFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(FMOD_RESULT result, const char* what)
{
    if (result != FMOD_OK) {
        std::fprintf(stderr, "%s failed: %d\n", what, result);
        std::exit(1);
    }
}

void BM_MicrophoneSpectrum(benchmark::State& state)
{
    audioengine::TestDevices devices(signalMicrophone([](long n) {
        return static_cast<short>(12000 * std::sin(2 * 3.14159265358979 * 440 * n / 44100));
    }));
    FMOD_SYSTEM* system = nullptr;
    FMOD_SOUND* sound = nullptr;
    FMOD_CHANNEL* channel = nullptr;
    startMicrophone(&system, &sound, &channel, &devices);
    for (int i = 0; i < 30; ++i) {
        audioengine::advanceClock(system, 16.7);
        FMOD_System_Update(system);
    }
    std::vector<float> spectrum(kSpectrumValues);
    for (auto _ : state) {
        check(FMOD_Channel_GetSpectrum(channel, spectrum.data(), kSpectrumValues, 0, kSpectrumWindow), "spectrum");
        benchmark::DoNotOptimize(spectrum.data());
    }
    stopMicrophone(system, sound);
}
BENCHMARK(BM_MicrophoneSpectrum)->Unit(benchmark::kMicrosecond);

void BM_Update50Channels5Mixed(benchmark::State& state)
{
    const TempDir temp("bench-audioengine");
    const std::string path = temp.path("tone.wav");
    writeToneFile(path, 440, 1.0);
    audioengine::TestDevices devices;
    FMOD_SYSTEM* system = nullptr;
    FMOD_SOUND* sound = nullptr;
    check(FMOD_System_Create(&system), "create");
    check(FMOD_System_SetSoftwareChannels(system, 5), "software channels");
    check(FMOD_System_Init(system, 1000, FMOD_INIT_NORMAL, &devices), "init");
    check(FMOD_System_Set3DSettings(system, 1, 1, 1), "3d settings");
    check(FMOD_System_CreateSound(system, path.c_str(), 0x52, nullptr, &sound), "sound");
    check(FMOD_Sound_Set3DMinMaxDistance(sound, 1, 1000), "min max");
    for (int i = 0; i < 50; ++i) {
        FMOD_CHANNEL* channel = nullptr;
        const float a = static_cast<float>(i) * 0.7f;
        const FMOD_VECTOR pos{10 * std::cos(a), static_cast<float>(i % 9), -10 * std::sin(a)};
        const FMOD_VECTOR still{0, 0, 0};
        check(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, true, &channel), "play");
        check(FMOD_Channel_Set3DAttributes(channel, &pos, &still), "place");
        check(FMOD_Channel_SetPaused(channel, false), "unpause");
    }
    // Each iteration is one frame at 60 frames a second: the listener moves, the engine updates
    // and the loopback device plays the frame's output.
    std::vector<float> out(735 * 2);
    const FMOD_VECTOR forward{0, 0, 1}, up{0, 1, 0};
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        const FMOD_VECTOR pos{10 * static_cast<float>(std::cos(t)), 0, -10 * static_cast<float>(std::sin(t))};
        const FMOD_VECTOR vel{-10 * static_cast<float>(std::sin(t)), 0, -10 * static_cast<float>(std::cos(t))};
        FMOD_System_Set3DListenerAttributes(system, 0, &pos, &vel, &forward, &up);
        audioengine::advanceClock(system, 1000.0 / 60);
        FMOD_System_Update(system);
        state.PauseTiming();
        audioengine::renderOutput(system, out.data(), 735);
        state.ResumeTiming();
    }
    state.counters["mixed"] = audioengine::mixedChannelCount(system);
    FMOD_System_Release(system);
}
BENCHMARK(BM_Update50Channels5Mixed)->Unit(benchmark::kMicrosecond);

// The programs' capture at 60 frames a second on the synthetic microphone: silence, then a
// 12000-amplitude 440 Hz tone from a sample that falls anywhere within a frame. Reported: the mean
// time from the tone's onset to the end of the first frame whose wave values peak above half the
// tone's amplitude, and to the end of the first whose spectrum is strongest at 440 Hz, both read
// and searched as the programs do (common/Microphone.h).
void BM_OnsetToAnalysis(benchmark::State& state)
{
    const double frameMs = 1000.0 / 60;
    const int trials = 16;
    double waveMs = 0, spectrumMs = 0;
    for (auto _ : state) {
        waveMs = spectrumMs = 0;
        for (int trial = 0; trial < trials; ++trial) {
            const long onset = 22050 + trial * 46;  // a sixteenth of a frame apart
            audioengine::TestDevices devices(signalMicrophone([onset](long n) {
                return n < onset ? short(0)
                                 : static_cast<short>(12000 * std::sin(2 * 3.14159265358979 * 440 * n / 44100));
            }));
            FMOD_SYSTEM* system = nullptr;
            FMOD_SOUND* sound = nullptr;
            FMOD_CHANNEL* channel = nullptr;
            startMicrophone(&system, &sound, &channel, &devices);
            std::vector<float> wave(kWaveValues), spectrum(kSpectrumValues);
            double waveAt = -1, spectrumAt = -1;
            for (int frame = 1; frame < 200 && (waveAt < 0 || spectrumAt < 0); ++frame) {
                audioengine::advanceClock(system, frameMs);
                FMOD_System_Update(system);
                readMicrophone(channel, wave.data(), spectrum.data());
                const double now = frame * frameMs - onset * 1000.0 / 44100;
                if (waveAt < 0 && loudestSample(wave.data()) > 6000.0f / 32768)
                    waveAt = now;
                if (spectrumAt < 0 && std::abs(binFrequency(dominantBin(spectrum.data())) - 440) < 3)
                    spectrumAt = now;
            }
            waveMs += waveAt / trials;
            spectrumMs += spectrumAt / trials;
            stopMicrophone(system, sound);
        }
    }
    state.counters["wave_ms"] = waveMs;
    state.counters["spectrum_ms"] = spectrumMs;
}
BENCHMARK(BM_OnsetToAnalysis)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
