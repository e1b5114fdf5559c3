/*
 * Wraps OpenAL output and capture devices and makes sure any left open are closed at process exit.
 * Each device object adds itself to a process-wide list when it is built, together with a callback
 * that closes it; close() takes it off the list, releases the OpenAL objects and marks it lost, so
 * connected() reports false from then on. A second close() does nothing. openDefaultOutput and
 * openDefaultCapture open the default devices and return null on any failure. An output device
 * renders through the loopback call only when it was opened as loopback; otherwise it produces
 * silence.
 */
#include "audioengine/Devices.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace audioengine {

namespace {

// The OpenAL devices open now, each with what closes it.
struct OpenDevice
{
    void* device;
    void (*close)(void*);
};

std::vector<OpenDevice>& openDevices()
{
    // Never destroyed: the exit handler below may run after the static objects are gone.
    static auto* devices = new std::vector<OpenDevice>();
    return *devices;
}

// At exit: closes every device still open, the newest first. Each close takes its device off
// the list.
void closeOpenDevices()
{
    std::vector<OpenDevice>& devices = openDevices();
    while (!devices.empty()) {
        const OpenDevice last = devices.back();
        last.close(last.device);
        // close normally untracks its own device. Popping only when the same device is still last
        // keeps the loop from spinning on an entry whose close left it listed, and from dropping a
        // different device.
        if (!devices.empty() && devices.back().device == last.device)
            devices.pop_back();
    }
}

void track(void* device, void (*close)(void*))
{
    // Handlers registered with atexit run before the shared libraries' own clean-up, OpenAL's
    // among them.
    static const bool registered = std::atexit(closeOpenDevices) == 0;
    (void)registered;
    openDevices().push_back(OpenDevice{device, close});
}

void untrack(void* device)
{
    std::vector<OpenDevice>& devices = openDevices();
    // Every entry for the device is removed, and an untracked device is simply left alone.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [device](const OpenDevice& d) { return d.device == device; }),
                  devices.end());
}

bool deviceConnected(ALCdevice* device)
{
    // Without the disconnect extension there is no way to ask, so the device counts as connected.
    if (alcIsExtensionPresent(device, "ALC_EXT_disconnect") != ALC_TRUE)
        return true;
    // It starts as ALC_TRUE, so a query that writes nothing also reads as connected.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

} // namespace

OutputDevice::OutputDevice(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback)
{
    track(this, [](void* self) { static_cast<OutputDevice*>(self)->close(); });
}

OutputDevice::~OutputDevice()
{
    close();
}

void OutputDevice::close()
{
    // device_ is null after the first close, so a later call from the destructor or the exit
    // handler returns here.
    if (!device_)
        return;
    untrack(this);
    // The context is detached first when it is current, because OpenAL does not destroy a context
    // that is still current.
    if (alcGetCurrentContext() == context_)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    lost_ = true;
}

void OutputDevice::makeCurrent() const
{
    if (alcGetCurrentContext() != context_)
        alcMakeContextCurrent(context_);
}

void OutputDevice::render(float* out, int frames)
{
    if (loopback_) {
        alcRenderSamplesSOFT(device_, out, frames);
    } else {
        // Two floats per frame (interleaved stereo): 512 frames write 1024 zeros. The
        // multiplication is done in long, so a large frame count cannot overflow int.
        std::fill(out, out + 2 * static_cast<long>(frames), 0.0f);
    }
}

bool OutputDevice::connected() const
{
    return !lost_ && deviceConnected(device_);
}

std::unique_ptr<OutputDevice> openDefaultOutput(int sources)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    // The attribute list ends with 0 and asks for the same number of mono and stereo sources.
    const ALCint attributes[] = {ALC_MONO_SOURCES, sources, ALC_STEREO_SOURCES, sources, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    // The device is closed here, so a failed context leaves nothing open.
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OutputDevice>(device, context, false);
}

namespace {

class OpenALCapture : public CaptureDevice
{
public:
    OpenALCapture(ALCdevice* device, long bufferFrames)
        : device_(device), bufferFrames_(bufferFrames)
    {
        track(this, [](void* self) { static_cast<OpenALCapture*>(self)->close(); });
    }
    ~OpenALCapture() override { close(); }
    void close()
    {
        if (!device_)
            return;
        untrack(this);
        alcCaptureStop(device_);
        alcCaptureCloseDevice(device_);
        device_ = nullptr;
        lost_ = true;
    }
    // OpenAL captures in real time, so there is no clock to move on.
    void advance(double) override {}
    bool connected() const override { return !lost_ && deviceConnected(device_); }
    long read(short* out, long maxFrames) override
    {
        if (lost_)
            return 0;
        ALCint available = 0;
        alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &available);
        // The device may report more than the buffer it was opened with: never read past
        // either buffer.
        long frames = std::min<long>({static_cast<long>(std::max(available, 0)), maxFrames,
                                      bufferFrames_});
        if (frames > 0)
            alcCaptureSamples(device_, out, static_cast<ALCsizei>(frames));
        return frames;
    }

private:
    ALCdevice* device_;
    long bufferFrames_;
};

} // namespace

std::unique_ptr<CaptureDevice> openDefaultCapture(int rate, int channels)
{
    if (channels < 1 || channels > 2)
        return nullptr;
    // A second of room: enough for the slowest frames between two updates.
    const long bufferFrames = rate;
    ALCdevice* device = alcCaptureOpenDevice(nullptr, static_cast<ALCuint>(rate),
                                             channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                                             static_cast<ALCsizei>(bufferFrames));
    if (!device)
        return nullptr;
    alcCaptureStart(device);
    // If starting capture fails, the device is closed and null returned, so no half-open device is
    // tracked.
    if (alcGetError(device) != ALC_NO_ERROR) {
        alcCaptureCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALCapture>(device, bufferFrames);
}

} // namespace audioengine
