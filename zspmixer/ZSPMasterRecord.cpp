#include "zspmixer/ZSPMasterRecord.h"

#include "aoperator/AMasterInsert.h"
#include "aoperator/AOPatch.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FArchive.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPEffectSlotRecord.h"
#include "zspmixer/ZSPHostLink.h"
#include "zspmixer/ZSPInstrumentLink.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPVolumeValue.h"
#include "zspmixer/ZspMixerSets.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t versionSpan { 0xFFFF };
constexpr int inputSlots { 1 };
constexpr int ignoredInputWords { 4 };
constexpr const char* arrangementClass { "ZSPSpeakerArrangement" };

UValue& valueOf(const ZSPMixerDevice& mixer, std::int32_t tag) {
    return *mixer.getParameter(tag);
}

constexpr int sendKind = ZSPHostLink::sendEffectKind;
constexpr int masterKind = ZSPHostLink::masterEffectKind;

// Slot records of one kind, kept when asked for.
bool readSlotRecords(FStream& stream, std::int32_t count, std::vector<ZSPEffectSlotRecord>* kept = nullptr) {
    for (std::int32_t i = 0; i < count; ++i) {
        ZSPEffectSlotRecord record;
        if (!record.read(stream)) return false;
        if (kept != nullptr) kept->push_back(std::move(record));
    }
    return true;
}

std::int32_t countWritable(int kind) {
    std::int32_t count = 0;
    for (int slot = 0; slot < ZSPMasterRecord::slots; ++slot)
        count += ZSPEffectSlotRecord::isWritable(kind, slot) ? 1 : 0;
    return count;
}

bool skipInt32s(FStream& stream, int count) {
    std::int32_t ignored = 0;
    for (int i = 0; i < count; ++i)
        if (!stream.readInt32(ignored)) return false;
    return true;
}

// Up to `kept` of `count` numbers are kept; the rest are read past.
bool readKept(FStream& stream, std::int32_t count, int kept, std::vector<std::int32_t>& into) {
    into.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        if (!stream.readInt32(value)) return false;
        if (i < kept) into.push_back(value);
    }
    return true;
}

}  // namespace

ZSPMasterRecord::ZSPMasterRecord() = default;
ZSPMasterRecord::~ZSPMasterRecord() = default;

// ---- Writing --------------------------------------------------------------------------

// The instrument slots write their own section. The mixer sets are stored, so that they
// come back with the project.
bool ZSPMasterRecord::write(FArchive& archive, const ZSPMixerDevice& mixer) {
    FStream& out = *archive.getStream();
    bool ok = out.writeInt32(currentVersion) && writeSendEffects(out, mixer) && out.writeInt32(slots);
    for (int slot = 0; ok && slot < slots; ++slot)
        ok = out.writeInt32(valueOf(mixer, ZSPMixerDevice::sendEffectInputLevelFirstTag + slot).getValue());
    ok = ok && writeMasterEffects(out, mixer) && ZSPInstrumentLink::current().write(out, mixer);
    ok = ok && out.writeInt32(valueOf(mixer, ZSPMixerDevice::masterFlagTag).getValue()) &&
         valueOf(mixer, ZSPMixerDevice::masterGainTag).writeTo(&archive);
    const ZSPMasterOutputs& outputs = mixer.getMasterOutputs();
    const int ports = std::clamp(ZSPHostLink::current().countOutputPorts(), 0, ZSPMasterOutputs::ports);
    ok = ok && out.writeInt32(ports);
    for (int pair = 0; ok && pair < ports / 2; ++pair) ok = out.writeInt32(outputs.getPairLinked(pair)->getValue());
    for (int port = 0; ok && port < ports; ++port) ok = out.writeInt32(outputs.getOutputVolume(port)->getValue());
    ok = ok && writeBusTable(out) && out.writeInt16(1) && writeArrangement(out, mixer);
    ok = ok && writeMasterInserts(out) && out.writeInt16(1) && mixer.getMixerSets().writeTo(&archive);
    return ok && out.writeInt16(0);
}

// A section stops at the first slot that fails.
bool ZSPMasterRecord::writeSendEffects(FStream& stream, const ZSPMixerDevice& mixer) {
    if (!stream.writeInt32(countWritable(sendKind))) return false;
    for (int slot = 0; slot < slots; ++slot)
        if (ZSPEffectSlotRecord::write(stream, sendKind, slot, mixer) == ZSPEffectSlotRecord::Written::failed)
            return false;
    return true;
}

