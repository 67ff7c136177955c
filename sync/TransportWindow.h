#pragma once

// The transport panel: switches, time displays, tempo, signature, sync and
// metronome controls and marker buttons bound to the transport device's
// values, so the panel holds no transport state of its own. Its five
// sections (locators, pre- and post-roll, main transport, master and sync,
// markers) are shown as the user chooses in the parts menu of a right click,
// or one of two compact layouts: the buttons only, or the time display only.

#include "gui/windows/UPanel.h"

#include <cstdint>

class TransportDevice;
class TTimeControl;
class UBitmap;
class UFont;
class UMenu;
class UValue;

class TransportWindow : public UPanel {
    TARVEX_CLASS(TransportWindow)

    static constexpr const char* hookName { "TransportWindow" };
    static constexpr const char* defaultsSection { "TransportWindow" };
    static constexpr const char* visiblePartsKey { "Visible Parts" };
    static constexpr const char* locationKey { "Location" };
    static constexpr const char* title { "Transport" };
    static constexpr std::uint32_t panelStyle { 8402 };
    // A stored layout carries the parts only behind this mark.
    static constexpr std::int32_t layoutMark { 237623486 };

    // The sections, in the order of their bits and of the panel.
    enum Part : int { locators, prePostRoll, mainTransport, masterSync, marker, partCount };
    static constexpr std::int32_t buttonsOnly { 0x400 };
    static constexpr std::int32_t timeDisplayOnly { 0x800 };
    static constexpr std::int32_t showAll { -3073 };

    // The panel's own switches: markers 1 to 12 (tags 5-16), the marker
    // window, return to zero and go to end.
    static constexpr std::int32_t firstMarkerTag { 5 };
    static constexpr std::int32_t lastMarkerTag { 16 };
    static constexpr std::int32_t markerWindowTag { 17 };
    static constexpr std::int32_t returnToZeroTag { 18 };
    static constexpr std::int32_t gotoEndTag { 19 };

    // The parts menu: the sections by index + 1, then the three layouts.
    static constexpr std::int32_t buttonsOnlyItem { 10 };
    static constexpr std::int32_t timeDisplayOnlyItem { 11 };
    static constexpr std::int32_t showAllItem { 12 };

    // Bound to the program's transport device.
    TransportWindow();
    explicit TransportWindow(TransportDevice* device);
    ~TransportWindow() override;

    // The panel's own switches report here.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Input Position" and the locator inputs focus their display.
    int handleMessage(FMessage* message) override;
    // A right click opens the parts menu.
    bool mouseDown(const UPoint& point) override;
    // The geometry, the layout mark and the parts.
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;

    void setPartVisible(int index, bool on);
    bool isPartVisible(int index) const;
    std::int32_t getVisibleParts() const { return visibleParts; }
    // Rebuilds the content when the parts change.
    void setVisibleParts(std::int32_t parts);

    // The parts menu's items, checked and enabled as the panel stands.
    void fillPartsMenu(UMenu& menu) const;
    // What choosing an item of the parts menu does.
    void choosePartsItem(std::int32_t item);
    void popupParts(const UPoint& screenPoint);

    void buildContent();
    TransportDevice* getDevice() const { return device; }
    TTimeControl* getPositionDisplay() const { return positionDisplay; }
    TTimeControl* getLeftLocatorDisplay() const { return leftDisplay; }
    TTimeControl* getRightLocatorDisplay() const { return rightDisplay; }

    // The start-up hook loads the bitmaps and places the first panel; the
    // shut-down hook lets the bitmaps go.
    static bool loadBitmaps();
    static bool releaseBitmaps();
    // Not retained for the caller; null before loading or when missing.
    static UBitmap* getBitmap(int id);

private:
    friend class TransportWindowBuilder;

    void removeContent();
    void storeMarker(int number);
    void locateMarker(int number);
    void runTransportCommand(const char* name);

    TransportDevice* device { nullptr };  // not owned
    std::int32_t visibleParts { showAll };
    TTimeControl* positionDisplay { nullptr };
    TTimeControl* leftDisplay { nullptr };
    TTimeControl* rightDisplay { nullptr };
};
