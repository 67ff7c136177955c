#pragma once

// The master's speakers: how many there are and where each stands, classified by the
// speaker position bits of the multichannel wave format and handed to plug-ins as a
// fixed record.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <array>
#include <cstdint>

class ZSPSpeakerProperties;
struct UTranslationRecord;

class ZSPSpeakerArrangement : public FShared {
    TARVEX_CLASS(ZSPSpeakerArrangement)

    static constexpr int maxSpeakers { 8 };
    static constexpr int defaultSpeakerCount { 2 };
    static constexpr float defaultLeftAzimuth { 120.0f };
    static constexpr float defaultRightAzimuth { 60.0f };
    static UTranslationRecord leftName;
    static UTranslationRecord rightName;

    // Speaker position bits.
    enum : std::uint32_t {
        frontLeft = 0x1,
        frontRight = 0x2,
        frontCenter = 0x4,
        lowFrequency = 0x8,
        backLeft = 0x10,
        backRight = 0x20,
        frontLeftOfCenter = 0x40,
        frontRightOfCenter = 0x80,
        backCenter = 0x100,
        sideLeft = 0x200,
        sideRight = 0x400,
    };

    // The record plug-ins receive (native byte order).
    struct PluginSpeaker {
        float azimuth { 0.0f };  // radians in (-pi, pi]
        float elevation { 0.0f };  // degrees
        float radius { 0.0f };
        char reserved[4] {};
        char name[64] {};
        std::int32_t type { 0 };  // position bit
        char future[28] {};
    };
    struct PluginRecord {
        std::int32_t type { 0 };
        std::int32_t channelCount { 0 };
        PluginSpeaker speakers[maxSpeakers];
    };
    // What a low-frequency speaker shows in the record.
    static constexpr float pluginLowFrequencyAngle { 10.0f };

    // Two speakers, left at 120 and right at 60 degrees.
    ZSPSpeakerArrangement();
    ZSPSpeakerArrangement(const ZSPSpeakerArrangement& other);
    ZSPSpeakerArrangement& operator=(const ZSPSpeakerArrangement&) = delete;
    ~ZSPSpeakerArrangement() override;

    CmObject* clone() const override { return new ZSPSpeakerArrangement(*this); }
    bool isEqual(const CmObject* other) const override;
    // name, format type (as a float), count, then that many speakers; a stored count
    // above the eight speakers held is clamped.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Name, format type, count and the speakers in use; the others keep their defaults.
    void assign(const ZSPSpeakerArrangement& other);

    // Null unless 0 <= index < the speaker count.
    ZSPSpeakerProperties* getSpeaker(int index) const;
    int getSpeakerCount() const { return speakerCount; }
    // Clamped to 0..8.
    void setSpeakerCount(int count);
    std::uint32_t getFormatType() const { return formatType; }
    void setFormatType(std::uint32_t type) { formatType = type; }
    const CmText& getName() const { return name; }
    void setName(const char* text) { name = text; }

    // The position bit of the speaker, given the bits other speakers already have.
    static std::uint32_t classifySpeaker(const ZSPSpeakerProperties& speaker, std::uint32_t taken);
    // The speakers' bits in use order (bits[i] for speaker i), the channel order by bit,
    // and their union.
    std::uint32_t classifySpeakers(std::uint32_t* bits, int* order) const;
    bool fillPluginRecord(PluginRecord* record) const;

private:
    CmText name;
    std::uint32_t formatType { 0 };
    std::int32_t speakerCount { defaultSpeakerCount };
    std::array<ZSPSpeakerProperties*, maxSpeakers> speakers {};
};
