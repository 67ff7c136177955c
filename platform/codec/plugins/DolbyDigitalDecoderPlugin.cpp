// The plug-in "TarvexDolbyDigitalDecoder", of the program's own plug-in format: the AC-3
// file handler hands it one sync frame at a time through the variable input and output
// call and takes back up to 16384 float samples per channel, left, centre, right,
// surrounds and LFE in that order.
//
// Dispatcher opcodes: 10 sample rate, 11 block size (the frame's bytes), 12 resume (1) or
// suspend (0), 41 decode: the first input is the address of the frame's bytes and the
// input count their number; answers 1 when decoded, 0 otherwise. 50 with index 'vmCA'
// answers selector 'BiRa' with the bit rate of the last frame (bits per second) and
// 'ChNu' with its channel count; other selectors answer 0.

#include "platform/codec/CodecAc3Decoder.h"
#include "zspdll/ZspEffect.h"

#include <memory>
#include <new>

namespace {

constexpr std::int32_t decoderPluginId = ZSP_FOUR_CHARS('T', 'x', 'D', 'd');
constexpr std::int32_t bitRateSelector = ZSP_FOUR_CHARS('B', 'i', 'R', 'a');
constexpr std::int32_t channelSelector = ZSP_FOUR_CHARS('C', 'h', 'N', 'u');
constexpr int decoderOutputs = CodecAc3Decoder::maxChannels;

struct DecoderPlugin {
    ZspEffect effect {};
    std::unique_ptr<CodecAc3Decoder> decoder;
    float sampleRate { 48000.0f };
    std::intptr_t blockSize { 0 };
};

DecoderPlugin* pluginOf(ZspEffect* effect) {
    return static_cast<DecoderPlugin*>(effect->object);
}

std::intptr_t decodeFrame(DecoderPlugin& plugin, ZspVariableIo* io) {
    if (io == nullptr || io->inputs == nullptr || io->outputs == nullptr || plugin.decoder == nullptr) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(io->inputs[0]);
    const int made = plugin.decoder->decode(bytes, io->inputFrames, io->outputs, decoderOutputs, io->outputFrames);
    if (io->inputFramesUsed != nullptr) *io->inputFramesUsed = made < 0 ? 0 : io->inputFrames;
    if (io->outputFramesMade != nullptr) *io->outputFramesMade = made < 0 ? 0 : made;
    return made > 0 ? 1 : 0;
}

std::intptr_t answerSelector(const DecoderPlugin& plugin, std::int32_t index, std::intptr_t selector) {
    if (index != ZspVendorCode || plugin.decoder == nullptr) return 0;
    if (selector == bitRateSelector) return static_cast<std::intptr_t>(plugin.decoder->getBitRate());
    if (selector == channelSelector) return plugin.decoder->getChannels();
    return 0;
}

std::intptr_t dispatchDecoder(ZspEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                              void* pointer, float option) {
    DecoderPlugin* plugin = pluginOf(effect);
    switch (opcode) {
    case ZspOpClose: delete plugin; return 0;
    case ZspOpIdentify: return ZspIdentifyAnswer;
    case ZspOpSetSampleRate: plugin->sampleRate = option; return 0;
    case ZspOpSetBlockSize: plugin->blockSize = value; return 0;
    case ZspOpSwitch:
        if (value != 0 && plugin->decoder != nullptr) plugin->decoder->reset();
        return 0;
    case ZspOpProcessVariableIo: return decodeFrame(*plugin, static_cast<ZspVariableIo*>(pointer));
    case ZspOpVendorSpecific: return answerSelector(*plugin, index, value);
    default: return 0;
    }
}

// Frames are decoded only through the variable call: the block calls leave the outputs.
void processNothing(ZspEffect*, float**, float**, std::int32_t) {
}
void ignoreParameter(ZspEffect*, std::int32_t, float) {
}
float noParameter(ZspEffect*, std::int32_t) {
    return 0.0f;
}

ZspEffect* createDecoder(ZspHostCallback) {
    auto* plugin = new (std::nothrow) DecoderPlugin();
    if (plugin == nullptr) return nullptr;
    plugin->decoder = CodecAc3Decoder::open();
    if (plugin->decoder == nullptr) {
        delete plugin;
        return nullptr;
    }
    ZspEffect& effect = plugin->effect;
    effect.magic = ZspEffectMagic;
    effect.dispatcher = dispatchDecoder;
    effect.process = processNothing;
    effect.processReplacing = processNothing;
    effect.setParameter = ignoreParameter;
    effect.getParameter = noParameter;
    effect.numPrograms = 1;
    // No ports for the mixer: it is no effect, and no slot's plug-in menu offers it.
    effect.numInputs = 0;
    effect.numOutputs = 0;
    effect.flags = ZspFlagReplacing;
    effect.object = plugin;
    effect.uniqueId = decoderPluginId;
    effect.version = 1;
    return &effect;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ZspEffect* decoderEntry(ZspHostCallback host) __asm__(ZSP_ENTRY_NAME);

ZspEffect* decoderEntry(ZspHostCallback host) {
    return createDecoder(host);
}
