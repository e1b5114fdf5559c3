// The engine's per-frame costs: an 8192-value spectrum of the recording channel, and one update
// of a sound field of 50 looping 3D channels of which 5 are really mixed; and how long after a
// tone starts at the microphone the programs' frame first sees it.
#include "audioengine/AudioEngine.h"
#include "audioengine/TestDevices.h"
#include "support/AudioCapture.h"
#include "support/TempDir.h"
#include "support/ToneFile.h"
#include "varnelAudioSDL/Analysis.h"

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

void BM_GetSpectrum8192(benchmark::State& state)
{
    audioengine::TestDevices devices(signalMicrophone([](long n) {
        return static_cast<short>(12000 * std::sin(2 * 3.14159265358979 * 440 * n / 44100));
    }));
    FMOD_SYSTEM* system = nullptr;
    Capture capture = startEngineWithCapture(&system, &devices);
    check(capture.result, capture.failed);
    FMOD_CHANNEL* channel = capture.channel;
    for (int i = 0; i < 30; ++i) {
        audioengine::advanceClock(system, 16.7);
        FMOD_System_Update(system);
    }
    std::vector<float> spectrum(8192);
    for (auto _ : state) {
        check(FMOD_Channel_GetSpectrum(channel, spectrum.data(), 8192, 0, FMOD_DSP_FFT_WINDOW_TRIANGLE),
              "spectrum");
        benchmark::DoNotOptimize(spectrum.data());
    }
    FMOD_System_Release(system);
}
BENCHMARK(BM_GetSpectrum8192)->Unit(benchmark::kMicrosecond);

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
// time from the tone's onset to the end of the first frame whose 512 wave values peak above half
// the tone's amplitude, and to the end of the first whose 8192-value spectrum is strongest at 440 Hz,
// both as varnelAudioSDL's analysis finds them.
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
            Capture capture = startEngineWithCapture(&system, &devices);
            check(capture.result, capture.failed);
            std::vector<float> wave(512), spectrum(8192);
            double waveAt = -1, spectrumAt = -1;
            for (int frame = 1; frame < 200 && (waveAt < 0 || spectrumAt < 0); ++frame) {
                audioengine::advanceClock(system, frameMs);
                FMOD_System_Update(system);
                check(FMOD_Channel_GetWaveData(capture.channel, wave.data(), 512, 0), "wave");
                check(FMOD_Channel_GetSpectrum(capture.channel, spectrum.data(), 8192, 0,
                                               FMOD_DSP_FFT_WINDOW_TRIANGLE),
                      "spectrum");
                const double now = frame * frameMs - onset * 1000.0 / 44100;
                if (waveAt < 0 && loudestSample(wave.data()) > 6000.0f / 32768)
                    waveAt = now;
                if (spectrumAt < 0 && std::abs(dominantBin(spectrum.data()) * 44100.0 / 16384 - 440) < 3)
                    spectrumAt = now;
            }
            waveMs += waveAt / trials;
            spectrumMs += spectrumAt / trials;
            closeEngine(&system, capture.sound);
        }
    }
    state.counters["wave_ms"] = waveMs;
    state.counters["spectrum_ms"] = spectrumMs;
}
BENCHMARK(BM_OnsetToAnalysis)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
