#include "zspdll/ReadAhead.h"

#include <unistd.h>

#include <algorithm>

namespace zsp {

// No zero fill: the pages are touched only when a file is read into them.
ReadAhead::ReadAhead(std::size_t capacity) : storage(new unsigned char[capacity]), size(capacity) {
}

const unsigned char* ReadAhead::find(const std::string& path, std::int64_t offset, std::size_t wanted,
                                     std::size_t& available) const {
    available = 0;
    if (held == 0 || offset < heldOffset || path != heldPath) return nullptr;
    const auto skipped = static_cast<std::size_t>(offset - heldOffset);
    if (skipped + wanted > held) return nullptr;
    available = wanted;
    return storage.get() + skipped;
}

const unsigned char* ReadAhead::fill(int fd, const std::string& path, std::int64_t offset, std::size_t wanted,
                                     std::size_t& available) {
    drop();
    available = 0;
    if (wanted > size) return nullptr;
    ++readCount;
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, storage.get() + got, size - got, offset + static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    heldPath = path;
    heldOffset = offset;
    held = got;
    available = std::min(got, wanted);
    return storage.get();
}

void ReadAhead::drop() {
    held = 0;
}

}  // namespace zsp
