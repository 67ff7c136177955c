// How an engine mixer channel is written into an archive and read back: every setting
// in a fixed order behind a format mark, older files without the mark included.

#include "zspmixer/ZSPChannel.h"

#include "collect/FArchive.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPGainValue.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPPanVolumeValue.h"
#include "zspmixer/ZSPQValue.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t formatMark { 0x54320001 };
constexpr std::int32_t markMask { static_cast<std::int32_t>(0xFFFF0000u) };
constexpr std::int32_t markHigh { 0x54320000 };
constexpr std::int32_t muteBit { 0x1 };
constexpr std::int32_t soloDefeatBit { 0x8 };
constexpr std::int32_t monitorBit { 0x1 };
constexpr std::int32_t inputMeterBit { 0x2 };
// Fields of a send and of a band in the stored form.
constexpr int sendFields { 4 };
constexpr int bandFields { 7 };
// Texts longer than this are damaged entries.
constexpr std::int32_t longestText { 65536 };

bool readText(FStream& stream, std::string& text) {
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0 || count > longestText) return false;
    if (count == 0) {
        text.clear();
        return true;
    }
    const std::int64_t available = stream.remaining();
    if (available >= 0 && count > available) return false;
    std::vector<char> bytes(static_cast<std::size_t>(count));
    if (!stream.readBytes(bytes.data(), count)) return false;
    text.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    return true;
}

bool readValue(FStream& stream, UValue& value) {
    std::int32_t stored = 0;
    if (!stream.readInt32(stored)) return false;
    value.setValue(stored);
    return true;
}

bool skipInt32s(FStream& stream, int count) {
    std::int32_t ignored = 0;
    for (int i = 0; i < count; ++i)
        if (!stream.readInt32(ignored)) return false;
    return true;
}

}  // namespace

bool ZSPChannel::writeTo(FArchive* archive) const {
    FStream& out = *archive->getStream();
    bool ok = out.writeCString(name->getText().getChars()) && out.writeInt32(formatMark) &&
              out.writeCString(getNameText().getChars()) && volume->writeTo(archive) &&
              out.writeInt32(pan->getValue()) && out.writeInt32(panFrontRear->getValue()) &&
              out.writeInt32(solo->getValue());
    // The channel's own mute: while a solo mutes the channel, Mute shows the solo's mute and
    // the rule keeps the own one aside.
    const PSoloMuteState& soloState = *getSoloState();
    const PStudio* studio = PStudio::get();
    const bool ownMute = studio != nullptr && studio->isSoloActive() && !soloState.isSoloExempt()
                             ? soloState.hasFlag(PSoloMuteState::savedMuteFlag)
                             : mute->getValue() != 0;
    const std::int32_t flags = (ownMute ? muteBit : 0) | (soloDefeat->getValue() != 0 ? soloDefeatBit : 0);
    ok = ok && out.writeInt32(flags) && out.writeInt32(sendCount) && out.writeInt32(sendBypass->getValue());
    for (int send = 0; ok && send < sendCount; ++send)
        ok = out.writeInt32(sendEnable[send]->getValue()) && out.writeInt32(sendLevel[send]->getValue()) &&
             out.writeInt32(sendPre[send]->getValue()) && sendBus[send]->writeTo(archive);
    ok = ok && out.writeInt32(bandCount) && out.writeInt32(eqBypass->getValue());
    for (int band = 0; ok && band < bandCount; ++band)
        ok = out.writeInt32(bandEnable[band]->getValue()) && out.writeInt32(bandType[band]->getValue()) &&
             out.writeInt32(bandGain[band]->getValue()) && out.writeFloat(bandFreq[band]->getFloat()) &&
             out.writeInt32(bandQ[band]->getValue()) && out.writeFloat(bandLow[band]->getFloat()) &&
             out.writeFloat(bandHigh[band]->getFloat());
    capturePannerState();
    return ok && writeRouting(archive) && writeInserts(out) && pannerState->writeTo(archive) &&
           out.writeInt32(insertBypass->getValue()) && out.writeInt16(static_cast<std::int16_t>(insertActiveBits)) &&
           out.writeInt32((monitor->getValue() != 0 ? monitorBit : 0) |
                          (meterInput->getValue() != 0 ? inputMeterBit : 0)) &&
           out.writeInt32(0) && out.writeInt32(0);
}

