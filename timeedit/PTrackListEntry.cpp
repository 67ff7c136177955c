#include "timeedit/PTrackListEntry.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MTrackEvent.h"
#include "gui/views/UView.h"
#include "timeedit/PTrackList.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PTrackListEntry, FShared, 0)

PTrackListEntry::PTrackListEntry(MTrackEvent* track, PTrackList* list) : list(list), track(track) {
    if (track) track->retain();
    takeTrackValues();
}

PTrackListEntry::PTrackListEntry(const PTrackListEntry& other)
    : FShared(other),
      minimum(other.minimum),
      maximum(other.maximum),
      reservedIndex(other.reservedIndex),
      list(other.list),
      track(other.track),
      baseHeight(other.baseHeight),
      color(other.color),
      flags(other.flags) {
    if (track) track->retain();
}

PTrackListEntry::~PTrackListEntry() {
    if (track) track->release();
}

void PTrackListEntry::takeTrackValues() {
    if (!track) return;
    baseHeight = track->getSecondValue() != 0 ? track->getSecondValue() : defaultBaseHeight;
    color = UColor::fromRgb(static_cast<std::uint32_t>(track->getFirstValue()));
}

bool PTrackListEntry::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return archive->writeSharedObject(track) && stream->writeLong(baseHeight) &&
           stream->writeLong(static_cast<std::int32_t>(color.getRgb())) && stream->writeLong(reservedIndex) &&
           stream->writeLong(static_cast<std::int32_t>(flags)) && stream->writeLong(0);
}

bool PTrackListEntry::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    CmObject* object = archive->readSharedObject("MTrackEvent");
    if (object && !object->isKindOf("MTrackEvent")) {
        FArchive::discardRead(object);
        object = nullptr;
    }
    if (track) track->release();
    track = static_cast<MTrackEvent*>(object);
    std::int32_t rgb = 0;
    std::int32_t storedFlags = 0;
    std::int32_t unused = 0;
    if (!stream->readLong(baseHeight) || !stream->readLong(rgb) || !stream->readLong(reservedIndex) ||
        !stream->readLong(storedFlags) || !stream->readLong(unused))
        return false;
    color = UColor::fromRgb(static_cast<std::uint32_t>(rgb));
    flags = static_cast<std::uint32_t>(storedFlags);
    // Audio lanes are made again from their track, which keeps its own height and colour.
    if (!track || track->isKindOf("MAudioTrackEvent")) return false;
    if (isSelected()) track->setSelected(true);
    return true;
}

double PTrackListEntry::heightFactor() const {
    return list ? list->getHeightFactor() : 1.0;
}

std::int32_t PTrackListEntry::getHeight() const {
    const double scaled = heightFactor() * baseHeight;
    if (!(scaled < maximum)) return maximum;
    return std::max(minimum, static_cast<std::int32_t>(scaled));
}

void PTrackListEntry::setHeight(std::int32_t pixels) {
    if (track) track->setSecondValue(pixels);
    const double base = std::ceil(pixels / heightFactor());
    // No factor shows more than the maximum; a larger base is held where the conversion cannot overflow.
    baseHeight = base > maximumHeight * 100.0 ? maximumHeight * 100 : static_cast<std::int32_t>(base);
    if (list) list->layoutRows(false);
}

void PTrackListEntry::setColor(const UColor& newColor) {
    color = newColor;
    if (track) track->setFirstValue(static_cast<std::int32_t>(newColor.getRgb()));
    for (UView* view : std::vector<UView*>(views)) view->invalidate();
}

void PTrackListEntry::resetColor() {
    setColor(UColor(UColor::Named::black));
}

void PTrackListEntry::setSelected(bool on) {
    if (on == isSelected()) return;
    if (track) track->setSelected(on);
    flags = on ? (flags | selectedFlag) : (flags & ~selectedFlag);
    for (UView* view : std::vector<UView*>(views))
        if (view->isKindOf("PTrackControls")) view->invalidateFrame();
    if (list) list->announceSelectionChange();
}

void PTrackListEntry::addView(UView* view) {
    if (view && !hasView(view)) views.push_back(view);
}

void PTrackListEntry::removeView(UView* view) {
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

UView* PTrackListEntry::viewAt(int index) const {
    return index >= 0 && index < countViews() ? views[static_cast<std::size_t>(index)] : nullptr;
}

bool PTrackListEntry::hasView(const UView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

bool PTrackListEntry::writeLayoutState(FStream* stream) const {
    return stream->writeLong(baseHeight) && stream->writeLong(0);
}

bool PTrackListEntry::readLayoutState(FStream* stream) {
    std::int32_t unused = 0;
    return stream->readLong(baseHeight) && stream->readLong(unused);
}
