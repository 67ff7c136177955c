#include "zspmixer/ZSPEffectSlotRecord.h"

#include "collect/FStream.h"

#include <cstring>
#include <vector>

namespace {

// A text is its byte count with the terminating zero (0 for none), then the bytes.
bool readText(FStream& stream, std::string& text, std::int32_t longest) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > longest || count > stream.remaining()) return false;
    text.clear();
    if (count == 0) return true;
    std::vector<char> bytes(static_cast<std::size_t>(count));
    if (!stream.readBytes(bytes.data(), count)) return false;
    text.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    return true;
}

}  // namespace

// The bank size is checked against the bytes that follow before the bank is passed over,
// so a damaged size never makes the reader seek past the end of its data.
bool ZSPEffectSlotRecord::read(FStream& stream) {
    if (!stream.readUInt32(slot) || slot > largestSlot) return false;
    if (!readText(stream, reference, longestReference)) return false;
    if (!stream.readInt16(program) || !stream.readInt16(mixWord) || !stream.readInt16(on) ||
        !stream.readUInt32(bankSize))
        return false;
    if (bankSize > largestBank || static_cast<std::int64_t>(bankSize) > stream.remaining()) return false;
    return stream.seek(bankSize, FStream::fromCurrent) >= 0;
}
