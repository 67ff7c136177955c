#pragma once

// The stored layout of the DS2416 bus/aux mixer window: frame and how far its columns are scrolled.

#include "ds2416/DS2416WindowSetup.h"

#include <cstdint>

class DS2416BusAuxSetup : public DS2416WindowSetup {
    TARVEX_CLASS(DS2416BusAuxSetup)

    DS2416BusAuxSetup() : DS2416WindowSetup(URect { 250, 100, 250, 100 }) { }
    DS2416BusAuxSetup(const DS2416BusAuxSetup& other) = default;

    CmObject* clone() const override { return new DS2416BusAuxSetup(*this); }
    // Frame, then the scroll position (uint32).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void copyFrom(const DS2416BusAuxSetup& other) {
        DS2416WindowSetup::copyFrom(other);
        scrollPosition = other.scrollPosition;
    }
    std::uint32_t getScrollPosition() const { return scrollPosition; }
    void setScrollPosition(std::uint32_t value) { scrollPosition = value; }

private:
    std::uint32_t scrollPosition { 0 };
};
