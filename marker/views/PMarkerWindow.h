#pragma once

// The marker window: the list of a project's markers (the marker track's
// events, locators included) with Add, Remove and Move at the transport
// position, in-place edits of ID, position and description, a click that
// locates the transport, and the row of the marker at or before the play
// position marked. One per marker device; made by class name from the
// device (PMarkerDevice::openWindow), and it closes when the device goes.

#include "gui/windows/UDocWindow.h"

#include <cstdint>

class PMarkerDevice;
class PMarkerListDef;
class PTimeScale;
class TTime;
class UColumnList;
class UMatrixView;
class UTextButton;

class PMarkerWindow : public UDocWindow {
    TARVEX_CLASS(PMarkerWindow)

    static constexpr int frameLeft { 600 };
    static constexpr int frameTop { 400 };
    static constexpr int frameRight { 875 };
    static constexpr int frameBottom { 605 };
    // Framed, resizable, with a size grip, its size and location remembered.
    static constexpr std::uint32_t windowStyle { 0x30FF };
    static constexpr const char* helpTopicName { "marker/window" };
    static constexpr const char* startUpHookName { "PMarkerWindow" };
    // The defaults store's section and its keys ("Location" and "Size" are written for
    // others; the window framework remembers the window's own geometry).
    static constexpr const char* settingsSection { "MarkerPanel" };
    static constexpr const char* columnsKey { "Columns" };
    static constexpr int storedLeft { 600 };
    static constexpr int storedTop { 400 };
    static constexpr int storedWidth { 275 };
    static constexpr int storedHeight { 205 };
    // Buttons' value tags.
    static constexpr std::int32_t addTag { 1000 };
    static constexpr std::int32_t removeTag { 1001 };
    static constexpr std::int32_t moveTag { 1002 };
    // Scheme metrics: margin, button height and width, size grip, row height.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int sizeGripMetric { 6 };
    static constexpr int rowHeightMetric { 7 };
    static constexpr int buttonFontIndex { 1 };
    // A column header, a vertical scroll bar, rows listed and typed ahead.
    static constexpr std::uint32_t listStyle { 0x2021A };
    static constexpr std::uint16_t columnOptions { 3 };
    static constexpr int indicatorBitmapId { 19500 };
    static constexpr const char* insertTitle { "Insert Marker" };
    static constexpr const char* removeTitle { "Remove Marker" };
    static constexpr const char* moveTitle { "Move Marker" };
    static constexpr const char* locateMessage { "Locate" };
    static constexpr const char* timeAttribute { "Time" };

    // Made by name: an empty window that only builds real ones (openWindowMessage).
    PMarkerWindow() = default;
    // The time scale, when given, sets the position column's display format.
    PMarkerWindow(PMarkerDevice* device, PTimeScale* timeScale);
    ~PMarkerWindow() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // Stops following the device before the window goes.
    void destroy() override;

    // A new marker at the transport position, its description opened for editing.
    void addMarker();
    // The row of the marker at the time, else of the last one before it; 0 before all,
    // -1 without rows.
    int getRowAtTime(const TTime& time) const;

    PMarkerDevice* getDevice() const { return device; }
    PTimeScale* getTimeScale() const { return timeScale; }
    UMatrixView* getList() const { return list; }
    PMarkerListDef* getListDef() const;
    UTextButton* getRemoveButton() const { return removeButton; }

    // The start-up hook: the defaults' missing entries, and the indicator bitmap.
    static bool startUp();
    static bool shutDown();
    // The default columns: indicator, "ID", "Position", "Description".
    static UColumnList* makeDefaultColumns();

private:
    static int buildFromMessage(FMessage* message);
    void addButtons();
    void buildList();
    int eventCount() const;
    void closeEditControl();
    void deviceChanged(FChangeMessage message);
    void selectionChanged();
    void removeSelected();
    void moveSelected();
    int locate(const TTime& time);
    int handleAction(FMessage* message);

    PMarkerDevice* device { nullptr };  // not retained: the window closes when it goes
    PTimeScale* timeScale { nullptr };  // retained
    UMatrixView* list { nullptr };
    UTextButton* removeButton { nullptr };
};
