#include "midi/MGridQuantize.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(MGridQuantize, MMidiQuantize, 0)

UTranslationRecord MGridQuantize::tripletText { "Triplet" };
UTranslationRecord MGridQuantize::dottedText { "Dotted" };

namespace {

constexpr double straightFactor { 4.0 };
constexpr double tripletFactor { 8.0 / 3.0 };
constexpr double dottedFactor { 6.0 };
constexpr double percent { 100.0 };

UTranslationRecord noteText { "Note" };
UTranslationRecord tupletFormat { "%d-let" };
UTranslationRecord swingFormat { "Sw-%d%%" };
UTranslationRecord magneticFormat { "M-%d%%" };

void appendFormatted(CmText& text, UTranslationRecord* format, int number) {
    char part[64];
    std::snprintf(part, sizeof part, getTranslatedString(format), number);
    text.append(" ").append(part);
}

}  // namespace

bool MGridQuantize::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf("MGridQuantize")) return false;
    const auto* grid = static_cast<const MGridQuantize*>(other);
    return this->grid == grid->grid && type == grid->type && swing == grid->swing &&
           magneticArea == grid->magneticArea && tuplet == grid->tuplet;
}

bool MGridQuantize::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t storedGrid = grid;
    std::int16_t storedType = type;
    const bool read = stream->readInt16(storedGrid) && stream->readInt16(storedType) && stream->readDouble(swing) &&
                      stream->readDouble(magneticArea) && stream->readInt16(tuplet);
    setGrid(storedGrid);
    setType(storedType);
    return read && archive->getError() == 0;
}

bool MGridQuantize::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt16(grid) && stream->writeInt16(type) && stream->writeDouble(swing) &&
           stream->writeDouble(magneticArea) && stream->writeInt16(tuplet) && archive->getError() == 0;
}

void MGridQuantize::setGrid(std::int16_t value) {
    grid = std::clamp(value, wholeNote, smallestNote);
}

void MGridQuantize::setType(std::int16_t value) {
    type = value == triplet || value == dotted ? value : straight;
}

double MGridQuantize::noteFactor() const {
    if (type == triplet) return tripletFactor;
    if (type == dotted) return dottedFactor;
    return straightFactor;
}

double MGridQuantize::getGridLength() const {
    const double length = noteFactor() * ticksPerQuarter / static_cast<double>(1 << grid);
    return tuplet >= 2 ? length / tuplet : length;
}

double MGridQuantize::getMagneticRange() const {
    return magneticArea > 0.0 ? getGridLength() * magneticArea : 0.0;
}

double MGridQuantize::swingShift() const {
    const double tripletLength = tripletFactor * ticksPerQuarter / static_cast<double>(1 << grid);
    return swing * (2.0 * tripletLength - getGridLength());
}

double MGridQuantize::getLinePosition(int k) const {
    if (k == 0) return 0.0;
    const double line = k * getGridLength();
    return swings() && (k % 2) != 0 ? line + swingShift() : line;
}

double MGridQuantize::quantize(double position, const TSignatureTrack* signatures, int mode) const {
    const double length = getGridLength();
    const Bar bar = barOf(position, signatures);
    const double offset = position - bar.start;
    const double limit = bar.nextChange - bar.start;
    // Index i of the first line above the offset, the lines clipped to the limit.
    double index = std::floor(offset / length) + 1.0;
    while (index > 1.0 && (index - 1.0) * length > offset) index -= 1.0;
    while (std::min(index * length, limit) <= offset) index += 1.0;
    const double lower = (index - 1.0) * length;
    const double upper = std::min(index * length, limit);
    const bool up = choosesUpper(lower, upper, offset, mode);
    double result = bar.start + (up ? upper : lower);
    const double chosen = up ? index : index - 1.0;
    if (swings() && std::fmod(chosen, 2.0) != 0.0) result += swingShift();
    if (mode == nearestLine && magneticArea > 0.0 && std::abs(result - position) > length * magneticArea)
        return position;
    return result;
}

void MGridQuantize::getDescription(CmText& text) const {
    char head[16];
    std::snprintf(head, sizeof head, "1/%d", 1 << grid);
    text.assign(head);
    if (tuplet < 2 && swing <= 0.0 && magneticArea <= 0.0) text.append(" ").append(getTranslatedString(&noteText));
    if (type == triplet || type == dotted) {
        const char* word = getTranslatedString(type == triplet ? &tripletText : &dottedText);
        text.append(" ").append(word, 1);
    }
    if (tuplet >= 2) appendFormatted(text, &tupletFormat, tuplet);
    if (swings()) appendFormatted(text, &swingFormat, static_cast<int>(swing * percent));
    if (magneticArea > 0.0) appendFormatted(text, &magneticFormat, static_cast<int>(magneticArea * percent));
}
