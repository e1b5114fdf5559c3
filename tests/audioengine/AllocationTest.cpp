// The engine's C++ allocations: the per-frame calls make none (every allocation of this test
// program is counted while a frame runs), and one that fails is reported, not thrown. The same for
// the spectrum's buffers, which FFTW allocates (its allocator passes through this test, the
// linker's --wrap).
#include "EngineFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// While set, each call of the replaced operator new counts, including calls that then fail.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// While set, every operator new throws std::bad_alloc instead of allocating.
std::atomic<bool> failing{false};
// While set, the wrapped FFTW allocator returns null.
std::atomic<bool> spectrumFails{false};

// A zero size asks malloc for one byte, so a null result means only failure; failure or `failing`
// throws, as operator new must.
void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    if (!failing)
        if (void* p = std::malloc(size ? size : 1))
            return p;
    throw std::bad_alloc();
}

// The result of `call` made while every allocation fails.
template <typename Call>
FMOD_RESULT withoutMemory(Call call)
{
    failing = true;
    const FMOD_RESULT result = call();
    failing = false;
    return result;
}

} // namespace

extern "C" {
// Under --wrap the linker binds __real_fftwf_alloc_complex to FFTW's own allocator and routes
// FFTW's callers to the __wrap_ one.
void* __real_fftwf_alloc_complex(std::size_t n);
void* __wrap_fftwf_alloc_complex(std::size_t n)
{
    return spectrumFails ? nullptr : __real_fftwf_alloc_complex(n);
}
}

// Replacing the global forms routes every C++ allocation of the test program through allocate; the
// delete forms, sized ones too, hand the blocks back to free.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace enginetest;

TEST_F(EngineTest, FramesAllocateNothing)
{
    // Five voices for fifty channels, so the circling listener keeps swapping channels onto them.
    ASSERT_EQ(FMOD_System_SetSoftwareChannels(system, 5), FMOD_OK);
    init(1000);
    startCapture();
    ASSERT_EQ(FMOD_Channel_SetVolume(recordChannel, 0.5f), FMOD_OK);  // the recording is mixed too
    writeToneFile(temp.path("t.wav"), 440, 0.3);
    FMOD_SOUND* sound = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(system, temp.path("t.wav").c_str(), FMOD_3D | FMOD_LOOP_NORMAL, nullptr,
                                      &sound),
              FMOD_OK);
    std::vector<FMOD_CHANNEL*> channels(50);
    for (int i = 0; i < 50; ++i) {
        const FMOD_VECTOR pos{static_cast<float>(i % 7), 0, static_cast<float>(i)};
        ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channels[i]), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_Set3DAttributes(channels[i], &pos, nullptr), FMOD_OK);
    }
    // These buffers are allocated before counting begins; out holds 441 stereo frames, 10 ms at
    // 44100 Hz.
    std::vector<float> wave(512), spectrum(8192), out(2 * 441);
    const FMOD_VECTOR forward{0, 0, 1}, up{0, 1, 0};
    // The first mixes run uncounted, so only the steady per-frame work is measured.
    render(100);

    counting = true;
    for (int frame = 0; frame < 200; ++frame) {
        // The listener circles, so channels keep moving on and off the five voices.
        const float a = frame * 0.05f;
        const FMOD_VECTOR pos{30 * std::cos(a), 0, 30 * std::sin(a)};
        const FMOD_VECTOR vel{-30 * std::sin(a), 0, 30 * std::cos(a)};
        FMOD_System_Set3DListenerAttributes(system, 0, &pos, &vel, &forward, &up);
        FMOD_Channel_SetVolume(channels[frame % 50], 0.5f + 0.5f * (frame % 2));
        // Every tenth frame is a long 120 ms step, the others 10 ms.
        audioengine::advanceClock(system, frame % 10 == 0 ? 120 : 10);
        FMOD_System_Update(system);
        FMOD_Channel_GetWaveData(recordChannel, wave.data(), 512, 0);
        FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 8192, 0, FMOD_DSP_FFT_WINDOW_TRIANGLE);
        audioengine::renderOutput(system, out.data(), 441);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // All five voices are still mixed at the end.
    EXPECT_EQ(audioengine::mixedChannelCount(system), 5);
}

TEST_F(EngineTest, RunningOutOfMemoryIsReportedAndChangesNothing)
{
    init();
    const std::string path = temp.path("t.wav");
    writeToneFile(path, 440, 0.2);
    FMOD_SYSTEM* other = nullptr;
    // A failed create leaves the output handle null.
    EXPECT_EQ(withoutMemory([&] { return FMOD_System_Create(&other); }), FMOD_ERR_MEMORY);
    EXPECT_EQ(other, nullptr);
    FMOD_SOUND* sound = nullptr;
    EXPECT_EQ(withoutMemory([&] { return FMOD_System_CreateSound(system, path.c_str(), FMOD_2D, nullptr, &sound); }),
              FMOD_ERR_MEMORY);
    EXPECT_EQ(sound, nullptr);
    // With memory back, the same call succeeds on the same system.
    ASSERT_EQ(FMOD_System_CreateSound(system, path.c_str(), FMOD_2D, nullptr, &sound), FMOD_OK);
    FMOD_CHANNEL* channel = nullptr;
    EXPECT_EQ(withoutMemory([&] { return FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel); }),
              FMOD_ERR_MEMORY);
    EXPECT_EQ(channel, nullptr);
    ASSERT_EQ(FMOD_System_PlaySound(system, FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    step(10);
    // Exactly one channel is mixed: the failed play left none behind.
    EXPECT_EQ(audioengine::mixedChannelCount(system), 1);
}

TEST_F(EngineTest, ASpectrumWithoutItsBuffersFailsInitAndTheNextInitSucceeds)
{
    audioengine::TestDevices devices(ToneMic{440, 12000});
    spectrumFails = true;
    // When the spectrum's buffers cannot be allocated, init reports FMOD_ERR_MEMORY; the same
    // system then initialises normally.
    EXPECT_EQ(FMOD_System_Init(system, 100, FMOD_INIT_NORMAL, &devices), FMOD_ERR_MEMORY);
    spectrumFails = false;
    init();
    startCapture();
    step(10, 20);
    std::vector<float> spectrum(8192);
    ASSERT_EQ(FMOD_Channel_GetSpectrum(recordChannel, spectrum.data(), 8192, 0, FMOD_DSP_FFT_WINDOW_HANNING), FMOD_OK);
    EXPECT_EQ(dominantBin(spectrum.data()), 163);  // 440 Hz / 2.69 Hz
}
