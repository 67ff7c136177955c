// The plug-in "TarvexDolbyDigitalEncoder": codes the export's channels as AC-3 frames of
// 1536 samples at 32, 44.1 or 48 kHz. Parameter 0 chooses the bit rate, 384 kbit/s in its
// middle; 'AC3i' says the frames go into IEC 61937 bursts.

#include "platform/codec/plugins/CodedEncoderPlugin.h"

namespace {

constexpr std::int64_t ac3BitRates[] = { 192000, 224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000 };

const CodedEncoderDescription ac3Encoder {
    CodecFrameEncoder::Kind::ac3,
    ZSP_FOUR_CHARS('T', 'x', 'D', 'e'),
    ZSP_FOUR_CHARS('A', 'C', '3', 'i'),
    1,
    { "Bit Rate", nullptr },
    { 0.5f, 0.0f },
    0,
    -1,
    ac3BitRates,
    static_cast<int>(sizeof ac3BitRates / sizeof ac3BitRates[0]),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) ZspEffect*
ac3EncoderEntry(ZspHostCallback host) __asm__(ZSP_ENTRY_NAME);

ZspEffect* ac3EncoderEntry(ZspHostCallback host) {
    return makeCodedEncoder(ac3Encoder, host);
}
