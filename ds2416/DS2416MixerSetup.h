#pragma once

// The stored layout of the DS2416 input mixer window: frame, how far its columns are
// scrolled, whether the upper section row is hidden, and each column's strip kinds.

#include "ds2416/DS2416ColumnConfig.h"
#include "ds2416/DS2416WindowSetup.h"

#include <cstdint>

class DS2416MixerSetup : public DS2416WindowSetup {
    TARVEX_CLASS(DS2416MixerSetup)

    DS2416MixerSetup() = default;
    DS2416MixerSetup(const DS2416MixerSetup&) = delete;
    DS2416MixerSetup& operator=(const DS2416MixerSetup&) = delete;

    CmObject* clone() const override { return nullptr; }
    // Frame, scroll position (uint32), column configuration, collapsed (16-bit 0 or 1).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void copyFrom(const DS2416MixerSetup& other);

    std::uint32_t getScrollPosition() const { return scrollPosition; }
    void setScrollPosition(std::uint32_t position) { scrollPosition = position; }
    bool isCollapsed() const { return collapsed; }
    void setCollapsed(bool on) { collapsed = on; }
    DS2416ColumnConfig& getColumnConfig() { return columns; }
    const DS2416ColumnConfig& getColumnConfig() const { return columns; }

private:
    std::uint32_t scrollPosition { 0 };
    bool collapsed { true };
    DS2416ColumnConfig columns;
};
