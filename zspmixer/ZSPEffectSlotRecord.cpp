#include "zspmixer/ZSPEffectSlotRecord.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::int16_t bigEndian { 1 };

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

bool writeText(FStream& stream, const std::string& text) {
    if (text.empty()) return stream.writeInt32(0);
    const auto count = static_cast<std::int32_t>(text.size() + 1);
    return stream.writeInt32(count) && stream.writeBytes(text.c_str(), count);
}

const char* kindName(int kind) {
    switch (kind) {
    case ZSPHostLink::sendEffectKind: return "Send Effect";
    case ZSPHostLink::masterEffectKind: return "Master Effect";
    case ZSPHostLink::instrumentEffectKind: return "Synth Effect";
    default: return "Input Effect";
    }
}

// The fields after the reference, then the bank with its size patched in once written.
bool writeFields(FStream& stream, int kind, int slot, const std::string& reference) {
    const ZSPHostLink& host = ZSPHostLink::current();
    const auto program = static_cast<std::int16_t>(host.getSlotEffectProgram(kind, slot));
    const auto mixWord = static_cast<std::int16_t>(host.getSlotEffectMixWord(kind, slot));
    const std::int16_t on = host.isSlotEffectOn(kind, slot) ? 1 : 0;
    if (!stream.writeUInt32(static_cast<std::uint32_t>(slot)) || !writeText(stream, reference) ||
        !stream.writeInt16(program) || !stream.writeInt16(mixWord) || !stream.writeInt16(on))
        return false;
    const std::int64_t sizeAt = stream.tell();
    if (!stream.writeInt32(0)) return false;
    const std::int16_t swap = stream.swap;
    host.writeSlotEffectBank(kind, slot, stream);
    // The bank writer may leave its own byte order behind.
    stream.swap = swap;
    const std::int64_t end = stream.tell();
    return stream.seek(sizeAt, FStream::fromStart) == sizeAt &&
           stream.writeInt32(static_cast<std::int32_t>(end - sizeAt - 4)) &&
           stream.seek(end, FStream::fromStart) == end;
}

}  // namespace

bool ZSPEffectSlotRecord::isWritable(int kind, int slot) {
    std::string reference;
    std::string name;
    return ZSPHostLink::current().getSlotEffectReference(kind, slot, reference, name) && !reference.empty();
}

ZSPEffectSlotRecord::Written ZSPEffectSlotRecord::write(FStream& stream, int kind, int slot,
                                                        const ZSPMixerDevice& mixer) {
    std::string reference;
    std::string name;
    if (!ZSPHostLink::current().getSlotEffectReference(kind, slot, reference, name) || reference.empty())
        return Written::nothing;
    const std::int64_t start = stream.tell();
    const std::int16_t swap = stream.swap;
    try {
        return writeFields(stream, kind, slot, reference) ? Written::written : Written::failed;
    } catch (...) {
        stream.swap = swap;
        stream.seek(start, FStream::fromStart);
        char text[512];
        std::snprintf(text, sizeof text, saveFailedText, name.c_str());
        mixer.alert(text);
        return Written::failed;
    }
}

// The bank size is checked against the bytes that follow before the bank is kept, so a
// damaged size never makes the reader allocate or seek past the end of its data.
bool ZSPEffectSlotRecord::read(FStream& stream) {
    std::uint32_t bankSize = 0;
    if (!stream.readUInt32(slot) || slot > largestSlot) return false;
    if (!readText(stream, reference, longestReference)) return false;
    if (!stream.readInt16(program) || !stream.readInt16(mixWord) || !stream.readInt16(on) ||
        !stream.readUInt32(bankSize))
        return false;
    if (bankSize > largestBank || static_cast<std::int64_t>(bankSize) > stream.remaining()) return false;
    bank.resize(bankSize);
    return bankSize == 0 || stream.readBytes(bank.data(), static_cast<int>(bankSize));
}

void ZSPEffectSlotRecord::install(ZSPMixerDevice& mixer, int kind, int slots) const {
    if (slot >= static_cast<std::uint32_t>(slots) || reference.empty()) return;
    ZSPHostLink& host = ZSPHostLink::current();
    const int index = static_cast<int>(slot);
    std::string name;
    const int plugin = host.findPluginByReference(reference, name);
    if (plugin < 0) {
        if (name.empty()) return;
        char text[512];
        std::snprintf(text, sizeof text, notFoundText, name.c_str(), kindName(kind), index + 1);
        mixer.alert(text);
        return;
    }
    FSharedHolder<FMemoryStream> stored(new FMemoryStream);
    stored->swap = bigEndian;
    if (!bank.empty() && !stored->writeBytes(bank.data(), static_cast<int>(bank.size()))) return;
    stored->rewind();
    host.expectStoredBank(*stored);
    mixer.installEffect(kind, -1, index, plugin);
    if (!host.hasSlotEffect(kind, index)) return;
    if (!bank.empty()) host.readSlotEffectBank(kind, index, *stored);
    host.switchSlotEffect(kind, index, on != 0);
    host.restoreSlotEffect(kind, index, program, mixWord);
    if (kind == ZSPHostLink::masterEffectKind)
        mixer.getParameter(ZSPMixerDevice::masterEffectActiveFirstTag + index)->setValue(on != 0 ? 1 : 0);
}
