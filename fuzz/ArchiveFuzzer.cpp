// Reads object archives from arbitrary bytes. The first byte chooses the byte
// order and whether the references are read as shared; every object read is
// let go as its owner would. Crashes, leaks, undefined behaviour and
// allocations beyond the runner's limit are failures.

#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxReferences = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > INT32_MAX) return 0;
    FMemoryStream stream;
    stream.writeBytes(data + 1, static_cast<int>(size - 1));
    stream.rewind();
    stream.swap = data[0] & 1;
    const bool shared = (data[0] & 2) != 0;
    FStreamArchive archive(&stream, false);
    for (int i = 0; i < maxReferences && stream.remaining() > 0; ++i) {
        CmObject* object = archive.readObject(nullptr, shared);
        FArchive::discardRead(object);
    }
    return 0;
}
