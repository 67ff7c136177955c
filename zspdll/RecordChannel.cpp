#include "zspdll/RecordChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zsp {

namespace {
// The 32-bit size fields of the record file types end there.
constexpr std::int64_t largestFile = 0xFFFFFFFFLL;
}  // namespace

RecordChannel::RecordChannel(int channels, std::int64_t ringFrames)
    : ring(ringFrames * channels), channelCount(channels) {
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

}  // namespace zsp
