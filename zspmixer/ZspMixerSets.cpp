#include "zspmixer/ZspMixerSets.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPMixerSet.h"

#include <cstdio>
#include <utility>

TARVEX_DEFINE_CLASS(ZspMixerSets, FShared, 0)

UTranslationRecord ZspMixerSets::filterNames[filterCount] {
    { " 1  All" },
    { " 2  All but Tracks" },
    { " 3  Tracks only" },
    { " 4  Groups only" },
    { " 5  ReWire only" },
    { " 6  ZSP Instruments only" },
    { " 7 Tracks + Groups" },
    { " 8 Tracks + ReWire" },
    { " 9 Tracks + ZSP Instruments" },
    { "10 Groups + ReWire" },
    { "11 Groups + ZSP Instruments" },
    { "12 ReWire + ZSP Instruments" },
};
UTranslationRecord ZspMixerSets::defaultSetName { "Default" };

namespace {

// Stored states hold a few sets; more is damage.
constexpr std::int32_t largestStoredCount { 256 };

}  // namespace

ZspMixerSets::ZspMixerSets() {
    for (int number = 1; number <= 2; ++number) {
        char numbered[64] {};
        std::snprintf(numbered, sizeof numbered, numberedNameFormat, number, getTranslatedString(&defaultSetName));
        sets.emplace_back(new ZSPMixerSet(numbered));
        sets.back()->setName(getTranslatedString(&filterNames[number - 1]));
        for (int folder = 0; folder < sets.back()->getFolderCount(); ++folder)
            sets.back()->setFolderFlag(folder, number == 1 || folder != ZSPMixerSet::channelsFolder);
    }
}

ZspMixerSets::ZspMixerSets(const ZspMixerSets& other) : FShared(other), mark(other.mark) {
    for (const auto& set : other.sets) {
        set->retain();
        sets.emplace_back(set.get());
    }
}

ZspMixerSets::~ZspMixerSets() {
    removeDependent(nullptr);
}

ZSPMixerSet* ZspMixerSets::at(int index) const {
    return index >= 0 && index < getCount() ? sets[index].get() : nullptr;
}

bool ZspMixerSets::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(getCount()) || !stream->writeInt16(mark)) return false;
    for (const auto& set : sets)
        if (!set->writeTo(archive)) return false;
    return true;
}

void ZspMixerSets::assign(const ZspMixerSets& other) {
    if (&other == this) return;
    std::vector<FSharedHolder<ZSPMixerSet>> taken;
    for (const auto& set : other.sets) {
        set->retain();
        taken.emplace_back(set.get());
    }
    sets = std::move(taken);
    mark = other.mark;
    changed(setsReplaced);
}

bool ZspMixerSets::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || !stream->readInt16(mark)) return false;
    if (count < 0 || count > largestStoredCount) return false;
    std::vector<FSharedHolder<ZSPMixerSet>> read;
    for (int i = 0; i < count; ++i) {
        FSharedHolder<ZSPMixerSet> set(new ZSPMixerSet(""));
        if (!set->readFrom(archive)) return false;
        read.push_back(std::move(set));
    }
    sets = std::move(read);
    changed(setsReplaced);
    return true;
}
