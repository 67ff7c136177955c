#pragma once

// Positions of a run of items along one axis (tracks, rows): every item has
// the default size unless it was given a size of its own, and a zoom factor
// turns sizes into pixels. The factor follows a position value (0 to 10000)
// on a square-law curve, so that a control moving it linearly zooms finely
// at the small end. Items are numbered from 1: item n ends where the sizes
// of items 1 to n add up to.

#include "collect/FSharedHolder.h"
#include "gui/values/UIntValue.h"

#include <utility>
#include <vector>

class UScale : public FShared {
    TARVEX_CLASS(UScale)

    static constexpr int initialDefaultSize { 20 };
    static constexpr int positionRange { 10000 };

    // Factor 1 within 1..1 until the user sets the range.
    UScale();
    // A copy has a position value of its own.
    UScale(const UScale& other);
    UScale& operator=(const UScale&) = delete;
    ~UScale() override;

    CmObject* clone() const override { return new UScale(*this); }
    // A user change of the position value moves the factor onto the curve.
    void update(CmObject* sender, FChangeMessage message) override;

    // Numbers kept for the scale's user.
    virtual int getFirstUserInt() const { return firstUserInt; }
    virtual void setFirstUserInt(int number) { firstUserInt = number; }
    virtual int getSecondUserInt() const { return secondUserInt; }
    virtual void setSecondUserInt(int number) { secondUserInt = number; }

    // Zoom.
    // Clamped to the range; the position value follows; notifies even when
    // nothing changed.
    virtual void setFactor(double newFactor);
    virtual double getFactor() const { return factor; }
    // Makes the scale the client of the value, so that user changes reach it.
    virtual UIntValue* getPositionValue();
    // Each re-clamps the factor and moves the position.
    virtual void setMaximumFactor(double limit);
    virtual void setMinimumFactor(double limit);
    virtual double getMaximumFactor() const { return maximumFactor; }
    virtual double getMinimumFactor() const { return minimumFactor; }

    // Item sizes.
    virtual int getSizedItemCount() const { return static_cast<int>(sizes.size()); }
    // Notifies.
    virtual void setDefaultSize(int size);
    virtual int getDefaultSize() const { return defaultSize; }
    // Gives item n a size; an item without one so far moves every later
    // sized item up by one.
    virtual void setItemSize(int item, int size);
    // Drops the item's own size and moves every later sized item down by
    // one; no notification.
    virtual void removeItem(int item);
    virtual void clearItemSizes();
    // The total size of items 1 to n; always true.
    virtual bool getItemEnd(int item, int& position) const;
    // The number of whole items that end at or before the position (the
    // number of the item holding it, minus 1); true when the position lies
    // within or before a sized item, false past the last one.
    virtual bool getItemAt(int position, int& count) const;

    // The number of rows the scale stacks (the rows of a range selection); 0 until set.
    virtual int getCount() const { return count; }
    virtual void setCount(int rows) { count = rows < 0 ? 0 : rows; }

    // Conversions, truncated toward zero.
    virtual int toUnits(double pixels) const;
    virtual int toUnits(int pixels) const { return toUnits(static_cast<double>(pixels)); }
    virtual int toPixels(double units) const;
    virtual int toPixels(int units) const { return toPixels(static_cast<double>(units)); }

    void setChangeNotify(bool on) { notify = on; }

private:
    void announce();

    // (item number, size), ascending by number.
    std::vector<std::pair<int, int>> sizes;
    bool notify { true };
    int firstUserInt { 0 };
    int secondUserInt { 0 };
    int defaultSize { initialDefaultSize };
    int count { 0 };
    double factor { 1.0 };
    double minimumFactor { 1.0 };
    double maximumFactor { 1.0 };
    FSharedHolder<UIntValue> positionValue;
};
