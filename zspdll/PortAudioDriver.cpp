#include "zspdll/PortAudioDriver.h"

#include "zspdll/DriverHost.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/EngineClock.h"
#include "zspdll/JackClients.h"
#include "zspdll/SampleKernels.h"
#include "zspdll/SystemAudioMessages.h"
#include "zspdll/VE.h"

#include <pa_jack.h>
#include <portaudio.h>

#include <algorithm>
#include <cmath>

namespace zsp {

namespace {

// PortAudio's JACK client carries the program's name, as the JACK driver's does.
constexpr const char* jackClientName = "Tarvex";

// PortAudio counts its initialisations; while one holds, the device list stays as it
// was taken. Its JACK host opens a JACK client on initialisation.
bool initialise() {
    if (!JackClients::mayOpen()) return false;
    SystemAudioMessages::silence();
    PaJack_SetClientName(jackClientName);
    return Pa_Initialize() == paNoError;
}

std::string hostName(PaHostApiIndex index) {
    const PaHostApiInfo* host = Pa_GetHostApiInfo(index);
    if (host == nullptr) return "?";
    switch (host->type) {
    case paALSA: return "ALSA";
    case paOSS: return "OSS";
    case paJACK: return "JACK";
    default: return host->name;
    }
}

std::string fullName(PaDeviceIndex index) {
    const PaDeviceInfo* device = Pa_GetDeviceInfo(index);
    return std::string(PortAudioDriver::family) + "/" + hostName(device->hostApi) + "/" + device->name;
}

// The devices with outputs, the default output device first; PortAudio initialised.
std::vector<PaDeviceIndex> outputDevices() {
    std::vector<PaDeviceIndex> devices;
    const PaDeviceIndex preferred = Pa_GetDefaultOutputDevice();
    if (preferred != paNoDevice) devices.push_back(preferred);
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* device = Pa_GetDeviceInfo(i);
        if (i != preferred && device != nullptr && device->maxOutputChannels > 0) devices.push_back(i);
    }
    return devices;
}

PaStreamParameters parameters(PaDeviceIndex device, int channels, bool output) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    PaStreamParameters p {};
    p.device = device;
    p.channelCount = channels;
    p.sampleFormat = paFloat32 | paNonInterleaved;
    p.suggestedLatency = output ? info->defaultLowOutputLatency : info->defaultLowInputLatency;
    return p;
}

std::unique_ptr<AudioDriver> makePortAudioDriver(const std::string& name) {
    return std::make_unique<PortAudioDriver>(name);
}

const bool portAudioDriverRegistered =
    DriverRegistry::add(PortAudioDriver::family, 1, makePortAudioDriver, PortAudioDriver::list);

}  // namespace

// The C callbacks of PortAudio, handed to the driver.
struct PortAudioDriver::Callbacks {
    static int stream(const void* input, void* output, unsigned long count, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
        static_cast<PortAudioDriver*>(self)->process(static_cast<const float* const*>(input),
                                                     static_cast<float* const*>(output), count);
        return paContinue;
    }

    // A stream that ends unasked lost its device; the engine has to open a driver anew.
    static void finished(void* self) {
        auto* driver = static_cast<PortAudioDriver*>(self);
        if (!driver->stopping.load()) driver->conditions.report(VE_ErrorDriverReset, 0);
    }
};

std::vector<std::string> PortAudioDriver::list() {
    std::vector<std::string> names;
    if (!initialise()) return names;
    for (const PaDeviceIndex device : outputDevices()) names.push_back(fullName(device));
    Pa_Terminate();
    return names;
}

PortAudioDriver::PortAudioDriver(std::string name)
    : listedName(DriverRegistry::shorten(name)), deviceName(std::move(name)) {
    (void)portAudioDriverRegistered;
}

PortAudioDriver::~PortAudioDriver() {
    close();
}

bool PortAudioDriver::supportsRate(int wanted) const {
    const int index = standardRateIndex(wanted);
    return index >= 0 && (stream == nullptr || (rateMask & (1u << index)));
}

