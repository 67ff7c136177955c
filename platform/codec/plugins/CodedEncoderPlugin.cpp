#include "platform/codec/plugins/CodedEncoderPlugin.h"

#include "platform/codec/CodecDtsMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::int32_t bitRateSelector = ZSP_FOUR_CHARS('B', 'i', 'R', 'a');
constexpr std::int32_t originSelector = ZSP_FOUR_CHARS('O', 'r', 'T', 'i');
constexpr std::int32_t arrangementSelector = ZSP_FOUR_CHARS('D', 'T', 'S', 'm');
constexpr std::int32_t monitorSizeSelector = ZSP_FOUR_CHARS('M', 'o', 'n', 'S');
constexpr int maxInputs = 8;
constexpr int parameterTextSize = 24;
// Without an answer from the host the stream is stereo.
constexpr int fallbackChannels = 2;

struct EncoderPlugin {
    ZspEffect effect {};
    const CodedEncoderDescription* description { nullptr };
    ZspHostCallback host { nullptr };
    float parameters[CodedEncoderDescription::maxParameters] {};
    float sampleRate { 48000.0f };
    double origin { 0.0 };
    bool wave { false };
    std::unique_ptr<CodecFrameEncoder> encoder;
    std::unique_ptr<CodecDtsMonitor> monitor;
    std::vector<std::uint8_t> coded;
    std::vector<std::uint8_t> pending;
    std::int32_t monitorBytes { 0 };
};

EncoderPlugin* pluginOf(ZspEffect* effect) {
    return static_cast<EncoderPlugin*>(effect->object);
}

std::int64_t chosenBitRate(const EncoderPlugin& plugin) {
    const CodedEncoderDescription& d = *plugin.description;
    const float value = std::clamp(plugin.parameters[d.bitRateParameter], 0.0f, 1.0f);
    const int index = static_cast<int>(std::lround(value * static_cast<float>(d.bitRateCount - 1)));
    return d.bitRates[std::clamp(index, 0, d.bitRateCount - 1)];
}

bool monitoring(const EncoderPlugin& plugin) {
    const int index = plugin.description->monitorParameter;
    return index >= 0 && plugin.parameters[index] >= 0.5f;
}

// The channels of the host's output speakers, as the export delivers them.
int hostChannels(EncoderPlugin& plugin) {
    if (plugin.host == nullptr) return fallbackChannels;
    const auto* record = reinterpret_cast<const std::int32_t*>(
        plugin.host(&plugin.effect, ZspHostOutputSpeakerArrangement, 0, 0, nullptr, 0.0f));
    return record != nullptr && record[1] > 0 ? record[1] : fallbackChannels;
}

int monitorArrangement(EncoderPlugin& plugin) {
    const int channels =
        plugin.encoder != nullptr
            ? plugin.encoder->getChannels()
            : CodecFrameEncoder::codedChannels(plugin.description->kind, std::min(hostChannels(plugin), maxInputs));
    return CodecDtsMonitor::arrangementOf(channels);
}

void restart(EncoderPlugin& plugin) {
    plugin.encoder.reset();
    plugin.monitor.reset();
    plugin.pending.clear();
    plugin.monitorBytes = 0;
}

bool openEncoder(EncoderPlugin& plugin, int channels) {
    plugin.encoder = CodecFrameEncoder::open(plugin.description->kind, static_cast<int>(plugin.sampleRate), channels,
                                             chosenBitRate(plugin));
    if (plugin.encoder == nullptr) return false;
    if (plugin.description->monitorParameter >= 0)
        plugin.monitor = CodecDtsMonitor::open(CodecDtsMonitor::arrangementOf(plugin.encoder->getChannels()));
    return true;
}

// Each frame of this call decoded into the monitor outputs, one after the other.
void decodeMonitor(EncoderPlugin& plugin, const std::uint8_t* frames, ZspVariableIo& io) {
    if (plugin.monitor == nullptr || !monitoring(plugin)) return;
    int samples = 0;
    for (const int size : plugin.encoder->getFrameBytes()) {
        const int made = plugin.monitor->decode(frames, size, io.outputs + 1, samples, io.outputFrames);
        if (made > 0) samples += made;
        frames += size;
    }
    plugin.monitorBytes = samples * static_cast<std::int32_t>(sizeof(float));
}

std::intptr_t encodeRun(EncoderPlugin& plugin, ZspVariableIo* io) {
    if (io == nullptr || io->outputs == nullptr || io->outputs[0] == nullptr || io->outputFrames < 0) return 0;
    int channels = 0;
    const bool flushing = io->inputs == nullptr || io->inputFrames <= 0;
    while (!flushing && channels < maxInputs && io->inputs[channels] != nullptr) ++channels;
    plugin.monitorBytes = 0;
    plugin.coded.clear();
    if (io->inputFramesUsed != nullptr) *io->inputFramesUsed = flushing ? 0 : io->inputFrames;
    if (plugin.encoder == nullptr && !flushing && (channels == 0 || !openEncoder(plugin, channels))) return 0;
    if (plugin.encoder != nullptr) {
        const bool coded = flushing ? plugin.encoder->flush(plugin.coded)
                                    : plugin.encoder->encode(io->inputs, channels, io->inputFrames, plugin.coded);
        if (!coded) return 0;
        decodeMonitor(plugin, plugin.coded.data(), *io);
    }
    // What does not fit the output goes out with the next call.
    plugin.pending.insert(plugin.pending.end(), plugin.coded.begin(), plugin.coded.end());
    const std::size_t capacity = static_cast<std::size_t>(io->outputFrames) * sizeof(float);
    const std::size_t out = std::min(plugin.pending.size(), capacity);
    std::copy(plugin.pending.begin(), plugin.pending.begin() + static_cast<std::ptrdiff_t>(out),
              reinterpret_cast<std::uint8_t*>(io->outputs[0]));
    plugin.pending.erase(plugin.pending.begin(), plugin.pending.begin() + static_cast<std::ptrdiff_t>(out));
    if (io->outputFramesMade != nullptr) *io->outputFramesMade = static_cast<std::int32_t>(out);
    return 1;
}

