#pragma once

// Which channels a mixer view shows: the channels in named folders, each channel shown or
// not. A channel is (folder, index in the folder); its flat index counts the channels of
// the earlier folders first.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class PMixerSetFolder;

class PMixerSet : public FShared {
    TARVEX_CLASS(PMixerSet)

    static constexpr const char* defaultName { "Default" };
    static constexpr int settingCount { 9 };
    static constexpr std::array<std::int32_t, settingCount> defaultSettings { 40, 100, 200, 400, 0, 0, 0, 0, 0 };
    static constexpr std::int32_t shownMask { 1 };
    static constexpr std::int32_t secondMask { 2 };
    // What dependents hear when the set changes.
    static constexpr FChangeMessage changeMessage { 1 };

    // "Default", no folders.
    PMixerSet();
    explicit PMixerSet(const char* name);
    PMixerSet(const PMixerSet& other);
    PMixerSet& operator=(const PMixerSet&) = delete;
    ~PMixerSet() override;

    CmObject* clone() const override { return new PMixerSet(*this); }
    // Folder count and the nine settings, the name, then each folder.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void addFolder(int channelCount, const char* name);
    int getFolderCount() const { return static_cast<int>(folders.size()); }
    int getFolderChannelCount(int folder) const;
    void setFolderChannelCount(int folder, int count);
    const CmText& getFolderName(int folder) const;
    const CmText& getName() const { return name; }
    void setName(const char* text);

    bool isChannelShown(int folder, int channel) const { return testChannel(folder, channel, shownMask); }
    void setChannelShown(int folder, int channel, bool shown) { setChannel(folder, channel, shownMask, shown); }
    bool testChannel(int folder, int channel, std::int32_t mask) const;
    // Announces a change only when the bits change.
    void setChannel(int folder, int channel, std::int32_t mask, bool on);
    bool getFolderFlag(int folder) const;
    void setFolderFlag(int folder, bool on);

    int countShown() const;
    int countShownInFolder(int folder) const;
    int countHiddenInFolder(int folder) const;
    // The channels of the earlier folders, then the channel's index in its folder; -1 for
    // a channel the set does not have.
    int flatIndexOf(int folder, int channel) const;
    // The flat index of the n-th shown channel over all folders, or -1.
    int flatIndexOfShown(int n) const;
    std::int32_t getSetting(int index) const { return index >= 0 && index < settingCount ? settings[index] : 0; }

private:
    PMixerSetFolder* folderAt(int folder) const;

    CmText name;
    std::array<std::int32_t, settingCount> settings { defaultSettings };
    std::vector<std::unique_ptr<PMixerSetFolder>> folders;
};
