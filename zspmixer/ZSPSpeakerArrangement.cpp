#include "zspmixer/ZSPSpeakerArrangement.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

TARVEX_DEFINE_CLASS(ZSPSpeakerArrangement, FShared, 0)

static_assert(sizeof(ZSPSpeakerArrangement::PluginSpeaker) == 112);
static_assert(sizeof(ZSPSpeakerArrangement::PluginRecord) == 904);

UTranslationRecord ZSPSpeakerArrangement::leftName { "Left" };
UTranslationRecord ZSPSpeakerArrangement::rightName { "Right" };

namespace {

void nameSpeaker(ZSPSpeakerProperties* speaker, UTranslationRecord* record, float azimuth) {
    const char* text = getTranslatedString(record);
    speaker->setName(text);
    const char first[2] { text[0], '\0' };
    speaker->setShortName(first);
    speaker->setAzimuth(azimuth, false);
}

bool near(float a, float target) {
    return std::fabs(a - target) < 4.0f;
}

}  // namespace

ZSPSpeakerArrangement::ZSPSpeakerArrangement() {
    for (int i = 0; i < maxSpeakers; ++i) {
        speakers[i] = new ZSPSpeakerProperties;
        speakers[i]->setNumber(i);
    }
    nameSpeaker(speakers[0], &leftName, defaultLeftAzimuth);
    nameSpeaker(speakers[1], &rightName, defaultRightAzimuth);
}

ZSPSpeakerArrangement::ZSPSpeakerArrangement(const ZSPSpeakerArrangement& other) : ZSPSpeakerArrangement() {
    assign(other);
}

ZSPSpeakerArrangement::~ZSPSpeakerArrangement() {
    for (ZSPSpeakerProperties* speaker : speakers) speaker->release();
}

void ZSPSpeakerArrangement::assign(const ZSPSpeakerArrangement& other) {
    name = other.name;
    formatType = other.formatType;
    speakerCount = other.speakerCount;
    for (int i = 0; i < speakerCount; ++i) speakers[i]->assign(*other.speakers[i]);
}

void ZSPSpeakerArrangement::setSpeakerCount(int count) {
    speakerCount = std::clamp(count, 0, maxSpeakers);
}

ZSPSpeakerProperties* ZSPSpeakerArrangement::getSpeaker(int index) const {
    return index >= 0 && index < speakerCount ? speakers[index] : nullptr;
}

bool ZSPSpeakerArrangement::isEqual(const CmObject* other) const {
    const auto* arrangement = dynamic_cast<const ZSPSpeakerArrangement*>(other);
    if (arrangement == nullptr || !(name == arrangement->name) || speakerCount != arrangement->speakerCount ||
        formatType != arrangement->formatType)
        return false;
    for (int i = 0; i < speakerCount; ++i)
        if (!speakers[i]->isEqual(arrangement->speakers[i])) return false;
    return true;
}

std::uint32_t ZSPSpeakerArrangement::classifySpeaker(const ZSPSpeakerProperties& speaker, std::uint32_t taken) {
    const float a = speaker.getAzimuth(false);
    const auto free = [taken](std::uint32_t bit) { return (taken & bit) == 0; };
    if (near(a, 90.0f) && free(frontCenter)) return frontCenter;
    if ((near(a, -90.0f) || near(a, 270.0f)) && free(backCenter)) return backCenter;
    if (a >= -10.0f && a <= 30.0f && free(sideRight)) return sideRight;
    if (((a >= 150.0f && a <= 180.0f) || (a >= -180.0f && a <= -170.0f)) && free(sideLeft)) return sideLeft;
    if (a > -90.0f && a < 0.0f) return backRight;
    if (a > 180.0f && a < 270.0f) return backLeft;
    if (a >= 60.1f && a < 90.0f && free(frontRightOfCenter)) return frontRightOfCenter;
    if (a > 90.0f && a <= 119.9f && free(frontLeftOfCenter)) return frontLeftOfCenter;
    if (a > 10.0f && a < 90.0f) return frontRight;
    if (a > 90.0f && a <= 170.0f) return frontLeft;
    return a >= ZSPSpeakerProperties::lowFrequencyAzimuth ? lowFrequency : std::uint32_t { 0 };
}

std::uint32_t ZSPSpeakerArrangement::classifySpeakers(std::uint32_t* bits, int* order) const {
    std::array<std::uint32_t, maxSpeakers> given {};
    std::uint32_t all = 0;
    for (int i = 0; i < speakerCount; ++i) {
        given[i] = classifySpeaker(*speakers[i], all);
        all |= given[i];
    }
    for (int r = 0; r < maxSpeakers; ++r) order[r] = r;
    for (int s = 0; s < speakerCount; ++s) {
        int below = 0;
        for (int other = 0; other < speakerCount; ++other)
            if (other != s && given[other] < given[s]) ++below;
        order[below] = s;
    }
    if (bits != nullptr) std::copy(given.begin(), given.end(), bits);
    return all;
}

bool ZSPSpeakerArrangement::fillPluginRecord(PluginRecord* record) const {
    if (record == nullptr) return false;
    record->type = static_cast<std::int32_t>(formatType);
    record->channelCount = speakerCount;
    std::uint32_t taken = 0;
    std::uint32_t written = 0;
    for (int i = 0; i < speakerCount; ++i) {
        const ZSPSpeakerProperties& speaker = *speakers[i];
        PluginSpeaker& entry = record->speakers[i];
        if (speaker.getAzimuth(false) > ZSPSpeakerProperties::lowFrequencyAzimuth) {
            entry.azimuth = pluginLowFrequencyAngle;
            entry.elevation = pluginLowFrequencyAngle;
            entry.radius = 0.0f;
        } else {
            float radians = speaker.getAzimuth(true);
            if (radians > std::numbers::pi_v<float>) radians -= 2.0f * std::numbers::pi_v<float>;
            entry.azimuth = radians;
            entry.elevation = speaker.getElevation(false);
            entry.radius = speaker.getRadius();
        }
        // Cut to leave room for the terminating zero.
        std::memset(entry.name, 0, sizeof entry.name);
        std::strncpy(entry.name, speaker.getName().getChars(), sizeof entry.name - 1);
        const std::uint32_t bit = classifySpeaker(speaker, taken);
        taken |= bit;
        entry.type = (written & bit) != 0 ? 0 : static_cast<std::int32_t>(bit);
        written |= bit;
    }
    return true;
}

bool ZSPSpeakerArrangement::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    float storedType = 0.0f;
    std::int32_t count = 0;
    if (!archive->readText(name) || !stream->readFloat(storedType) || !stream->readInt32(count)) return false;
    formatType = static_cast<std::uint32_t>(storedType);
    setSpeakerCount(count);
    for (int i = 0; i < speakerCount; ++i)
        if (!speakers[i]->readFrom(archive)) return false;
    // Surplus records are read past, so that what follows in the archive stays in step.
    for (int i = speakerCount; i < count; ++i) {
        ZSPSpeakerProperties surplus;
        if (!surplus.readFrom(archive)) return false;
    }
    return true;
}

bool ZSPSpeakerArrangement::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!archive->writeText(name) || !stream->writeFloat(static_cast<float>(formatType)) ||
        !stream->writeInt32(speakerCount))
        return false;
    for (int i = 0; i < speakerCount; ++i)
        if (!speakers[i]->writeTo(archive)) return false;
    return true;
}
