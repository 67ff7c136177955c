#pragma once

// The marker that stands for the transport's left or right locator. While it
// is in use its start and the locator are one value: reading the start reads
// the locator, setting it moves the locator. Out of use it keeps the last
// locator position and writes it back when it comes into use again.

#include "marker/MMarkerEvent.h"
#include "transport/TTimeDomain.h"

class TTimeValue;

class MCycleEvent : public MMarkerEvent {
    TARVEX_CLASS(MCycleEvent)

    // The kind is the ID: 1 the left locator, anything else the right one.
    static constexpr std::int32_t leftLocatorId { 1 };
    static constexpr std::int32_t rightLocatorId { 2 };

    // For reading: no ID, no name, not following.
    MCycleEvent();
    // Numbered and named after the kind, at the locator's current position.
    explicit MCycleEvent(std::int32_t kind);
    // A marker's copy with the time domain; not following.
    MCycleEvent(const MCycleEvent& other);

    CmObject* clone() const override { return new MCycleEvent(*this); }
    // As a marker; the name then follows the ID, whatever was stored.
    bool readFrom(FArchive* archive) override;

    void setStart(double value) override;
    double getStart() const override;
    void setName(const char*) override { }
    void addUse(MDataNode* from) override;
    void removeUse(MDataNode* from) override;
    const TTimeDomain& getTimeDomain() const override { return domain; }
    void setTimeDomain(const TTimeDomain& newDomain) override { domain = newDomain; }
    void setId(std::int32_t) override { }

    bool isLeft() const { return id == leftLocatorId; }
    bool isFollowing() const { return following; }
    // Out of use, its project becoming the transport's: the locator takes the position the
    // marker kept (the one a saved project was saved with).
    void moveLocatorHere();
    // Out of use, its project saved or leaving the transport: the marker takes the locator's
    // position, so that the project keeps the locators the user left it with.
    void keepLocator();

private:
    void nameAfterKind();
    // The transport device's locator value of this kind; null without a device.
    TTimeValue* locatorValue() const;

    bool following { false };
    TTimeDomain domain;
};
