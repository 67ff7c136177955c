#pragma once

// The effects window ("DSP-Factory FX-Editor"): one effect unit at a time, a menu
// choosing the unit and a file menu whose items run the device's settings-file commands
// on the unit shown. At most one is open.

#include "graphed/GEditor.h"

#include <cstdint>
#include <vector>

class DS2416Device;
class DS2416FX;
class DS2416FXView;
class DS2416MenuControl;
class UOptionMenu;
class UStringListValue;

class DS2416FXWindow : public GEditor {
    TARVEX_CLASS(DS2416FXWindow)

    static constexpr std::uint32_t windowStyle { 0x1FA };
    static constexpr const char* title { "DSP-Factory FX-Editor" };
    static constexpr std::int32_t unitsTag { 1 };
    static constexpr std::int32_t fileMenuTag { 1005 };
    static constexpr std::uint16_t fileMenuFlags { 0x1800 };

    DS2416FXWindow() = default;
    // The menu's items run the commands of the same place in the table.
    DS2416FXWindow(const URect& frame, DS2416Device* device, const std::vector<DS2416FX*>& units,
                   const std::vector<const char*>& menuTexts, const std::vector<int>& commands);
    ~DS2416FXWindow() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool keyDown(const UKeyCode&) override { return false; }
    void focusGained() override { }
    void frameMoved() override;

    // The open effects window, or null.
    static DS2416FXWindow* getOpen();
    DS2416FXView* getShownView() const { return shownView; }
    UStringListValue* getUnitChoice() const { return unitChoice; }
    DS2416MenuControl* getUnitMenu() const { return unitMenu; }
    UOptionMenu* getFileMenu() const { return fileMenu; }

private:
    void markShownUnit(int index);
    void showUnit(int index);

    DS2416Device* device { nullptr };
    UStringListValue* unitChoice { nullptr };
    DS2416FXView* shownView { nullptr };
    DS2416MenuControl* unitMenu { nullptr };
    UOptionMenu* fileMenu { nullptr };
    std::vector<DS2416FX*> units;
    std::vector<int> commands;
};
