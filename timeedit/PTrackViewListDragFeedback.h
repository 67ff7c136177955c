#pragma once

// What the track view list shows while a drag is over it: its own dragged
// events drawn by the lanes they would land on, insertion bars when its
// snapper shuffles, or a drop bar for objects from another view. The drag
// pack owns it; the area drawn last is repainted to erase it.

#include "gui/dragdrop/UDragFeedback.h"
#include "gui/geometry/UPoint.h"
#include "gui/geometry/URect.h"

#include <cstddef>
#include <cstdint>

class PTrackViewList;

class PTrackViewListDragFeedback : public UDragFeedback {
public:
    enum class Kind { events, shuffle, dropBar };

    // Beyond this many dragged events the framework's outline is shown instead.
    static constexpr std::size_t maximumDrawnEvents { 20 };
    static constexpr int barHalfWidth { 1 };
    static constexpr int shuffleBarColorIndex { 15 };
    static constexpr int dropBarColorIndex { 18 };
    // The drawn events' area grows this much for their labels and edges.
    static constexpr int leftMargin { 10 };
    static constexpr int rightMargin { 2 };

    // Which feedback the list shows for the pack; false where the framework's own one fits.
    static bool choose(PTrackViewList* list, UDragPack* pack, Kind& kind);

    PTrackViewListDragFeedback(PTrackViewList* list, Kind kind);

    void show(UDragPack* pack, UView* targetView) override;
    void hide(UDragPack* pack, UView* targetView) override;
    void move(UDragPack* pack, UView* targetView, const UPoint& screenPoint) override;

    // The area (list coordinates) the feedback covers with the mouse at the list point,
    // drawn when asked; false when it shows nothing there.
    bool cover(UDragPack* pack, const UPoint& local, URect& out, bool draw);

    Kind getKind() const { return kind; }

private:
    bool coverEvents(UDragPack* pack, const UPoint& local, URect& out, bool draw);
    bool coverShuffle(UDragPack* pack, const UPoint& local, URect& out, bool draw);
    bool coverDropBar(const UPoint& local, URect& out, bool draw);
    int rowOffset(UDragPack* pack, const UPoint& local) const;
    void fillBar(const URect& rect, int colorIndex, bool draw);
    void drawAt(UDragPack* pack, const UPoint& local);

    PTrackViewList* list { nullptr };
    Kind kind { Kind::events };
    URect drawn;
};
