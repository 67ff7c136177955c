#include "platform/codec/CodecMp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int mp3EncoderRates[] { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
constexpr int mpeg1BitRates[] { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
constexpr int mpeg2BitRates[] { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
constexpr int mpeg25BitRates[] { 8, 16, 24, 32, 40, 48, 56, 64 };
// lame's own estimate of the coded size of n samples per channel, at worst.
constexpr int mp3OutputSlack { 7200 };

// Our qualities 0, 1 and 2 as the library's (0 is its slowest and best).
int lameQualityOf(int quality) {
    static constexpr int table[] { 7, 5, 2 };
    return table[std::clamp(quality, 0, 2)];
}

}  // namespace

CodecMp3Encoder::CodecMp3Encoder(int rate, int channelCount, int quality)
    : sampleRate(rate), channels(channelCount), lameQuality(lameQualityOf(quality)) {
    selected = { rate, channelCount, rate >= 32000 ? 128000 : rate >= 16000 ? 64000 : 32000 };
    // The library's own defaults: original bit set, a header frame first.
    options[originalField] = 1;
    options[vbrHeaderField] = 1;
}

std::unique_ptr<CodecMp3Encoder> CodecMp3Encoder::open(int rate, int channelCount, int quality) {
    if (std::find(std::begin(mp3EncoderRates), std::end(mp3EncoderRates), rate) == std::end(mp3EncoderRates))
        return nullptr;
    if (channelCount < 1 || channelCount > 2) return nullptr;
    std::unique_ptr<CodecMp3Encoder> encoder(new CodecMp3Encoder(rate, channelCount, quality));
    if (!encoder->restart()) return nullptr;
    return encoder;
}

CodecMp3Encoder::~CodecMp3Encoder() {
    if (handle != nullptr) lame_close(handle);
}

// The library takes its parameters once: every change builds a new handle.
bool CodecMp3Encoder::restart() {
    if (handle != nullptr) lame_close(handle);
    handle = lame_init();
    drained = false;
    if (handle == nullptr) return false;
    lame_set_in_samplerate(handle, sampleRate);
    lame_set_num_channels(handle, channels);
    lame_set_out_samplerate(handle, sampleRate);
    lame_set_quality(handle, lameQuality);
    const bool mono = selected.channels == 1 || channels == 1 || options[modeField] == 3;
    static constexpr MPEG_mode modes[] { JOINT_STEREO, STEREO, DUAL_CHANNEL, MONO };
    lame_set_mode(handle, mono ? MONO : modes[std::clamp(options[modeField], 0, 3)]);
    lame_set_copyright(handle, options[copyrightField] != 0);
    lame_set_original(handle, options[originalField] != 0);
    lame_set_error_protection(handle, options[crcField] != 0);
    lame_set_strict_ISO(handle, options[strictField] != 0);
    lame_set_disable_reservoir(handle, options[noReservoirField] != 0);
    lame_set_emphasis(handle, std::clamp(options[emphasisField], 0, 3));
    lame_set_bWriteVbrTag(handle, options[vbrHeaderField] != 0);
    const int vbrQuality = options[vbrQualityField];
    if (vbrQuality > 0) {
        lame_set_VBR(handle, vbr_default);
        // 100 is the library's best (0), 1 its smallest (9.999).
        lame_set_VBR_quality(handle, static_cast<float>(100 - std::clamp(vbrQuality, 1, 100)) * 9.999F / 99.0F);
    } else {
        lame_set_VBR(handle, vbr_off);
        lame_set_brate(handle, selected.bitRate / 1000);
    }
    return lame_init_params(handle) >= 0;
}

bool CodecMp3Encoder::setOptions(const Options& newOptions) {
    const Options old = options;
    options = newOptions;
    if (restart()) return true;
    options = old;
    restart();
    return false;
}

std::vector<CodecMp3Encoder::Format> CodecMp3Encoder::listFormats() const {
    const int* first = mpeg1BitRates;
    int count = static_cast<int>(std::size(mpeg1BitRates));
    if (sampleRate < 16000) {
        first = mpeg25BitRates;
        count = static_cast<int>(std::size(mpeg25BitRates));
    } else if (sampleRate < 32000) {
        first = mpeg2BitRates;
        count = static_cast<int>(std::size(mpeg2BitRates));
    }
    std::vector<Format> formats;
    for (int layout = channels; layout >= 1; --layout)
        for (int i = 0; i < count && static_cast<int>(formats.size()) < maxFormats; ++i)
            formats.push_back({ sampleRate, layout, first[i] * 1000 });
    return formats;
}

bool CodecMp3Encoder::selectFormat(const Format& format) {
    const std::vector<Format> formats = listFormats();
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) return false;
    const Format old = selected;
    selected = format;
    if (restart()) return true;
    selected = old;
    restart();
    return false;
}

int CodecMp3Encoder::encode(const void* samples, int byteCount, int& consumed, unsigned char* output, int capacity) {
    consumed = 0;
    if (handle == nullptr) return -1;
    if (byteCount <= 0) {
        if (drained) return 0;
        if (capacity < mp3OutputSlack) return -1;
        drained = true;
        return lame_encode_flush(handle, output, capacity);
    }
    const bool floats = options[inputFormatField] == 1;
    const int frameBytes = channels * (floats ? 4 : 2);
    // Samples per channel whose coded bytes surely fit.
    const int fitting = static_cast<int>((capacity - mp3OutputSlack) * 4L / 5L);
    const int frames = std::min(byteCount / frameBytes, fitting);
    if (frames <= 0) return byteCount < frameBytes ? 0 : -1;
    int produced = 0;
    if (channels == 1) {
        produced =
            floats ? lame_encode_buffer_ieee_float(handle, static_cast<const float*>(samples), nullptr, frames, output,
                                                   capacity)
                   : lame_encode_buffer(handle, static_cast<const short*>(samples), nullptr, frames, output, capacity);
    } else {
        produced = floats ? lame_encode_buffer_interleaved_ieee_float(handle, static_cast<const float*>(samples),
                                                                      frames, output, capacity)
                          : lame_encode_buffer_interleaved(handle, static_cast<short*>(const_cast<void*>(samples)),
                                                           frames, output, capacity);
    }
    if (produced >= 0) consumed = frames * frameBytes;
    return produced;
}

int CodecMp3Encoder::vbrHeader(unsigned char* buffer, int capacity) const {
    if (handle == nullptr || capacity <= 0) return 0;
    const std::size_t size = lame_get_lametag_frame(handle, buffer, static_cast<std::size_t>(capacity));
    return size <= static_cast<std::size_t>(capacity) ? static_cast<int>(size) : 0;
}
