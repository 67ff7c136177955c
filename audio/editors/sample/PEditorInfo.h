#pragma once

// The information line's field for the editor: the selection (frame numbers
// counted from 1, or times), the number of offline edits of the clip and
// the zoom in frames per pixel.

#include "audio/editors/sample/PSampleInfoField.h"

class PEditorInfo : public PSampleInfoField {
    TARVEX_CLASS(PEditorInfo)

    static constexpr const char* noSelectionText { "Selected: -      " };
    static constexpr const char* betweenFormat { "Selected Between: [ %ld - %ld ]      " };
    static constexpr const char* oneFrameFormat { "Selected: 1 Frame [ %ld ]       " };
    static constexpr const char* rangeFormat { "Selected: %ld [ %ld - %ld ]       " };
    static constexpr const char* atTimeFormat { "Selected At: %s      " };
    static constexpr const char* oneFrameAtFormat { "Selected: 1 Frame At: %s  " };
    static constexpr const char* rangeTimeFormat { "Selected: %s [ %s - %s ]   " };

    PEditorInfo() = default;
    PEditorInfo(const URect& frame, PSampleViewer* viewer) : PSampleInfoField(frame, viewer) { }
    CmObject* clone() const override { return new PEditorInfo(*this); }

    bool makeText(std::string& out) const override;
    // The zoom part: "1 / 4.00" below one frame per pixel, else "2.00".
    static std::string zoomText(double framesPerPixel);

private:
    std::string selectionText() const;
};
