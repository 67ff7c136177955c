#include "devices/PMixerSet.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "devices/PMixerSetFolder.h"

TARVEX_DEFINE_CLASS(PMixerSet, FShared, 0)

namespace {

// Stored sets hold a handful of folders; more is damage.
constexpr std::int32_t largestStoredFolderCount { 256 };
const CmText noName;

}  // namespace

PMixerSet::PMixerSet() : PMixerSet(defaultName) {
}

PMixerSet::PMixerSet(const char* setName) : name(setName) {
}

PMixerSet::PMixerSet(const PMixerSet& other) : FShared(other), name(other.name), settings(other.settings) {
    for (const auto& folder : other.folders) folders.push_back(std::make_unique<PMixerSetFolder>(*folder));
}

PMixerSet::~PMixerSet() = default;

PMixerSetFolder* PMixerSet::folderAt(int folder) const {
    return folder >= 0 && folder < getFolderCount() ? folders[folder].get() : nullptr;
}

void PMixerSet::addFolder(int channelCount, const char* folderName) {
    folders.push_back(std::make_unique<PMixerSetFolder>(channelCount, folderName));
    changed(changeMessage);
}

int PMixerSet::getFolderChannelCount(int folder) const {
    const PMixerSetFolder* found = folderAt(folder);
    return found != nullptr ? found->getChannelCount() : 0;
}

void PMixerSet::setFolderChannelCount(int folder, int count) {
    PMixerSetFolder* found = folderAt(folder);
    if (found == nullptr || found->getChannelCount() == count) return;
    found->setChannelCount(count);
    changed(changeMessage);
}

const CmText& PMixerSet::getFolderName(int folder) const {
    const PMixerSetFolder* found = folderAt(folder);
    return found != nullptr ? found->getName() : noName;
}

void PMixerSet::setName(const char* text) {
    name = text;
    changed(changeMessage);
}

bool PMixerSet::testChannel(int folder, int channel, std::int32_t mask) const {
    const PMixerSetFolder* found = folderAt(folder);
    return found != nullptr && found->testChannelBits(channel, mask);
}

void PMixerSet::setChannel(int folder, int channel, std::int32_t mask, bool on) {
    PMixerSetFolder* found = folderAt(folder);
    if (found != nullptr && found->setChannelBits(channel, mask, on)) changed(changeMessage);
}

bool PMixerSet::getFolderFlag(int folder) const {
    const PMixerSetFolder* found = folderAt(folder);
    return found != nullptr && found->testFolderBits(shownMask);
}

void PMixerSet::setFolderFlag(int folder, bool on) {
    if (PMixerSetFolder* found = folderAt(folder)) found->setFolderBits(shownMask, on);
}

int PMixerSet::countShownInFolder(int folder) const {
    int shown = 0;
    for (int channel = 0; channel < getFolderChannelCount(folder); ++channel)
        if (isChannelShown(folder, channel)) ++shown;
    return shown;
}

int PMixerSet::countHiddenInFolder(int folder) const {
    return getFolderChannelCount(folder) - countShownInFolder(folder);
}

int PMixerSet::countShown() const {
    int shown = 0;
    for (int folder = 0; folder < getFolderCount(); ++folder) shown += countShownInFolder(folder);
    return shown;
}

int PMixerSet::flatIndexOf(int folder, int channel) const {
    if (folder < 0 || folder >= getFolderCount() || channel < 0 || channel >= getFolderChannelCount(folder)) return -1;
    int flat = channel;
    for (int earlier = 0; earlier < folder; ++earlier) flat += getFolderChannelCount(earlier);
    return flat;
}

int PMixerSet::flatIndexOfShown(int n) const {
    if (n < 0) return -1;
    int flat = 0;
    for (int folder = 0; folder < getFolderCount(); ++folder) {
        const int shown = countShownInFolder(folder);
        if (n >= shown) {
            n -= shown;
            flat += getFolderChannelCount(folder);
            continue;
        }
        for (int channel = 0; channel < getFolderChannelCount(folder); ++channel) {
            if (!isChannelShown(folder, channel)) continue;
            if (n-- == 0) return flat + channel;
        }
    }
    return -1;
}

bool PMixerSet::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(getFolderCount())) return false;
    for (std::int32_t setting : settings)
        if (!stream->writeInt32(setting)) return false;
    if (!archive->writeText(name)) return false;
    for (const auto& folder : folders)
        if (!folder->writeTo(archive)) return false;
    return true;
}

bool PMixerSet::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    folders.clear();
    std::int32_t count = 0;
    if (!stream->readInt32(count)) return false;
    for (std::int32_t& setting : settings)
        if (!stream->readInt32(setting)) return false;
    if (count < 0 || count > largestStoredFolderCount || !archive->readText(name)) return false;
    for (int i = 0; i < count; ++i) {
        auto folder = std::make_unique<PMixerSetFolder>();
        if (!folder->readFrom(archive)) return false;
        folders.push_back(std::move(folder));
    }
    return true;
}
