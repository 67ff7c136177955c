#include "mixerwindows/ZSPEqPreset.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"

#include <algorithm>
#include <cmath>
#include <memory>

TARVEX_DEFINE_CLASS(ZSPEqPreset, FShared, 0)

namespace {

const FInitializer eqPresetStartUpHook(&ZSPEqPreset::startUp, ZSPEqPreset::startUpHookName);

constexpr int bandRecordBytes { 5 * 4 };
// 32767 / 48 and 32767 / 36.
constexpr double gainPerDb { 682.6458333 };
constexpr double qPerUnit { 910.1944444 };
// A band's gain and Q when the table leaves them at their centre: 0 dB and 22.5.
constexpr double centreDb { -0.000732444 };
constexpr double centreQ { 22.5006867 };

struct FactoryBand {
    int on;
    int type;
    double db;
    int frequency;
    double q;
};

struct FactoryPreset {
    UTranslationRecord name;
    FactoryBand bands[ZSPEqPreset::bandCount];
};

FactoryPreset factoryPresets[ZSPEqPreset::factoryCount] {
    { { "Added Dimension" },
      { { 1, 3, -8, 100, 0 }, { 1, 1, 2, 150, 0 }, { 1, 1, 4, 1260, 4 }, { 1, 2, -6, 16000, 0 } } },
    { { "Boost Bass" },
      { { 1, 1, 20, 20, centreQ },
        { 0, 1, centreDb, 800, centreQ },
        { 0, 1, centreDb, 2000, centreQ },
        { 0, 1, centreDb, 12000, centreQ } } },
    { { "Hum & Hiss Removal" },
      { { 0, 1, centreDb, 100, centreQ },
        { 1, 1, -20, 60, 18 },
        { 0, 1, centreDb, 2000, centreQ },
        { 1, 2, -6, 800, 0 } } },
    { { "Old Time Radio" },
      { { 1, 1, -18, 85, 9 }, { 1, 1, 11, 190, 9 }, { 1, 1, 12, 620, 18 }, { 1, 1, 18, 1665, 18 } } },
    { { "Telephone" },
      { { 1, 3, -24, 600, 0 }, { 1, 1, 20, 1110, 9 }, { 1, 1, -24, 15000, 4 }, { 0, 1, centreDb, 12000, centreQ } } },
};

ZSPEqPreset* build(const FactoryPreset& preset) {
    auto* made = new ZSPEqPreset;
    for (int b = 0; b < ZSPEqPreset::bandCount; ++b) {
        const FactoryBand& from = preset.bands[b];
        ZSPEqPreset::Band& band = made->band(b);
        band.on = from.on;
        band.type = from.type;
        band.gain = ZSPEqPreset::gainFromDb(from.db);
        band.frequency = from.frequency;
        band.q = ZSPEqPreset::qFromScale(from.q);
    }
    return made;
}

}  // namespace

std::int32_t ZSPEqPreset::gainFromDb(double db) {
    return static_cast<std::int32_t>((db + 24.0) * gainPerDb + 0.5);
}

std::int32_t ZSPEqPreset::qFromScale(double q) {
    return static_cast<std::int32_t>(q * qPerUnit + 0.5);
}

bool ZSPEqPreset::isEqual(const CmObject* other) const {
    const auto* preset = dynamic_cast<const ZSPEqPreset*>(other);
    return preset != nullptr && preset->getClass() == getClass() && preset->bands == bands;
}

bool ZSPEqPreset::writeTo(FArchive* archive) const {
    FStream* out = archive->getStream();
    if (!out->writeInt32(bandCount)) return false;
    for (const Band& b : bands) {
        const std::int32_t record[] { b.on, b.type, b.gain, b.frequency, b.q };
        if (!out->writeInt32s(record, 5)) return false;
    }
    return true;
}

bool ZSPEqPreset::readFrom(FArchive* archive) {
    FStream* in = archive->getStream();
    std::int32_t count = 0;
    if (!in->readInt32(count)) return false;
    const int kept = std::clamp(count, 0, bandCount);
    for (int i = 0; i < kept; ++i) {
        std::int32_t record[5] {};
        if (!in->readInt32s(record, 5)) return false;
        bands[static_cast<std::size_t>(i)] = Band { record[1], record[0], record[2], record[3], record[4] };
    }
    // Surplus bands of another writer are passed over, never past the end of what is there.
    const std::int64_t surplus = static_cast<std::int64_t>(count - kept) * bandRecordBytes;
    const std::int64_t left = in->remaining();
    if (surplus > 0 && left > 0) in->seek(std::min(surplus, left), FStream::fromCurrent);
    return true;
}

PPresetList& ZSPEqPreset::getPresets() {
    return PPresetPool::get().getList(listName);
}

bool ZSPEqPreset::startUp() {
    PPresetList& list = getPresets();
    for (FactoryPreset& preset : factoryPresets) {
        const char* name = getTranslatedString(&preset.name);
        if (const PPreset* present = list.findPreset(name); present && !present->isUserPreset()) continue;
        auto entry = std::make_unique<PPreset>(build(preset), name);
        entry->setFlags(entry->getFlags() & ~PPreset::userPreset);
        list.addPreset(std::move(entry));
    }
    return true;
}
