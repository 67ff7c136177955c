// Reads class-table archives from arbitrary bytes. The first byte chooses the
// byte order and whether every second entry is read as a text; every object
// read is let go as its owner would. Crashes, leaks, undefined behaviour and
// allocations beyond the runner's limit are failures.

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FTableArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxEntries = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > INT32_MAX) return 0;
    FMemoryStream stream;
    stream.writeBytes(data + 1, static_cast<int>(size - 1));
    stream.rewind();
    stream.swap = data[0] & 1;
    const bool texts = (data[0] & 2) != 0;
    FTableArchive archive(&stream, false);
    for (int i = 0; i < maxEntries && stream.remaining() > 0 && archive.getError() == 0; ++i) {
        if (texts && i % 2 == 1) {
            CmText text;
            archive.readText(text);
            continue;
        }
        CmObject* object = archive.readSharedObject(nullptr);
        FArchive::discardRead(object);
    }
    return 0;
}
