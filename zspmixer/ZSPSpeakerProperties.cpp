#include "zspmixer/ZSPSpeakerProperties.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <numbers>

TARVEX_DEFINE_CLASS(ZSPSpeakerProperties, FShared, 0)

namespace {

constexpr float floatDegreesPerRadian { static_cast<float>(180.0 / std::numbers::pi) };

}  // namespace

ZSPSpeakerProperties::ZSPSpeakerProperties(const ZSPSpeakerProperties& other) : FShared(other) {
    assign(other);
}

void ZSPSpeakerProperties::assign(const ZSPSpeakerProperties& other) {
    name = other.name;
    shortName = other.shortName;
    // Stored as it is: folding again would turn a low-frequency speaker at 360-999 degrees
    // (kept from radians or an archive) into a front one, and the copy would differ.
    azimuth = other.azimuth;
    elevation = other.elevation;
    radius = other.radius;
    number = other.number;
}

bool ZSPSpeakerProperties::isEqual(const CmObject* other) const {
    const auto* speaker = dynamic_cast<const ZSPSpeakerProperties*>(other);
    return speaker != nullptr && name == speaker->name && shortName == speaker->shortName &&
           azimuth == speaker->azimuth && elevation == speaker->elevation && radius == speaker->radius;
}

void ZSPSpeakerProperties::setAzimuth(float value, bool inRadians) {
    if (inRadians) {
        azimuth = value * floatDegreesPerRadian;
        return;
    }
    if (value < unfoldedAzimuth) {
        while (value > 270.0f) value -= 360.0f;
        while (value <= -90.0f) value += 360.0f;
    }
    azimuth = value;
}

float ZSPSpeakerProperties::getAzimuth(bool inRadians) const {
    return inRadians ? azimuth / floatDegreesPerRadian : azimuth;
}

void ZSPSpeakerProperties::setElevation(float value, bool inRadians) {
    elevation = inRadians ? value * floatDegreesPerRadian : value;
}

float ZSPSpeakerProperties::getElevation(bool inRadians) const {
    return inRadians ? elevation / floatDegreesPerRadian : elevation;
}

bool ZSPSpeakerProperties::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return archive->readText(name) && archive->readText(shortName) && stream->readFloat(azimuth) &&
           stream->readFloat(elevation) && stream->readFloat(radius);
}

bool ZSPSpeakerProperties::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return archive->writeText(name) && archive->writeText(shortName) && stream->writeFloat(azimuth) &&
           stream->writeFloat(elevation) && stream->writeFloat(radius);
}