bool PortAudioDriver::open(int sampleRate, int blockSize) {
    close();
    errorText.clear();
    initialised = initialise();
    if (!initialised) {
        errorText = "PortAudio could not start";
        return false;
    }
    PaDeviceIndex device = paNoDevice;
    for (const PaDeviceIndex candidate : outputDevices()) {
        const std::string candidateName = fullName(candidate);
        if (candidateName == deviceName || DriverRegistry::shorten(candidateName) == listedName) {
            device = candidate;
            break;
        }
    }
    if (device == paNoDevice) {
        errorText = "The audio device \"" + deviceName + "\" is not present";
        close();
        return false;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    const int inputs = std::min(info->maxInputChannels, maximumPorts);
    const int outputs = std::min(info->maxOutputChannels, maximumPorts);
    rateMask = 0;
    const PaStreamParameters probe = parameters(device, std::min(outputs, 2), true);
    for (int i = 0; i < standardRateCount; ++i)
        if (Pa_IsFormatSupported(nullptr, &probe, standardRates[i]) == paFormatIsSupported) rateMask |= 1u << i;
    frames = std::clamp(blockSize, minimumBlock, maximumBlock);
    const int wantedIndex = standardRateIndex(sampleRate);
    const bool rateSupported = wantedIndex >= 0 && (rateMask & (1u << wantedIndex));
    const double streamRate = rateSupported ? sampleRate : std::round(info->defaultSampleRate);
    // Devices that offer more channels than they open (mixing plug-ins) open in stereo.
    const bool opened = openStream(device, inputs, outputs, streamRate) || openStream(device, 0, outputs, streamRate) ||
                        openStream(device, std::min(inputs, 2), std::min(outputs, 2), streamRate) ||
                        openStream(device, 0, std::min(outputs, 2), streamRate);
    if (!opened) {
        close();
        return false;
    }
    return true;
}

bool PortAudioDriver::openStream(int device, int inputs, int outputs, double streamRate) {
    const PaStreamParameters in = parameters(device, inputs, false);
    const PaStreamParameters out = parameters(device, outputs, true);
    PaStream* opened = nullptr;
    // The engine's samples reach the device as they are: dither is the mix's business,
    // not the driver's. Clipping stays on so that an integer device never wraps around.
    const PaError error = Pa_OpenStream(&opened, inputs > 0 ? &in : nullptr, &out, streamRate, frames, paDitherOff,
                                        Callbacks::stream, this);
    if (error != paNoError) {
        errorText = Pa_GetErrorText(error);
        return false;
    }
    stream = opened;
    inputCount = inputs;
    outputCount = outputs;
    const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
    rate = static_cast<int>(std::lround(streamInfo != nullptr ? streamInfo->sampleRate : streamRate));
    latencyIn =
        inputs > 0 && streamInfo != nullptr ? static_cast<int>(std::lround(streamInfo->inputLatency * rate)) : 0;
    latencyOut = streamInfo != nullptr ? static_cast<int>(std::lround(streamInfo->outputLatency * rate)) : 0;
    Pa_SetStreamFinishedCallback(stream, Callbacks::finished);
    errorText.clear();
    return true;
}

void PortAudioDriver::close() {
    stop();
    if (stream != nullptr) {
        Pa_CloseStream(stream);
        stream = nullptr;
    }
    if (initialised) {
        Pa_Terminate();
        initialised = false;
    }
    conditions.detach();
    inputCount = outputCount = 0;
}

bool PortAudioDriver::start(DriverHost* target) {
    if (stream == nullptr) return false;
    conditions.attach(target);
    host.store(target);
    stopping = false;
    blockClock.reset(frames * 1e9 / rate);
    const PaError error = Pa_StartStream(stream);
    if (error != paNoError) {
        errorText = Pa_GetErrorText(error);
        host.store(nullptr);
        return false;
    }
    return true;
}

// Pa_StopStream returns after the last callback, so no block renders afterwards.
void PortAudioDriver::stop() {
    if (stream != nullptr && Pa_IsStreamStopped(stream) == 0) {
        stopping = true;
        Pa_StopStream(stream);
    }
    host.store(nullptr);
}

std::string PortAudioDriver::portName(bool output, int index) const {
    if (index < 0 || index >= (output ? outputCount : inputCount)) return {};
    const std::string device = deviceName.substr(deviceName.rfind('/') + 1);
    return device + (output ? " Out " : " In ") + std::to_string(index + 1);
}

// ---------------------------------------------------------------------------------------
// Audio thread

void PortAudioDriver::process(const float* const* inputs, float* const* outputs, unsigned long count) {
    DriverHost* target = host.load(std::memory_order_acquire);
    if (target == nullptr || static_cast<int>(count) != frames) {
        for (int port = 0; port < outputCount; ++port) SampleKernels::clear(outputs[port], static_cast<int>(count));
        return;
    }
    const double nanoseconds = blockClock.next(EngineClock::nowNanoseconds());
    target->renderBlock(inputCount > 0 ? inputs : nullptr, outputs, frames, nanoseconds);
}

}  // namespace zsp
