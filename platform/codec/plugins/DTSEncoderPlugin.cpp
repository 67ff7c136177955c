// The plug-in "TarvexDTSEncoder": codes the export's channels as DTS core frames of 512
// samples. Parameter 0 switches the monitor output (the coded stream decoded again, one
// output per channel of the arrangement), parameter 1 chooses the bit rate, 1411.2 kbit/s
// by default; 'DTSi' says the stream goes into a WAVE file.

#include "platform/codec/plugins/CodedEncoderPlugin.h"

namespace {

constexpr std::int64_t dtsBitRates[] = { 768000, 1152000, 1411200, 1536000 };

const CodedEncoderDescription dtsEncoder {
    CodecFrameEncoder::Kind::dts,
    ZSP_FOUR_CHARS('T', 'x', 'D', 't'),
    ZSP_FOUR_CHARS('D', 'T', 'S', 'i'),
    2,
    { "Monitor", "Bit Rate" },
    { 0.0f, 2.0f / 3.0f },
    1,
    0,
    dtsBitRates,
    static_cast<int>(sizeof dtsBitRates / sizeof dtsBitRates[0]),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) ZspEffect*
dtsEncoderEntry(ZspHostCallback host) __asm__(ZSP_ENTRY_NAME);

ZspEffect* dtsEncoderEntry(ZspHostCallback host) {
    return makeCodedEncoder(dtsEncoder, host);
}
