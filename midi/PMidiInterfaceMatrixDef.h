#pragma once

// The data source of a MIDI interface's setup grid: a row per socket (its
// input ports, the computer's MIDI outputs, first; then its output ports),
// showing the direction, the display name and whether it is connected. A
// click on the name opens an in-place edit that renames the port.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"

#include <cstdint>

class PDevice;
class PPort;
struct UTranslationRecord;

class PMidiInterfaceMatrixDef : public UMatrixDef {
    TARVEX_CLASS(PMidiInterfaceMatrixDef)

    static constexpr int directionColumn { 0 };
    static constexpr int nameColumn { 1 };
    static constexpr int activeColumn { 2 };
    static constexpr std::int32_t nameEditTag { 1000 };
    static constexpr int editorFontIndex { 9 };
    static constexpr int editorBackgroundIndex { 23 };
    static constexpr int textInset { 3 };
    static UTranslationRecord outText;
    static UTranslationRecord inText;
    static UTranslationRecord yesText;
    static UTranslationRecord noText;

    PMidiInterfaceMatrixDef() = default;
    // The device is not retained: the setup view lives inside its lifetime.
    explicit PMidiInterfaceMatrixDef(PDevice* device) : device(device) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    // Only the name column opens an edit.
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    // The edit's text renames the port; an empty text gives it its own name back.
    void update(CmObject* sender, FChangeMessage message) override;

    int getRowCount() const;
    // The device's input ports, then its output ports; null outside.
    PPort* portAt(int row) const;
    // The text a cell shows.
    CmText cellText(int columnId, int row) const;
    PPort* getEditedPort() const { return edited; }
    // Ends an open edit with the text (what the edit control's change does).
    void commitEdit(const char* text);

private:
    PDevice* device { nullptr };
    PPort* edited { nullptr };
};
