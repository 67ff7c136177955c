#pragma once

// One speaker of the master: its names and where it stands around the listener.

#include "collect/CmText.h"
#include "collect/FShared.h"

#include <cstdint>

class ZSPSpeakerProperties : public FShared {
    TARVEX_CLASS(ZSPSpeakerProperties)

    // Straight ahead; larger angles turn left, smaller right.
    static constexpr float frontAzimuth { 90.0f };
    // From here on an azimuth marks the low-frequency speaker and is not folded.
    static constexpr float lowFrequencyAzimuth { 360.0f };
    static constexpr float unfoldedAzimuth { 1000.0f };

    ZSPSpeakerProperties() = default;
    ZSPSpeakerProperties(const ZSPSpeakerProperties& other);
    ZSPSpeakerProperties& operator=(const ZSPSpeakerProperties&) = delete;

    CmObject* clone() const override { return new ZSPSpeakerProperties(*this); }
    bool isEqual(const CmObject* other) const override;
    // name, short name (texts), azimuth, elevation, radius (floats).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Names, azimuth, elevation, radius and number.
    void assign(const ZSPSpeakerProperties& other);

    // Degrees below 1000 are folded into (-90, 270]; radians are stored as degrees unfolded.
    void setAzimuth(float value, bool inRadians);
    float getAzimuth(bool inRadians) const;
    void setElevation(float value, bool inRadians);
    float getElevation(bool inRadians) const;
    void setRadius(float value) { radius = value; }
    float getRadius() const { return radius; }
    void setName(const char* text) { name = text; }
    const CmText& getName() const { return name; }
    void setShortName(const char* text) { shortName = text; }
    const CmText& getShortName() const { return shortName; }
    void setNumber(std::int32_t value) { number = value; }
    std::int32_t getNumber() const { return number; }

private:
    CmText name;
    CmText shortName;
    float azimuth { frontAzimuth };
    float elevation { 0.0f };
    float radius { 1.0f };
    std::int32_t number { -1 };
};
