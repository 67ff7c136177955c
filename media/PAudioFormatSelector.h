#pragma once

// The target format of an audio conversion as four option menus: sample
// rate, sample width, channels and, when file types are offered, the file
// format. Every menu starts with "Keep", which leaves that property of each
// file as it is. The owner reads the choice back through the queries; the
// query results handed back to the constructor preselect the same items.

#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class FFileType;
class UOptionMenu;

class PAudioFormatSelector : public UView {
    TARVEX_CLASS(PAudioFormatSelector)

    static constexpr int frameWidth { 300 };
    static constexpr int frameHeight { 120 };
    static constexpr int menuWidth { 230 };
    static constexpr int labelWidth { 130 };
    static constexpr std::uint16_t menuDisplayFlags { 0x401 };
    // "Keep" in the rate table and in every query.
    static constexpr int keep { -1 };
    static constexpr float rates[] { -1.0f,    8000.0f,  11025.0f, 16000.0f, 22050.0f,  32000.0f, 44100.0f,
                                     48000.0f, 64000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };
    // The item rates the table does not hold fall back to.
    static constexpr int defaultRateItem { 6 };
    // Sample types: integer or floating-point samples.
    static constexpr int integerSamples { 1 };
    static constexpr int floatSamples { 2 };

    // Stereo, 16 bit, 44.1 kHz, no file format row.
    PAudioFormatSelector();
    // -1 (and for the channel count anything up to 0) preselects "Keep". The
    // file types are not owned: they must outlive the selector. Null or empty
    // leaves out the file format row.
    PAudioFormatSelector(int left, int top, int channelCount, int sampleWidth, float sampleRate,
                         const std::vector<const FFileType*>* fileTypes, std::int16_t fileFormatIndex);
    ~PAudioFormatSelector() override;

    float getSampleRate() const;
    bool isSampleRateChanged() const { return getSampleRate() != static_cast<float>(keep); }
    int getSampleWidth() const;
    bool isSampleWidthChanged() const { return getSampleWidth() != keep; }
    int getSampleType() const { return getSampleWidth() == 32 ? floatSamples : integerSamples; }
    int getChannelCount() const;
    bool isChannelCountChanged() const { return getChannelCount() != keep; }
    // Null for "Keep" or without a file format row.
    const FFileType* getFileType() const;
    int getFileFormatIndex() const;
    bool hasChanges() const;

    UOptionMenu* getSampleRateMenu() const { return sampleRateMenu; }
    UOptionMenu* getSampleWidthMenu() const { return sampleWidthMenu; }
    UOptionMenu* getChannelsMenu() const { return channelsMenu; }
    UOptionMenu* getFileFormatMenu() const { return fileFormatMenu; }

    // The rate table's item for a rate in Hz (truncated to whole Hz).
    static int selectSampleRate(float sampleRate);

private:
    static int chosenItem(const UOptionMenu* menu);

    UOptionMenu* sampleWidthMenu { nullptr };
    UOptionMenu* sampleRateMenu { nullptr };
    UOptionMenu* channelsMenu { nullptr };
    UOptionMenu* fileFormatMenu { nullptr };
    std::vector<const FFileType*> fileTypes;
};
