#include "zspdll/RecordChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zsp {

namespace {
// The 32-bit size fields of the record file types end there.
constexpr std::int64_t largestFile = 0xFFFFFFFFLL;
}  // namespace

RecordChannel::RecordChannel(int channels, std::int64_t ringFrames)
    : ring(ringFrames * channels),
      channelCount(channels),
      kept(std::make_unique<float[]>(static_cast<std::size_t>(keptFrames * channels))) {
}

RecordChannel::~RecordChannel() {
    closeFile();
    std::free(encoded);
}

bool RecordChannel::open(const std::string& path, std::int64_t offset, const SampleKernels::StoredFormat& newFormat) {
    closeFile();
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    dataOffset = offset;
    written = 0;
    format = newFormat;
    return true;
}

void RecordChannel::closeFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool RecordChannel::write(const float* interleaved, std::int64_t count, int& error, bool& tooLong) {
    if (fd < 0) return true;
    const std::int64_t size = count * format.bytes();
    if (dataOffset + written + size > largestFile) {
        tooLong = true;
        return false;
    }
    if (size > encodedSize) {
        void* grown = std::realloc(encoded, size);
        if (grown == nullptr) {
            error = ENOMEM;
            return false;
        }
        encoded = static_cast<unsigned char*>(grown);
        encodedSize = size;
    }
    SampleKernels::encode(interleaved, static_cast<int>(count), format, encoded);
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, encoded + done, size - done, dataOffset + written + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += n;
    }
    written += size;
    return true;
}

void RecordChannel::cutTo(std::int64_t frames) {
    if (fd < 0 || frames < 0) return;
    const std::int64_t size = frames * channelCount * format.bytes();
    if (size >= written) return;
    if (ftruncate(fd, static_cast<off_t>(dataOffset + size)) == 0) written = size;
}

void RecordChannel::keep(const float* left, const float* right, int count, std::int64_t at) {
    if (count <= 0) return;
    if (at != keptEnd) keptCount = 0;
    for (int i = 0; i < count; ++i) {
        float* frame = kept.get() + ((at + i) & (keptFrames - 1)) * channelCount;
        frame[0] = left != nullptr ? left[i] : 0.0f;
        if (channelCount == 2) frame[1] = right != nullptr ? right[i] : 0.0f;
    }
    keptEnd = at + count;
    keptCount = std::min(keptCount + count, keptFrames);
}

std::int64_t RecordChannel::replayKept(std::int64_t from, std::int64_t until) {
    if (keptEnd != until || keptCount == 0) return until;
    const std::int64_t first = std::max(from, keptEnd - keptCount);
    if (first >= until) return until;
    // At most two runs: up to the end of the circle, then from its start.
    for (std::int64_t at = first; at < until;) {
        const std::int64_t index = at & (keptFrames - 1);
        const std::int64_t run = std::min(until - at, keptFrames - index);
        ring.write(kept.get() + index * channelCount, run * channelCount);
        at += run;
    }
    return first;
}

}  // namespace zsp
