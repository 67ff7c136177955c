#pragma once

// Where a DS2416 mixer window was and how large: a setup outlives its window, so the
// window reopens as it was left. An empty frame means no size is stored yet.

#include "collect/CmObject.h"
#include "gui/geometry/URect.h"

class DS2416WindowSetup : public CmObject {
    TARVEX_CLASS(DS2416WindowSetup)

    DS2416WindowSetup() = default;
    explicit DS2416WindowSetup(const URect& frame) : frame(frame) { }
    DS2416WindowSetup(const DS2416WindowSetup& other) = default;

    CmObject* clone() const override { return new DS2416WindowSetup(*this); }
    // The frame; a stored frame whose left or top is neither 0 nor has any of its lower
    // 16 bits set is not a position this program wrote, and the setup keeps its own.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void copyFrom(const DS2416WindowSetup& other) { frame = other.frame; }
    const URect& getFrame() const { return frame; }
    void setFrame(const URect& newFrame) { frame = newFrame; }
    bool hasStoredSize() const { return frame.right != frame.left && frame.bottom != frame.top; }

private:
    URect frame { 50, 50, 50, 50 };
};
