#include "zspmixer/ZSPInstrumentSection.h"

#include "collect/FStream.h"
#include "zspmixer/ZSPEffectSlotRecord.h"

namespace {

ZSPInstrumentSection sectionWithoutInstruments;
ZSPInstrumentSection* installedInstrumentSection = &sectionWithoutInstruments;

}  // namespace

ZSPInstrumentSection& ZSPInstrumentSection::current() {
    return *installedInstrumentSection;
}

void ZSPInstrumentSection::install(ZSPInstrumentSection* section) {
    installedInstrumentSection = section != nullptr ? section : &sectionWithoutInstruments;
}

bool ZSPInstrumentSection::write(FStream& stream, const ZSPMixerDevice&) {
    return stream.writeInt32(0);
}

bool ZSPInstrumentSection::read(FStream& stream, ZSPMixerDevice&) {
    return skip(stream);
}

bool ZSPInstrumentSection::skip(FStream& stream) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > slots) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        ZSPEffectSlotRecord record;
        if (!record.read(stream) || !skipChannelBlock(stream)) return false;
    }
    return true;
}

bool ZSPInstrumentSection::skipChannelBlock(FStream& stream) {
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
