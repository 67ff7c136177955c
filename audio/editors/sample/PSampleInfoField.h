#pragma once

// One field of the sample editor's information line: a plain frame that
// describes the editor's sample viewer in one line of text, drawn in the
// scheme's small font after a 5-pixel indent. The kinds say what the text is.

#include "gui/views/UFrame.h"

#include <cstdint>
#include <string>

class PSampleViewer;

class PSampleInfoField : public UFrame {
    TARVEX_CLASS(PSampleInfoField)

    static constexpr std::int32_t fieldStyle { 0 };
    static constexpr int textIndent { 5 };
    static constexpr int backgroundBrushIndex { 8 };
    static constexpr int textFontIndex { 5 };
    static constexpr int textAlignment { 1 };

    PSampleInfoField() = default;
    // The viewer is not retained: the information line holds it for its fields.
    PSampleInfoField(const URect& frame, PSampleViewer* viewer);

    // False when there is nothing to show: then nothing at all is drawn.
    virtual bool makeText(std::string& out) const;
    bool drawSubviews(const URect& updateRect) override;

    PSampleViewer* getViewer() const { return viewer; }
    // The text of a frame count in the display domain of the viewer's time
    // scale: frame numbers when it counts samples, else the formatted time.
    static std::string frameText(PSampleViewer* viewer, double frames);
    // Whether the viewer's time scale counts sample frames.
    static bool showsFrames(PSampleViewer* viewer);

protected:
    // The fields need a viewer, its clip and its time scale.
    virtual bool canDraw() const;

private:
    PSampleViewer* viewer { nullptr };
};
