#include "platform/codec/MpegAudioDecoder.h"

#include <mpg123.h>

namespace {

// Only signed 16-bit output, at any rate and channel count the stream has.
bool configureMpegHandle(mpg123_handle* handle) {
    if (mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0) != MPG123_OK ||
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_format_none(handle) != MPG123_OK)
        return false;
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return false;
    return mpg123_open_feed(handle) == MPG123_OK;
}

}  // namespace

MpegAudioDecoder::~MpegAudioDecoder() {
    destroy();
}

bool MpegAudioDecoder::create() {
    destroy();
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) return false;
    if (!configureMpegHandle(handle)) {
        destroy();
        return false;
    }
    endOfInput = false;
    finished = false;
    return true;
}

void MpegAudioDecoder::fill(const void* bytes, int count) {
    if (handle != nullptr && count > 0)
        mpg123_feed(handle, static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(count));
}

int MpegAudioDecoder::decode(void* output, int capacity, int& produced) {
    produced = 0;
    if (handle == nullptr || capacity <= 0) return decodeFailed;
    std::size_t done = 0;
    int status = mpg123_read(handle, output, static_cast<std::size_t>(capacity), &done);
    // A format announcement comes with no samples; the format is fixed, so decode on.
    while (status == MPG123_NEW_FORMAT && done == 0)
        status = mpg123_read(handle, output, static_cast<std::size_t>(capacity), &done);
    produced = static_cast<int>(done);
    if (status == MPG123_OK || status == MPG123_NEW_FORMAT) return decodeOk;
    if (status == MPG123_NEED_MORE || status == MPG123_DONE) {
        if (endOfInput && done == 0) finished = true;
        return decodeNeedsInput;
    }
    // A broken frame inside the stream is skipped by the library; only the
    // end of input stops the decoding for good.
    if (endOfInput && done == 0) finished = true;
    return decodeFailed;
}

void MpegAudioDecoder::reset() {
    endOfInput = false;
    finished = false;
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_open_feed(handle);
    }
}

void MpegAudioDecoder::destroy() {
    if (handle != nullptr) {
        mpg123_delete(handle);
        handle = nullptr;
    }
}
