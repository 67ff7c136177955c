#pragma once

// The information line's field that names the display format of the
// editor's time scale; a press on it opens the time ruler's format menu.

#include "audio/editors/sample/PSampleInfoField.h"

class PDomainInfo : public PSampleInfoField {
    TARVEX_CLASS(PDomainInfo)

    PDomainInfo() = default;
    PDomainInfo(const URect& frame, PSampleViewer* viewer) : PSampleInfoField(frame, viewer) { }
    CmObject* clone() const override { return new PDomainInfo(*this); }

    bool makeText(std::string& out) const override;
    bool mouseDown(const UPoint& point) override;
    // No context menu opens over the field.
    int handleMessage(FMessage* message) override;

protected:
    bool canDraw() const override;
};
