#pragma once

// Sizes one object, or the pressed one with every selected object, by
// moving its left or right edge: one band per object, all moving together,
// and an "Edit"/"Size" action that reports the raw new rectangle (the
// receiver snaps and limits).

#include "collect/CmArray.h"
#include "collect/FSharedHolder.h"
#include "graphed/GManipulator.h"

#include <cstdint>
#include <vector>

class URubberBand;

class GSizeManipulator : public GManipulator {
    TARVEX_CLASS(GSizeManipulator)

    // Mode bits.
    static constexpr std::uint32_t leftEdge { 0x01 };
    static constexpr std::uint32_t topEdge { 0x02 };
    static constexpr std::uint32_t rightEdge { 0x04 };
    static constexpr std::uint32_t bottomEdge { 0x08 };
    static constexpr std::uint32_t sizeSelection { 0x10 };
    static constexpr std::uint32_t alternative { 0x20 };
    static constexpr std::uint32_t noSnapping { 0x40 };
    static constexpr const char* actionName { "Size" };
    // A box this much around the point must stay visible, else the view scrolls.
    static constexpr int scrollMargin { 10 };

    GSizeManipulator() = default;
    GSizeManipulator(GViewer* view, const UPoint& start, std::uint32_t mode, const URect& objectRect,
                     const URect& limit, CmObject* object);
    ~GSizeManipulator() override;

    bool track() override;
    bool finish() override;
    virtual void getNewRect(URect& out) const { out = newRect; }
    virtual void getOldRect(URect& out) const { out = oldRect; }

    int getHorizontalChange() const;
    int getVerticalChange() const;
    // Added to every mouse point; set before tracking.
    void setOffset(const UPoint& value) { offset = value; }
    const UPoint& getOffset() const { return offset; }
    std::uint32_t getMode() const { return mode; }
    // Mode bits a view adds before tracking (noSnapping for a preview that follows the mouse).
    void addModeBits(std::uint32_t bits) { mode |= bits; }
    const URect& getLimit() const { return limit; }
    // Further objects the receiver sizes with the pressed one (not owned).
    CmArray& getAdditionalObjects() { return additionalObjects; }
    int getBandCount() const { return static_cast<int>(bands.size()); }
    CmObject* getObject() const { return object; }

private:
    struct Band {
        FSharedHolder<URubberBand> band;
        // The distance of the band's moving edge from the pressed object's.
        int edgeOffset { 0 };
    };

    std::uint16_t bandMode() const;
    void makeBands();
    void addBand(const URect& rect, int edgeOffset);
    void showBands(bool on);
    bool scrollFor(const UPoint& point);
    void moveTo(const UPoint& point);
    void setMovingEdge(const UPoint& point);

    std::vector<Band> bands;
    std::uint32_t mode { 0 };
    UPoint offset;
    UPoint anchor;
    URect oldRect;
    URect newRect;
    URect limit;
    CmObject* object { nullptr };
    CmArray additionalObjects { 0, 10 };
};
