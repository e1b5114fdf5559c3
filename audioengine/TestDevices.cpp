// The test devices: OpenAL Soft's loopback device as output, a synthetic microphone as capture.
#include "audioengine/Engine.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audioengine {

namespace {

// Plays a MicrophoneFn at the pace of a manual clock. advance adds to a count of frames owed,
// which can be fractional. read hands out only whole owed frames, never more than maxFrames, and
// keeps the remainder for a later call.
class SyntheticCapture : public CaptureDevice
{
public:
    // The mono scratch buffer is allocated only for multichannel capture, where it holds up to
    // 4096 frames for one call of the microphone.
    SyntheticCapture(MicrophoneFn mic, int rate, int channels)
        : mic_(std::move(mic)), rate_(rate), channels_(channels), mono_(channels > 1 ? 4096 : 0)
    {
    }
    // At 44100 Hz, advance(0.0167) adds 736.47 owed frames.
    void advance(double seconds) override { due_ += seconds * rate_; }
    long read(short* out, long maxFrames) override
    {
        if (lost_)
            return 0;
        // With 736.47 owed and a larger maxFrames, 736 frames are read and 0.47 carries over to
        // the next advance.
        const long frames = std::min(static_cast<long>(due_), maxFrames);
        if (frames <= 0)
            return 0;
        due_ -= static_cast<double>(frames);
        if (channels_ == 1) {
            mic_(out, static_cast<int>(frames), rate_);
            return frames;
        }
        // The microphone is mono: every channel of the sound gets the same signal.
        for (long done = 0; done < frames;) {
            // The signal is fetched in chunks no bigger than mono_, so 10000 frames come as 4096,
            // 4096 and 1808.
            const long n = std::min<long>(frames - done, static_cast<long>(mono_.size()));
            mic_(mono_.data(), static_cast<int>(n), rate_);
            for (long i = 0; i < n; ++i)
                for (int ch = 0; ch < channels_; ++ch)
                    out[(done + i) * channels_ + ch] = mono_[i];
            done += n;
        }
        return frames;
    }

private:
    MicrophoneFn mic_;
    int rate_;
    int channels_;
    double due_ = 0;
    std::vector<short> mono_;
};

} // namespace

// A null pointer succeeds with no test devices. A non-null pointer whose leading tag or size
// differs from TestDevices makes the function return false.
bool readTestDevices(const void* extradriverdata, const TestDevices** devices)
{
    *devices = nullptr;
    if (!extradriverdata)
        return true;
    // Only the two leading values are read before the pointer is known to be a TestDevices.
    std::uint32_t head[2];
    // The two leading words are copied out rather than read through a TestDevices pointer.
    std::memcpy(head, extradriverdata, sizeof(head));
    if (head[0] != TestDevices::tagValue || head[1] != sizeof(TestDevices))
        return false;
    *devices = static_cast<const TestDevices*>(extradriverdata);
    return true;
}

std::unique_ptr<OutputDevice> openTestOutput(int sources)
{
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device)
        return nullptr;
    // Stereo float output at testOutputRate with HRTF off. Mono and stereo source limits both
    // equal `sources`, and the list ends with 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            testOutputRate,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_MONO_SOURCES,         sources,
                                 ALC_STEREO_SOURCES,       sources,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        // The device opened above is closed so that it does not outlive the failed context.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OutputDevice>(device, context, true);
}

std::unique_ptr<CaptureDevice> openTestCapture(const MicrophoneFn& mic, int rate, int channels)
{
    if (!mic)
        return nullptr;
    return std::make_unique<SyntheticCapture>(mic, rate, channels);
}

void advanceClock(FMOD_SYSTEM* system, double ms)
{
    // Non-positive steps are ignored, and the time builds up in seconds: 16.7 ms adds 0.0167.
    if (System* s = findSystem(system))
        if (ms > 0)
            s->pendingSeconds += ms / 1000.0;
}

void renderOutput(FMOD_SYSTEM* system, float* out, int frames)
{
    System* s = findSystem(system);
    // With no known system or output device, the buffer still gets silence: two zeros per stereo
    // frame.
    if (!s || !s->output || frames <= 0) {
        if (out && frames > 0)
            std::fill(out, out + 2 * static_cast<long>(frames), 0.0f);
        return;
    }
    s->output->makeCurrent();
    s->output->render(out, frames);
}

void disconnectTestDevice(FMOD_SYSTEM* system, TestDevice device)
{
    System* s = findSystem(system);
    if (!s)
        return;
    // Asking for a device the system lacks does nothing.
    if (device == TestDevice::output && s->output)
        s->output->markLost();
    if (device == TestDevice::input && s->recorder.device)
        s->recorder.device->markLost();
}

int mixedChannelCount(FMOD_SYSTEM* system)
{
    const System* s = findSystem(system);
    return s ? mixedChannels(*s) : 0;
}

std::vector<ChannelState> playingChannels(FMOD_SYSTEM* system)
{
    std::vector<ChannelState> playing;
    if (const System* s = findSystem(system))
        for (const auto& slot : s->slots)
            if (slot && slot->active())
                playing.push_back({slot->sound->handle, slot->paused, slot->position, slot->voice >= 0});
    return playing;
}

} // namespace audioengine
