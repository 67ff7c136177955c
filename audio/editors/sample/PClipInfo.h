#pragma once

// The information line's field for the clip: its sample rate, sample width
// and length, the length in the time scale's display format.

#include "audio/editors/sample/PSampleInfoField.h"

class PClipInfo : public PSampleInfoField {
    TARVEX_CLASS(PClipInfo)

    static constexpr const char* formatText { "%.3f kHz - %d bits - " };

    PClipInfo() = default;
    PClipInfo(const URect& frame, PSampleViewer* viewer) : PSampleInfoField(frame, viewer) { }
    CmObject* clone() const override { return new PClipInfo(*this); }

    bool makeText(std::string& out) const override;
};
