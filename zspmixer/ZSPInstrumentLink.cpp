#include "zspmixer/ZSPInstrumentLink.h"

#include "collect/FStream.h"
#include "zspmixer/ZSPEffectSlotRecord.h"

namespace {

ZSPInstrumentLink linkWithoutInstruments;
ZSPInstrumentLink* installedInstrumentLink = &linkWithoutInstruments;

}  // namespace

ZSPInstrumentLink& ZSPInstrumentLink::current() {
    return *installedInstrumentLink;
}

void ZSPInstrumentLink::install(ZSPInstrumentLink* section) {
    installedInstrumentLink = section != nullptr ? section : &linkWithoutInstruments;
}

bool ZSPInstrumentLink::write(FStream& stream, const ZSPMixerDevice&) {
    return stream.writeInt32(0);
}

bool ZSPInstrumentLink::read(FStream& stream, ZSPMixerDevice&) {
    return skip(stream);
}

bool ZSPInstrumentLink::skip(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > slots) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        ZSPEffectSlotRecord record;
        if (!record.read(stream) || !skipChannelBlock(stream)) return false;
    }
    return true;
}

bool ZSPInstrumentLink::skipChannelBlock(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > channelRecords) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        std::int32_t output = 0;
        std::int32_t length = 0;
        if (!stream.readInt32(output) || output < 0 || output >= channelRecords || !stream.readInt32(length) ||
            length < 0 || length > stream.remaining() || stream.seek(length, FStream::fromCurrent) < 0)
            return false;
    }
    return true;
}