bool ZSPMasterRecord::writeMasterEffects(FStream& stream, const ZSPMixerDevice& mixer) {
    if (!stream.writeInt32(countWritable(masterKind))) return false;
    for (int slot = 0; slot < slots; ++slot) {
        if (!ZSPEffectSlotRecord::isWritable(masterKind, slot)) continue;
        if (!stream.writeInt16(mixer.getSavedMasterActive(slot) ? 1 : 0) ||
            !stream.writeInt32(valueOf(mixer, ZSPMixerDevice::masterEffectSoloFirstTag + slot).getValue()) ||
            ZSPEffectSlotRecord::write(stream, masterKind, slot, mixer) != ZSPEffectSlotRecord::Written::written)
            return false;
    }
    return stream.writeInt32(valueOf(mixer, ZSPMixerDevice::masterEffectsBypassTag).getValue());
}

// Size 0 stands for a table that could not be copied.
bool ZSPMasterRecord::writeBusTable(FStream& stream) {
    const std::vector<unsigned char> image = ZSPHostLink::current().copyBusTable();
    if (image.empty() || image.size() > static_cast<std::size_t>(largestBusTable)) return stream.writeInt32(0);
    const auto size = static_cast<std::int32_t>(image.size());
    return stream.writeInt32(size) && stream.writeBytes(image.data(), size);
}

// An archive of its own in a memory block, stored as its length and bytes.
bool ZSPMasterRecord::writeArrangement(FStream& stream, const ZSPMixerDevice& mixer) {
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    block->swap = stream.swap;
    {
        FStreamArchive archive(block.get(), true);
        if (!archive.writeObject(&mixer.getMasterOutputs().getSpeakerArrangement(), false)) return false;
    }
    return stream.writeInt32(block->getLength()) && stream.writeBytes(block->getData(), block->getLength());
}

// The master insert chain's patches, when the operator graph runs one; else a 0 flag.
bool ZSPMasterRecord::writeMasterInserts(FStream& stream) {
    AOperatorContainer* graph = AOperatorContainer::instance();
    auto* inserts = graph != nullptr
                        ? dynamic_cast<AMasterInsert*>(graph->findOperator(AOperatorContainer::masterInsertsName))
                        : nullptr;
    if (inserts == nullptr) return stream.writeInt16(0);
    return stream.writeInt16(1) && inserts->writePatches(stream);
}

// ---- Reading --------------------------------------------------------------------------

bool ZSPMasterRecord::read(FArchive& archive) {
    FStream& in = *archive.getStream();
    std::int32_t sendCount = 0;
    if (!readHeader(in, sendCount) || !readSendEffects(in, sendCount)) return false;
    if (!readMasterEffects(in, version)) return false;
    if (version >= instrumentsVersion && !readInstruments(in)) return false;
    if (version > instrumentsVersion && !readOutputs(in)) return false;
    return readBusTable(in) && readArrangement(in) && readLaterSections(archive, in);
}

// A first number outside the versions is the send effect count of an unversioned record.
bool ZSPMasterRecord::readHeader(FStream& stream, std::int32_t& sendCount) {
    std::int32_t first = 0;
    if (!stream.readInt32(first)) return false;
    if (static_cast<std::uint32_t>(first - versionBase) > versionSpan) {
        version = versionBase;
        sendCount = first;
        return true;
    }
    version = first;
    return stream.readInt32(sendCount);
}

bool ZSPMasterRecord::readSendEffects(FStream& stream, std::int32_t count) {
    sendLevels.fill(unityLevel);
    sendEffects.clear();
    if (!readSlotRecords(stream, count, &sendEffects)) return false;
    if (version <= levelsAbove) return true;
    std::int32_t levels = 0;
    std::vector<std::int32_t> stored;
    if (!stream.readInt32(levels) || !readKept(stream, levels, slots, stored)) return false;
    std::copy(stored.begin(), stored.end(), sendLevels.begin());
    return true;
}

// The saved state and solo of an entry belong to the slot its record names.
bool ZSPMasterRecord::readMasterEffects(FStream& stream, std::int32_t storedVersion) {
    version = storedVersion;
    masterSolos.fill(0);
    masterSaved.fill(false);
    masterEffects.clear();
    masterBypass = 0;
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count > slots) return false;
    const bool withStates = version > masterEffectStatesAbove;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int16_t saved = 0;
        std::int32_t solo = 0;
        if (withStates && (!stream.readInt16(saved) || !stream.readInt32(solo))) return false;
        ZSPEffectSlotRecord record;
        if (!record.read(stream)) return false;
        if (record.slot < static_cast<std::uint32_t>(slots)) {
            masterSolos[record.slot] = solo;
            masterSaved[record.slot] = saved != 0;
        }
        masterEffects.push_back(std::move(record));
    }
    return !withStates || stream.readInt32(masterBypass);
}

