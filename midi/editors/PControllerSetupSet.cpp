#include "midi/editors/PControllerSetupSet.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <array>

TARVEX_DEFINE_CLASS(PControllerSetupSet, CmBitSet, 0)

namespace {

constexpr int bitsPerWord { 32 };
constexpr int keptWords { PControllerSetupSet::controllerCount / bitsPerWord };

}  // namespace

PControllerSetupSet::PControllerSetupSet(const CmBitSet& other) : CmBitSet(controllerCount) {
    for (int n = 0; n < controllerCount && n < other.getSize(); ++n)
        if (other.test(n)) set(n);
}

bool PControllerSetupSet::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t storedSize = 0;
    if (!stream->readInt32(storedSize) || storedSize < 0) return false;
    const std::int64_t storedWords = storedSize > 0 ? (static_cast<std::int64_t>(storedSize) - 1) / bitsPerWord + 1 : 0;
    if (storedWords * static_cast<std::int64_t>(sizeof(std::uint32_t)) > stream->remaining()) return false;
    // The words travel in machine order, as every bit set writes them.
    const std::int16_t savedSwap = stream->swap;
    stream->swap = 0;
    std::array<std::uint32_t, keptWords> kept {};
    const int readable = static_cast<int>(std::min<std::int64_t>(storedWords, keptWords));
    const bool read = stream->readUInt32s(kept.data(), readable);
    std::uint32_t skipped = 0;
    bool skippedAll = true;
    for (std::int64_t word = readable; read && skippedAll && word < storedWords; ++word)
        skippedAll = stream->readUInt32(skipped);
    stream->swap = savedSwap;
    if (!read || !skippedAll) return false;
    resize(controllerCount);
    clearAll();
    const int bits = std::min<int>(storedSize, controllerCount);
    for (int n = 0; n < bits; ++n)
        if (kept[n / bitsPerWord] & (1u << (n % bitsPerWord))) set(n);
    return true;
}
