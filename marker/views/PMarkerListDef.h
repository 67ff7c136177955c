#pragma once

// The rows of the marker window: one per event of the marker track, in the
// track's order, with the indicator, ID, position and description columns.
// A click on the indicator locates the transport to the marker; a click on
// the other cells edits them in place, and the edit's value commits the
// change as an undoable command.

#include "gui/grid/UMatrixDef.h"

#include <cstdint>

class MMarkerEvent;
class PMarkerDevice;
class PTimeScale;
class TTimeDomain;
class UBitmap;

class PMarkerListDef : public UMatrixDef {
public:
    // Column ids: their positions when the default columns are made.
    static constexpr int indicatorColumn { 0 };
    static constexpr int idColumn { 1 };
    static constexpr int positionColumn { 2 };
    static constexpr int descriptionColumn { 3 };
    // The in-place edits' value tags.
    static constexpr std::int32_t idTag { 1001 };
    static constexpr std::int32_t positionTag { 1002 };
    static constexpr std::int32_t descriptionTag { 1003 };
    static constexpr int minimumId { 1 };
    static constexpr int maximumId { 10000 };
    // Texts start this far into their cell; the indicator one pixel in.
    static constexpr int textInset { 3 };
    static constexpr int indicatorInset { 1 };
    static constexpr int textAlignment { 1 };
    static constexpr int bitmapMode { 3 };
    // Scheme resources of an edit: its font and its background.
    static constexpr int editorFontIndex { 9 };
    static constexpr int editorBackgroundIndex { 23 };
    static constexpr const char* setIdTitle { "Set ID" };
    static constexpr const char* renameTitle { "Rename Marker" };

    // The time scale (may be null) gives the position column its display format;
    // neither it nor the device is retained: the window holds them.
    PMarkerListDef(PMarkerDevice* device, PTimeScale* timeScale);

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    const char* getRowText(int row) override;
    // An edit's value commits its change to the marker of the clicked row.
    void update(CmObject* sender, FChangeMessage message) override;

    // The marker of a row; null past the track's end.
    MMarkerEvent* markerAt(int row) const;
    int getCurrentRow() const { return currentRow; }
    void setCurrentRow(int row) { currentRow = row; }
    int getClickedRow() const { return clickedRow; }
    void forgetDevice() { device = nullptr; }
    // While an edit's value commits its change.
    bool isCommitting() const { return committing; }
    // Closes the open edit without committing what it holds: the marker it showed may
    // have changed meanwhile.
    void dropEdit();

    // The text a row shows in the ID column: the locators' first letters of "Left" and
    // "Right", any other marker its number.
    static void idText(const MMarkerEvent* marker, char* out, int size);
    // The indicator the current row shows (loaded at start-up); null when none is loaded.
    static UBitmap* indicator;

private:
    // The marker's start as the position column shows it.
    void positionText(const MMarkerEvent* marker, char* out, int size) const;
    const TTimeDomain& trackDomain() const;
    void locateTo(const MMarkerEvent* marker);
    void openEdit(int columnId, const MMarkerEvent* marker, const URect& cell);
    void commit(MMarkerEvent* marker, CmObject* value, std::int32_t tag);

    bool committing { false };
    bool dropping { false };
    int currentRow { -1 };
    int clickedRow { -1 };
    PMarkerDevice* device { nullptr };
    PTimeScale* timeScale { nullptr };
};
