#include "project/PArrangeSetup.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/FDefaultPool.h"
#include "zspmixer/ZSPGainTable.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PArrangeSetup, FShared, 1)

PArrangeSetup::PArrangeSetup(bool withDefaults) : panLaw(panLawOfMixerMode(ZSPGainTable::instance().getPanMode())) {
    if (withDefaults) loadDefaults();
}

std::int32_t PArrangeSetup::panLawOfMixerMode(int mode) {
    if (mode == ZSPGainTable::panZero) return panLawZero;
    if (mode == ZSPGainTable::panMinus3) return panLawMinus3;
    return panLawMinus6;
}

// A rate that is not a number is as wrong as one out of range.
float PArrangeSetup::checkedSampleRate(double rate) {
    const bool valid = rate >= lowestSampleRate && rate <= highestSampleRate;
    return valid ? static_cast<float>(rate) : defaultSampleRate;
}

std::int32_t PArrangeSetup::checkedSampleSize(std::int32_t size) {
    return size == 16 || size == 24 || size == 32 ? size : defaultSampleSize;
}

std::int32_t PArrangeSetup::checkedFrameType(std::int32_t type) {
    return type >= firstFrameType && type <= lastFrameType ? type : defaultFrameType;
}

void PArrangeSetup::clampChoices() {
    frameType = checkedFrameType(frameType);
    displayFormat = std::clamp(displayFormat, 0, lastDisplayFormat);
    panLaw = std::clamp(panLaw, panLawUnchanged, lastPanLaw);
}

void PArrangeSetup::loadDefaults() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    double rate = 0.0;
    if (!defaults->readDouble(defaultsSection, sampleRateKey, rate)) return;
    sampleRate = checkedSampleRate(rate);
    std::int32_t number = 0;
    if (defaults->readInt(defaultsSection, frameTypeKey, number)) frameType = number;
    double seconds = 0.0;
    if (defaults->readDouble(defaultsSection, startTimeKey, seconds)) start = TTime(TTimeDomain(), seconds);
    if (defaults->readDouble(defaultsSection, lengthKey, seconds)) length = TTime(TTimeDomain(), seconds);
    if (defaults->readDouble(defaultsSection, displayOffsetKey, seconds)) displayOffset = TTime(TTimeDomain(), seconds);
    if (defaults->readInt(defaultsSection, sampleSizeKey, number)) sampleSize = number;
    sampleSize = checkedSampleSize(sampleSize);
    clampChoices();
}

void PArrangeSetup::storeDefaults() const {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    const TTimeDomain seconds;
    defaults->setDouble(defaultsSection, sampleRateKey, sampleRate);
    defaults->setInt(defaultsSection, frameTypeKey, frameType);
    defaults->setDouble(defaultsSection, startTimeKey, start.getValueIn(seconds));
    defaults->setDouble(defaultsSection, lengthKey, length.getValueIn(seconds));
    defaults->setDouble(defaultsSection, displayOffsetKey, displayOffset.getValueIn(seconds));
    defaults->setInt(defaultsSection, sampleSizeKey, sampleSize);
}

bool PArrangeSetup::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    bool written = start.writeTo(archive) && length.writeTo(archive) && stream->writeInt32(frameType) &&
                   stream->writeInt32(displayFormat) && stream->writeFloat(sampleRate) &&
                   stream->writeInt32(sampleSize) && displayOffset.writeTo(archive) && stream->writeInt32(panLaw);
    for (int i = 0; written && i < reservedItems; ++i) written = stream->writeInt32(0);
    return written;
}

// Whatever was read before a failure stays, checked like the rest.
bool PArrangeSetup::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    float rate = sampleRate;
    bool read = start.readFrom(archive) && length.readFrom(archive) && stream->readInt32(frameType) &&
                stream->readInt32(displayFormat) && stream->readFloat(rate) && stream->readInt32(sampleSize);
    if (read && archive->getVersion() > 0) {
        read = displayOffset.readFrom(archive) && stream->readInt32(panLaw);
        std::int32_t reserved = 0;
        for (int i = 0; read && i < reservedItems; ++i) read = stream->readInt32(reserved);
    }
    sampleRate = checkedSampleRate(rate);
    sampleSize = checkedSampleSize(sampleSize);
    clampChoices();
    return read;
}
