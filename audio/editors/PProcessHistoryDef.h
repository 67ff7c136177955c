#pragma once

// The rows of the offline process history window: one per entry of the
// clip's history, oldest first, with its number, process, range and status
// icons; a click selects the entry's range in every open time editor.

#include "gui/grid/UMatrixDef.h"

#include <cstdint>
#include <string>

class PAudioClip;
class PAudioEditData;
class UBitmap;

class PProcessHistoryDef : public UMatrixDef {
public:
    enum Column : int { numberColumn = 0, actionColumn, startColumn, lengthColumn, statusColumn };
    static constexpr int textInset { 3 };
    static constexpr int iconGap { 3 };
    static constexpr const char* selectName { "Select" };
    static constexpr const char* startFrameAttribute { "StartFrame" };
    static constexpr const char* numFramesAttribute { "NumFrames" };
    static constexpr const char* clipAttribute { "Clip" };
    static constexpr const char* editorClassName { "PTimeEditor" };

    // The clip is not retained: the window that owns the grid holds it.
    explicit PProcessHistoryDef(PAudioClip* clip) : clip(clip) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;

    // The text of a cell ("" for the status column and rows without an entry).
    std::string cellText(int columnId, int row) const;
    // The "Select" action for the entry to every open time editor; false without the entry.
    bool sendSelection(int row) const;

    // The two status icons; null until loaded (the window's start-up hook loads them).
    static UBitmap* cannotModifyIcon;
    static UBitmap* cannotRemoveIcon;

private:
    PAudioEditData* entry(int row) const;
    // Frames as the transport shows positions; the sample fallback numbers them from first.
    static std::string framesText(std::int64_t frames, std::int64_t first);
    void drawStatus(UDrawPort* port, const URect& cell, const PAudioEditData* data) const;

    PAudioClip* clip { nullptr };
};
