// The output and capture devices behind two small interfaces: OpenAL Soft's default devices for
// real use; the loopback output and a synthetic microphone for tests (TestDevices.cpp).
#ifndef AUDIOENGINE_DEVICES_H
#define AUDIOENGINE_DEVICES_H

#include <AL/alc.h>

#include <memory>

namespace audioengine {

// An OpenAL device with one context; the engine's sources live in that context. It is closed when
// the object goes, or at the latest when the process exits: a program may end without releasing
// its audio system (exit() from its audio failure check, or from Xlib when the X server goes
// away), and OpenAL Soft warns on standard error about every device it finds still open.
class OutputDevice
{
public:
    // A loopback device renders only when asked (render).
    OutputDevice(ALCdevice* device, ALCcontext* context, bool loopback);
    ~OutputDevice();
    // Destroys the context and closes the device, once; nothing else may be asked of it after.
    void close();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // Makes this device's context the current one (several systems may exist at once).
    void makeCurrent() const;
    // Renders interleaved stereo float frames; only a loopback device renders on demand.
    void render(float* out, int frames);
    // False once the device is gone (the audio server went away, the card was unplugged): OpenAL
    // Soft's disconnect extension says so, and it stays so.
    bool connected() const;
    // Makes connected() false from now on, as a lost device would (for tests).
    void markLost() { lost_ = true; }

private:
    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    bool lost_ = false;
};

// Opens the default output device with room for `sources` voices; null when there is none.
std::unique_ptr<OutputDevice> openDefaultOutput(int sources);

// Where recorded samples come from. OpenAL's capture device, like the output, is closed at the
// latest when the process exits.
class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;
    // The time since the last update (only a clocked synthetic device uses it).
    virtual void advance(double seconds) = 0;
    // Moves at most `maxFrames` newly captured frames (16-bit, interleaved) into `out` and returns
    // how many it moved.
    virtual long read(short* out, long maxFrames) = 0;
    // False once the device is gone; it then delivers nothing more.
    virtual bool connected() const { return !lost_; }
    // Makes connected() false from now on, as a lost device would (for tests).
    void markLost() { lost_ = true; }

protected:
    bool lost_ = false;
};

// Opens the default capture device at `rate` Hz with 1 or 2 channels; null when there is none.
std::unique_ptr<CaptureDevice> openDefaultCapture(int rate, int channels);

} // namespace audioengine

#endif
