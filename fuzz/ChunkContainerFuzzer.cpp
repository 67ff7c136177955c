// Reads project containers from arbitrary bytes through a buffered stream with
// small blocks, as the application reads project files, and loads every entry.

#include "collect/CmObject.h"
#include "collect/FArchive.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "storage/FBufferedStream.h"
#include "storage/FRiffArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int blockSize = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT32_MAX) return 0;
    FSharedHolder<FMemoryStream> file(new FMemoryStream);
    file->writeBytes(data, static_cast<int>(size));
    file->rewind();
    file->swap = 1;
    FBufferedStream buffered(file.get(), blockSize, false);
    FRiffArchive container(&buffered);
    if (!container.read(FRiffArchive::projectFormType)) {
        if (container.loadObject("Arrangement1") != nullptr) std::abort();
        return 0;
    }
    for (int i = 0; i < container.getCount(); ++i) {
        CmObject* object = container.loadObject(container.getNameAt(i));
        FArchive::discardRead(object);
    }
    return 0;
}
