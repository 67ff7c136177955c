#pragma once

// The bytes of one file a stream read last: a refill reads one large contiguous block,
// covering many chunks and every channel of an interleaved file, so that the streaming
// side makes one read where it made one per chunk. The storage is allocated once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zsp {

class ReadAhead {
public:
    explicit ReadAhead(std::size_t capacity = defaultCapacity);

    // The held bytes from offset of path, with in `available` how many of them there are
    // up to wanted; null unless all wanted bytes are held.
    const unsigned char* find(const std::string& path, std::int64_t offset, std::size_t wanted,
                              std::size_t& available) const;
    // Reads as much as the storage holds from offset of the open file fd (path), at least
    // wanted when it fits; answers the bytes and in `available` how many of the wanted ones
    // the file had. Null when wanted does not fit.
    const unsigned char* fill(int fd, const std::string& path, std::int64_t offset, std::size_t wanted,
                              std::size_t& available);
    // Forgets what is held, so that the next find reads the file again.
    void drop();

    std::size_t capacity() const { return size; }
    // How many reads fill made (a read being one or more pread calls for one block).
    std::int64_t reads() const { return readCount; }

    static constexpr std::size_t defaultCapacity = 128 * 1024;

private:
    std::unique_ptr<unsigned char[]> storage;
    std::size_t size { 0 };
    std::string heldPath;
    std::int64_t heldOffset { 0 };
    std::size_t held { 0 };
    std::int64_t readCount { 0 };
};

}  // namespace zsp
