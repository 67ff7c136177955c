#pragma once

// The bank or program box of a MIDI track's controls when the track's output
// device knows named sounds: its menu is filled by the instrument each time it
// opens.

#include "gui/controls/UOptionMenu.h"

class MMidiTrackEvent;
class PMidiInstrument;

class PMidiMenuControl : public UOptionMenu {
    TARVEX_CLASS(PMidiMenuControl)

    static constexpr int bankKind { 0 };
    static constexpr int programKind { 1 };
    static constexpr std::uint16_t menuStyle { 0x8041 };
    static constexpr int titleWidth { 87 };
    static constexpr const char* menuTitle { "No Title" };

    PMidiMenuControl() = default;
    // The track event is not retained: the track's controls own this box and hold it.
    PMidiMenuControl(const URect& frame, MMidiTrackEvent* trackEvent, int kind);

    // Without an instrument the press does nothing.
    bool mouseDown(const UPoint& point) override;

    int getKind() const { return kind; }
    // The instrument at the end of the track's output, or null.
    PMidiInstrument* findInstrument() const;

private:
    MMidiTrackEvent* trackEvent { nullptr };
    int kind { bankKind };
};