// The instruments' section is checked and kept as its bytes, which the instrument slots
// read when the record is applied.
bool ZSPMasterRecord::readInstruments(FStream& stream) {
    instruments.reset();
    const std::int64_t start = stream.tell();
    if (!ZSPInstrumentLink::skip(stream)) return false;
    const std::int64_t length = stream.tell() - start;
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    block->swap = stream.swap;
    if (length < 0 || stream.seek(start, FStream::fromStart) != start || !block->reserve(static_cast<int>(length)) ||
        !stream.copyTo(block.get(), length))
        return false;
    block->rewind();
    instruments = std::move(block);
    return true;
}

bool ZSPMasterRecord::readOutputs(FStream& stream) {
    hasOutputs = true;
    std::int32_t ports = 0;
    if (!stream.readInt32(masterFlag) || !stream.readInt32(masterGain) || !stream.readDouble(masterGainFactor) ||
        !stream.readDouble(masterGainReference) || !stream.readInt32(ports))
        return false;
    pairLinks.clear();
    if (version > pairLinksAbove && !readKept(stream, ports / 2, storedPairLinks, pairLinks)) return false;
    return readKept(stream, ports, storedPortVolumes, portVolumes);
}

bool ZSPMasterRecord::readBusTable(FStream& stream) {
    std::int32_t size = 0;
    if (!stream.readInt32(size) || size < 0 || size > largestBusTable || size > stream.remaining()) return false;
    busTable.resize(static_cast<std::size_t>(size));
    return size == 0 || stream.readBytes(busTable.data(), size);
}

bool ZSPMasterRecord::readArrangement(FStream& stream) {
    std::int16_t flag = 0;
    if (!stream.readInt16(flag)) return false;
    if (flag == 0) return true;
    std::int32_t length = 0;
    if (!stream.readInt32(length) || length < 0 || length > largestArrangement || length > stream.remaining())
        return false;
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    block->swap = stream.swap;
    if (!block->reserve(length) || !stream.copyTo(block.get(), length)) return false;
    block->rewind();
    FStreamArchive archive(block.get(), false);
    CmObject* object = archive.readObject(arrangementClass, false);
    arrangement.reset(dynamic_cast<ZSPSpeakerArrangement*>(object));
    if (!arrangement && object != nullptr) FArchive::discardRead(object);
    return static_cast<bool>(arrangement);
}

bool ZSPMasterRecord::readLaterSections(FArchive& archive, FStream& stream) {
    std::int16_t flag = 0;
    if (version > masterInsertsAbove && (!stream.readInt16(flag) || (flag != 0 && !readMasterInserts(stream))))
        return false;
    if (version > masterEffectStatesAbove) {
        if (!stream.readInt16(flag)) return false;
        if (flag != 0) {
            mixerSets.reset(new ZspMixerSets);
            if (!mixerSets->readFrom(&archive)) return false;
        }
    }
    if (version <= inputEffectsAbove) return true;
    return stream.readInt16(flag) && (flag == 0 || readInputEffects(stream));
}

// The patches are checked as they are read and kept as their bytes, which the chain reads
// when the record is applied: it maps stored plug-ins to those loaded then.
bool ZSPMasterRecord::readMasterInserts(FStream& stream) {
    const std::int64_t start = stream.tell();
    std::int32_t count = 0;
    if (!stream.readInt32(count) || count < 0) return false;
    for (std::int32_t s = 0; s < count; ++s) {
        AOPatch patch(0, std::min<int>(s, slots - 1));
        if (!patch.read(stream)) return false;
    }
    const std::int64_t length = stream.tell() - start;
    FSharedHolder<FMemoryStream> block(new FMemoryStream);
    block->swap = stream.swap;
    if (length < 0 || stream.seek(start, FStream::fromStart) != start || !block->reserve(static_cast<int>(length)) ||
        !stream.copyTo(block.get(), length))
        return false;
    block->rewind();
    masterInserts = std::move(block);
    return true;
}

