#pragma once

// One lane of a track list: the track event it shows, its height at factor
// 1.0, its colour and selection, and the views (headers, lanes) that show it.

#include "collect/FShared.h"
#include "gui/drawing/UColor.h"

#include <cstdint>
#include <vector>

class FStream;
class MTrackEvent;
class PTrackList;
class UView;

class PTrackListEntry : public FShared {
    TARVEX_CLASS(PTrackListEntry)

    static constexpr std::int32_t minimumHeight { 21 };
    static constexpr std::int32_t maximumHeight { 400 };
    static constexpr std::int32_t defaultBaseHeight { 35 };
    static constexpr std::uint32_t selectedFlag { 0x1 };

    // The factory's entry: no track, no list.
    PTrackListEntry() = default;
    // Retains the track event; height and colour come from what it stores.
    PTrackListEntry(MTrackEvent* track, PTrackList* list);
    PTrackListEntry(const PTrackListEntry& other);
    ~PTrackListEntry() override;

    CmObject* clone() const override { return new PTrackListEntry(*this); }
    // False for an audio track event: the list re-creates that entry from the track.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    MTrackEvent* getTrack() const { return track; }
    PTrackList* getList() const { return list; }
    void setList(PTrackList* owner) { list = owner; }

    bool isSelected() const { return flags & selectedFlag; }
    // Selects the track event, repaints the headers and tells the desktop.
    void setSelected(bool on);

    // The displayed height: the list's factor times the base height, within the limits.
    std::int32_t getHeight() const;
    // Stores the pixels with the track; the base height rounds up so the lane shows them.
    void setHeight(std::int32_t pixels);
    std::int32_t getBaseHeight() const { return baseHeight; }
    // A number the entry keeps and stores for the views that show it (an automation row
    // keeps its parameter there); the list itself never reads it.
    std::int32_t getReservedIndex() const { return reservedIndex; }
    void setReservedIndex(std::int32_t index) { reservedIndex = index; }

    const UColor& getColor() const { return color; }
    // Stores the colour with the track and repaints every view of the entry.
    void setColor(const UColor& newColor);
    void resetColor();

    // The views that show the entry (not owned).
    void addView(UView* view);
    void removeView(UView* view);
    int countViews() const { return static_cast<int>(views.size()); }
    UView* viewAt(int index) const;
    bool hasView(const UView* view) const;

    // The per-lane part of a saved window layout.
    bool writeLayoutState(FStream* stream) const;
    bool readLayoutState(FStream* stream);

private:
    void takeTrackValues();
    double heightFactor() const;

    std::int32_t minimum { minimumHeight };
    std::int32_t maximum { maximumHeight };
    std::int32_t reservedIndex { -1 };
    PTrackList* list { nullptr };  // not retained: the list holds the entry
    std::vector<UView*> views;  // not owned
    MTrackEvent* track { nullptr };  // retained
    std::int32_t baseHeight { defaultBaseHeight };
    UColor color;
    std::uint32_t flags { 0 };
};
