#pragma once

// One named folder of a mixer set: a flag word for the folder and one per channel, whose
// bit 1 says that the channel is shown.

#include "collect/CmObject.h"
#include "collect/CmText.h"

#include <cstdint>
#include <vector>

class PMixerSetFolder : public CmObject {
    TARVEX_CLASS(PMixerSetFolder)

    static constexpr std::int32_t shownMask { 1 };

    PMixerSetFolder() = default;
    // Every channel shown.
    PMixerSetFolder(int channelCount, const char* name);
    PMixerSetFolder(const PMixerSetFolder& other) = default;
    PMixerSetFolder& operator=(const PMixerSetFolder&) = delete;

    CmObject* clone() const override { return new PMixerSetFolder(*this); }
    // Channel count, folder flags, a flag word per channel, the name.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    int getChannelCount() const { return channelCount; }
    // Grown flag words start shown; a smaller count keeps the words beyond it.
    void setChannelCount(int count);
    // False for a channel outside the folder.
    bool testChannelBits(int channel, std::int32_t mask) const;
    // True when the bits changed; nothing for a channel outside the folder.
    bool setChannelBits(int channel, std::int32_t mask, bool on);
    bool testFolderBits(std::int32_t mask) const { return (folderFlags & mask) != 0; }
    void setFolderBits(std::int32_t mask, bool on) { folderFlags = on ? (folderFlags | mask) : (folderFlags & ~mask); }
    const CmText& getName() const { return name; }
    void setName(const char* text) { name = text; }

private:
    CmText name;
    int channelCount { 0 };
    std::int32_t folderFlags { 0 };
    std::vector<std::int32_t> channelFlags;
};