// Never filled: the host installs nothing for input effects.
bool ZSPMasterRecord::readInputEffects(FStream& stream) {
    std::int32_t groups = 0;
    if (!stream.readInt32(groups)) return false;
    if (groups == -1) groups = 1;
    for (std::int32_t group = 0; group < groups; ++group) {
        std::int32_t entries = 0;
        if (!skipInt32s(stream, 1) || !stream.readInt32(entries)) return false;
        for (std::int32_t entry = 0; entry < entries; ++entry)
            if (!skipInt32s(stream, 1) || !readSlotRecords(stream, inputSlots)) return false;
        if (!skipInt32s(stream, ignoredInputWords)) return false;
    }
    return true;
}

// ---- Applying -------------------------------------------------------------------------

// A record without a bus table leaves the table as it is: it was not copied when written.
void ZSPMasterRecord::applyTo(ZSPMixerDevice& mixer) const {
    applySendEffects(mixer);
    applyMasterEffectsTo(mixer);
    if (instruments) {
        instruments->rewind();
        ZSPInstrumentLink::current().read(*instruments, mixer);
    }
    if (hasOutputs) applyOutputs(mixer);
    if (!busTable.empty() && ZSPHostLink::current().restoreBusTable(busTable)) ZSPMixerDevice::rebuildInputsWindow();
    if (arrangement) mixer.setSpeakerArrangement(*arrangement);
    if (mixerSets) mixer.getMixerSets().assign(*mixerSets);
    applyMasterInserts();
}

void ZSPMasterRecord::applyMasterInserts() const {
    AOperatorContainer* graph = AOperatorContainer::instance();
    auto* inserts = graph != nullptr
                        ? dynamic_cast<AMasterInsert*>(graph->findOperator(AOperatorContainer::masterInsertsName))
                        : nullptr;
    if (!masterInserts || inserts == nullptr) return;
    masterInserts->rewind();
    inserts->readPatches(*masterInserts);
}

void ZSPMasterRecord::applySendEffects(ZSPMixerDevice& mixer) const {
    mixer.emptyEffectSlots(sendKind);
    for (const ZSPEffectSlotRecord& record : sendEffects) record.install(mixer, sendKind, slots);
    for (int slot = 0; slot < slots; ++slot)
        valueOf(mixer, ZSPMixerDevice::sendEffectInputLevelFirstTag + slot).userSetValue(sendLevels[slot]);
}

// The values are set without their reactions: the effects follow their records' switches.
void ZSPMasterRecord::applyMasterEffectsTo(ZSPMixerDevice& mixer) const {
    mixer.emptyEffectSlots(masterKind);
    for (int slot = 0; slot < slots; ++slot) {
        valueOf(mixer, ZSPMixerDevice::masterEffectActiveFirstTag + slot).setValue(0);
        valueOf(mixer, ZSPMixerDevice::masterEffectSoloFirstTag + slot).setValue(masterSolos[slot]);
    }
    mixer.restoreSavedMasterActive(masterSaved);
    valueOf(mixer, ZSPMixerDevice::masterEffectsBypassTag).setValue(masterBypass);
    for (const ZSPEffectSlotRecord& record : masterEffects) record.install(mixer, masterKind, slots);
    mixer.refreshEffectButtons();
}

// The master gain reads itself, with the factors its kind keeps; the port volumes arrive
// as the user's changes, so that the engine and linked pairs follow.
void ZSPMasterRecord::applyOutputs(ZSPMixerDevice& mixer) const {
    valueOf(mixer, ZSPMixerDevice::masterFlagTag).userSetValue(masterFlag);
    FSharedHolder<FMemoryStream> gain(new FMemoryStream);
    gain->writeInt32(masterGain);
    gain->writeDouble(masterGainFactor);
    gain->writeDouble(masterGainReference);
    gain->rewind();
    {
        FStreamArchive archive(gain.get(), false);
        UValue& value = valueOf(mixer, ZSPMixerDevice::masterGainTag);
        value.readFrom(&archive);
        value.userSetValue(value.getValue());
    }
    const ZSPMasterOutputs& outputs = mixer.getMasterOutputs();
    for (std::size_t pair = 0; pair < pairLinks.size(); ++pair)
        outputs.getPairLinked(static_cast<int>(pair))->setValue(pairLinks[pair]);
    for (std::size_t port = 0; port < portVolumes.size(); ++port)
        outputs.getOutputVolume(static_cast<int>(port))->userSetValue(portVolumes[port]);
}