// The input is stored as a mono position whatever the channel's width.
bool ZSPChannel::writeRouting(FArchive* archive) const {
    const int kind = input->getKind();
    input->setKindAndChannel(ZSPBusValue::monoInputKind, channelNumber);
    const bool ok = input->writeTo(archive);
    input->setKindAndChannel(kind, channelNumber);
    return ok && output->writeTo(archive);
}

// The host holds the effects; when it cannot give a slot's state the list is stored empty.
bool ZSPChannel::writeInserts(FStream& out) const {
    const ZSPHostLink& host = ZSPHostLink::current();
    // The entries are copied into the archive's stream as bytes: they take its byte order,
    // as the reader reads them through it.
    FMemoryStream entries;
    entries.swap = out.swap;
    std::int32_t count = 0;
    for (int slot = 0; slot < insertSlotCount; ++slot) {
        if (host.getInsertEffect(channelNumber, slot) < 0) {
            // A plug-in missing since the slot was read keeps its stored state.
            const ZSPInsertSlot& kept = *insertSlots[slot];
            const std::vector<unsigned char>& missing = kept.getMissingState();
            if (missing.empty() || kept.isMissingSwapped() != (out.swap != 0)) continue;
            if (!entries.writeInt32(slot) || !entries.writeBytes(missing.data(), static_cast<int>(missing.size())))
                return out.writeInt32(0);
            ++count;
            continue;
        }
        FMemoryStream state;
        state.swap = out.swap;
        if (!host.writeInsertState(channelNumber, slot, state) || !entries.writeInt32(slot) ||
            !entries.writeBytes(state.getData(), state.getLength()))
            return out.writeInt32(0);
        ++count;
    }
    return out.writeInt32(count) && (count == 0 || out.writeBytes(entries.getData(), entries.getLength()));
}

bool ZSPChannel::readFrom(FArchive* archive) {
    FStream& in = *archive->getStream();
    reading = true;
    const bool ok = readAll(archive, in);
    reading = false;
    panDisplay->showLevel();
    // A project's track reads its channel without handing it to the engine: the solo and
    // mute read go to the studio's rule at once, in the order the channels are read.
    if (ok && !checkingOnly) syncSoloWithStudio();
    if (!ok) ownMuteRead = false;
    return ok;
}

bool ZSPChannel::checkEntry(FArchive* archive) {
    checkingOnly = true;
    const bool ok = readFrom(archive);
    checkingOnly = false;
    return ok;
}

bool ZSPChannel::readAll(FArchive* archive, FStream& in) {
    std::string text;
    std::int32_t mark = 0;
    if (!readText(in, text) || !in.readInt32(mark)) return false;
    name->setText(text.c_str());
    int format = 0;
    if ((mark & markMask) == markHigh) {
        format = mark & 0xFFFF;
        if (!readText(in, text) || !volume->readFrom(archive)) return false;
        PMixerChannel::setName(text.c_str());
    } else {
        volume->setValue(mark);
    }
    std::int32_t flags = 0;
    if (!readValue(in, *pan) || !readValue(in, *panFrontRear) || !readValue(in, *solo) || !in.readInt32(flags))
        return false;
    mute->setValue((flags & muteBit) != 0 ? 1 : 0);
    soloDefeat->setValue((flags & soloDefeatBit) != 0 ? 1 : 0);
    // The solo participant takes its defeat from the stored flags; its solo and mute stay as
    // the studio's rule counts them until the channel hands the read ones to the rule.
    if (!checkingOnly) {
        ownMuteRead = true;
        storedOwnMute = (flags & muteBit) != 0;
    }
    getSoloState()->setFlag(PSoloMuteState::soloExemptFlag, (flags & soloDefeatBit) != 0);
    if (!readSends(archive, in) || !readBands(in) || !readRouting(archive) || !readInserts(in)) return false;
    return format < 1 || readLaterFields(archive, in);
}

bool ZSPChannel::readSends(FArchive* archive, FStream& in) {
    std::int32_t count = 0;
    if (!in.readInt32(count) || count < 0 || !readValue(in, *sendBypass)) return false;
    sendEnableBits = 0;
    for (int send = 0; send < count; ++send) {
        if (send >= sendCount) {
            if (!skipInt32s(in, sendFields)) return false;
            continue;
        }
        if (!readValue(in, *sendEnable[send]) || !readValue(in, *sendLevel[send]) || !readValue(in, *sendPre[send]) ||
            !sendBus[send]->readFrom(archive))
            return false;
        if (sendEnable[send]->getValue() != 0) sendEnableBits |= static_cast<std::uint16_t>(1u << send);
    }
    return true;
}