std::intptr_t answerSelector(EncoderPlugin& plugin, std::int32_t index, std::intptr_t selector, float option) {
    if (index != ZspVendorCode) return 0;
    if (selector == bitRateSelector) return static_cast<std::intptr_t>(chosenBitRate(plugin) / 8);
    if (selector == originSelector) {
        plugin.origin = option;
        return 1;
    }
    if (selector == plugin.description->waveSelector) {
        plugin.wave = true;
        return 1;
    }
    if (plugin.description->monitorParameter < 0) return 0;
    if (selector == arrangementSelector) return monitorArrangement(plugin);
    if (selector == monitorSizeSelector) return plugin.monitorBytes;
    return 0;
}

std::intptr_t describeParameter(const EncoderPlugin& plugin, std::int32_t opcode, std::int32_t index, void* pointer) {
    const CodedEncoderDescription& d = *plugin.description;
    if (pointer == nullptr || index < 0 || index >= d.parameterCount) return 0;
    auto* text = static_cast<char*>(pointer);
    if (opcode == ZspOpGetParameterName)
        std::snprintf(text, parameterTextSize, "%s", d.parameterNames[index]);
    else if (opcode == ZspOpGetParameterLabel)
        std::snprintf(text, parameterTextSize, "%s", index == d.bitRateParameter ? "kbit/s" : "");
    else if (index == d.bitRateParameter)
        std::snprintf(text, parameterTextSize, "%.1f", static_cast<double>(chosenBitRate(plugin)) / 1000.0);
    else
        std::snprintf(text, parameterTextSize, "%s", plugin.parameters[index] >= 0.5f ? "On" : "Off");
    return 1;
}

std::intptr_t dispatchEncoder(ZspEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* pointer, float option) {
    EncoderPlugin* plugin = pluginOf(effect);
    switch (opcode) {
    case ZspOpClose: delete plugin; return 0;
    case ZspOpIdentify: return ZspIdentifyAnswer;
    case ZspOpSetSampleRate:
        plugin->sampleRate = option;
        restart(*plugin);
        return 0;
    case ZspOpSwitch:
        if (value != 0) restart(*plugin);
        return 0;
    case ZspOpGetParameterName:
    case ZspOpGetParameterLabel:
    case ZspOpGetParameterText: return describeParameter(*plugin, opcode, index, pointer);
    case ZspOpProcessVariableIo: return encodeRun(*plugin, static_cast<ZspVariableIo*>(pointer));
    case ZspOpVendorSpecific: return answerSelector(*plugin, index, value, option);
    default: return 0;
    }
}

// Samples are coded only through the variable call: the block calls leave the outputs.
void processNothing(ZspEffect*, float**, float**, std::int32_t) {
}

// A new bit rate takes effect with the next stream.
void setParameter(ZspEffect* effect, std::int32_t index, float value) {
    EncoderPlugin* plugin = pluginOf(effect);
    if (index < 0 || index >= plugin->description->parameterCount || !std::isfinite(value)) return;
    plugin->parameters[index] = std::clamp(value, 0.0f, 1.0f);
}

float getParameter(ZspEffect* effect, std::int32_t index) {
    EncoderPlugin* plugin = pluginOf(effect);
    if (index < 0 || index >= plugin->description->parameterCount) return 0.0f;
    return plugin->parameters[index];
}

}  // namespace

ZspEffect* makeCodedEncoder(const CodedEncoderDescription& description, ZspHostCallback host) {
    auto* plugin = new (std::nothrow) EncoderPlugin();
    if (plugin == nullptr) return nullptr;
    plugin->description = &description;
    plugin->host = host;
    for (int i = 0; i < description.parameterCount; ++i) plugin->parameters[i] = description.parameterDefaults[i];
    ZspEffect& effect = plugin->effect;
    effect.magic = ZspEffectMagic;
    effect.dispatcher = dispatchEncoder;
    effect.process = processNothing;
    effect.processReplacing = processNothing;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numPrograms = 1;
    effect.numParams = description.parameterCount;
    // No ports for the mixer: it is no effect, and no slot's plug-in menu offers it.
    effect.numInputs = 0;
    effect.numOutputs = 0;
    effect.flags = ZspFlagReplacing;
    effect.object = plugin;
    effect.uniqueId = description.uniqueId;
    effect.version = 1;
    return &effect;
}
