#include "audiocodec/MPEGDecoder.h"

#include "audiocodec/MP3FhDecoder.h"
#include "collect/FClass.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(MPEGDecoder, AudioDecoder, 0)
TARVEX_DEFINE_CLASS(MP3FhDecoder, MPEGDecoder, 0)

namespace {

constexpr int id3v2HeaderSize = 10;
constexpr int id3v2FooterFlag = 0x10;

}  // namespace

// The synchsafe size of bytes 6 to 9, the header and, when flagged, the footer.
std::int64_t MPEGDecoder::leadingTagSize(const unsigned char* header, int count) {
    if (count < id3v2HeaderSize || std::memcmp(header, "ID3", 3) != 0) return 0;
    std::int64_t size =
        ((header[6] & 0x7F) << 21) | ((header[7] & 0x7F) << 14) | ((header[8] & 0x7F) << 7) | (header[9] & 0x7F);
    size += id3v2HeaderSize;
    if (header[5] & id3v2FooterFlag) size += id3v2HeaderSize;
    return size;
}

bool MPEGDecoder::open(FStream* stream, AudioFile* file, int flags) {
    if (!decoder.create()) return false;
    if (!AudioDecoder::open(stream, file, flags)) {
        decoder.destroy();
        return false;
    }
    inputBuffer.assign(inputBlockSize, 0);
    flush();
    decoder.reset();
    return true;
}

bool MPEGDecoder::close() {
    decoder.destroy();
    return AudioDecoder::close();
}

void MPEGDecoder::flush() {
    decoder.reset();
    endOfInput = false;
    tagPassed = false;
    tagRemaining = 0;
    delivered = 0;
    fedBytes = 0;
    fedBlocks = 0;
    firstFedByte = -1;
}

void MPEGDecoder::feed(const char* bytes, int count) {
    if (count <= 0) return;
    if (firstFedByte < 0) firstFedByte = static_cast<unsigned char>(bytes[0]);
    decoder.fill(bytes, count);
    fedBytes += count;
    ++fedBlocks;
}

void MPEGDecoder::feedBlock(const char* bytes, int count) {
    if (delivered > 0 || tagPassed) {
        feed(bytes, count);
        return;
    }
    if (tagRemaining == 0) {
        tagRemaining = leadingTagSize(reinterpret_cast<const unsigned char*>(bytes), count);
        if (tagRemaining == 0) {
            tagPassed = true;
            feed(bytes, count);
            return;
        }
    }
    const int dropped = static_cast<int>(std::min<std::int64_t>(tagRemaining, count));
    tagRemaining -= dropped;
    if (tagRemaining == 0) tagPassed = true;
    feed(bytes + dropped, count - dropped);
}

int MPEGDecoder::read(void* destination, int count) {
    if (!decoder.isCreated() || input == nullptr || count <= 0) return 0;
    for (;;) {
        if (!endOfInput) {
            const int wanted = std::min(inputBlockSize, decoder.freeInputSpace());
            if (wanted > 0) {
                const int got = input->read(inputBuffer.data(), wanted);
                if (got <= 0) {
                    decoder.setEndOfInput();
                    endOfInput = true;
                } else
                    feedBlock(inputBuffer.data(), got);
            }
        }
        if (decoder.isFinished()) return 0;
        int produced = 0;
        decoder.decode(destination, count, produced);
        delivered += produced;
        if (produced > 0) return produced;
        if (decoder.isFinished()) return 0;
    }
}