bool ZSPChannel::readBands(FStream& in) {
    std::int32_t count = 0;
    if (!in.readInt32(count) || count < 0 || !readValue(in, *eqBypass)) return false;
    for (int band = 0; band < count; ++band) {
        if (band >= bandCount) {
            if (!skipInt32s(in, bandFields)) return false;
            continue;
        }
        std::int32_t type = 0;
        float frequency = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        if (!readValue(in, *bandEnable[band]) || !in.readInt32(type) || !readValue(in, *bandGain[band]) ||
            !in.readFloat(frequency) || !readValue(in, *bandQ[band]) || !in.readFloat(low) || !in.readFloat(high))
            return false;
        bandType[band]->setValue(type == 0 ? 1 : type);
        bandQ[band]->setFilterType(bandType[band]->getValue());
        bandLow[band]->setFloat(low);
        bandHigh[band]->setFloat(high);
        bandFreq[band]->setFloat(frequency);
    }
    return true;
}

bool ZSPChannel::readRouting(FArchive* archive) {
    input->setKindAndChannel(ZSPBusValue::monoInputKind, channelNumber);
    const bool ok = input->readFrom(archive);
    if (isStereo()) input->setKindAndChannel(ZSPBusValue::stereoInputKind, channelNumber);
    return ok && output->readFrom(archive);
}

// Only slots 0 to 3 are taken; the host reads each state.
bool ZSPChannel::readInserts(FStream& in) {
    std::int32_t count = 0;
    if (!in.readInt32(count) || count < 0 || count > insertSlotCount) return false;
    ZSPHostLink& host = ZSPHostLink::current();
    if (checkingOnly) {
        for (int i = 0; i < count; ++i) {
            std::int32_t slot = 0;
            if (!in.readInt32(slot) || slot < 0 || slot >= insertSlotCount || !host.checkInsertState(in)) return false;
        }
        return true;
    }
    for (auto& slot : insertSlots) slot->empty();
    insertActiveBits = 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t slot = 0;
        if (!in.readInt32(slot) || slot < 0 || slot >= insertSlotCount) return false;
        const std::int64_t start = in.tell();
        if (!host.readInsertState(dynamic_cast<ZSPMixerDevice*>(getDevice()), channelNumber, slot, in)) return false;
        if (host.getInsertEffect(channelNumber, slot) < 0) keepMissingInsert(in, slot, start);
        insertSlots[slot]->save();
    }
    for (int slot = 0; slot < insertSlotCount; ++slot)
        if (insertSlots[slot]->getActive()->getValue() != 0) insertActiveBits |= static_cast<std::uint16_t>(1u << slot);
    return true;
}

// The state just read, from its first byte, as its slot keeps it for a plug-in not found.
void ZSPChannel::keepMissingInsert(FStream& in, int slot, std::int64_t start) {
    const std::int64_t end = in.tell();
    if (start < 0 || end <= start) return;
    std::vector<unsigned char> state(static_cast<std::size_t>(end - start));
    if (in.seek(start, FStream::fromStart) < 0 || !in.readBytes(state.data(), static_cast<int>(state.size()))) {
        in.seek(end, FStream::fromStart);
        return;
    }
    insertSlots[slot]->keepMissing(std::move(state), in.swap != 0);
}

bool ZSPChannel::readLaterFields(FArchive* archive, FStream& in) {
    std::int16_t bits = 0;
    std::int32_t monitorFlags = 0;
    if (!pannerState->readFrom(archive) || !readValue(in, *insertBypass) || !in.readInt16(bits) ||
        !in.readInt32(monitorFlags) || !skipInt32s(in, 2))
        return false;
    insertActiveBits = static_cast<std::uint16_t>(bits);
    if (!checkingOnly) refreshInsert();
    monitor->setValue((monitorFlags & monitorBit) != 0 ? 1 : 0);
    meterInput->setValue((monitorFlags & inputMeterBit) != 0 ? 1 : 0);
    return true;
}
