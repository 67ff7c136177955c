#pragma once

// Positions of a run of items along one axis (the rows of a grid): every
// item has the default size unless it was given a size of its own. Items
// of the size list are numbered from 1; positionOf and indexAt count
// indexes from 0, so index i starts where item i ends.

#include "collect/FShared.h"

#include <utility>
#include <vector>

class UScale : public FShared {
    TARVEX_CLASS(UScale)

    static constexpr int initialDefaultStep { 20 };

    UScale() = default;
    UScale(const UScale& other) = default;

    CmObject* clone() const override { return new UScale(*this); }

    // Notifies when notification is on.
    void setDefaultStep(int size);
    int getDefaultStep() const { return defaultStep; }
    // The start of index i: the sizes of the indexes before it. Always true.
    bool positionOf(int index, int& position) const;
    // The index whose span holds the position (positions past the end give
    // indexes past the last); true when the position lies within a sized
    // item or before one.
    bool indexAt(int position, int& index) const;
    // Gives item n (from 1) a size; an item without one so far moves every
    // later sized item up by one.
    void setItemSize(int item, int size);
    void clearItemSizes();
    int getSizedItemCount() const { return static_cast<int>(sizes.size()); }
    void setChangeNotify(bool on) { notify = on; }

private:
    void announce();

    // (item number, size), ascending by number.
    std::vector<std::pair<int, int>> sizes;
    bool notify { true };
    int defaultStep { initialDefaultStep };
};
