#pragma once

// One effect unit in the effects window: its type menu, the load-default button and as
// many parameter rows as the unit's type uses. A type change re-lays the rows and names
// them after the type's parameters; the rows a type does not use are kept, hidden.

#include "gui/geometry/URect.h"
#include "gui/views/UView.h"

class DS2416Device;
class DS2416FX;
class DS2416FXParamView;
class DS2416MenuControl;
class UValue;

class DS2416FXView : public UView {
    TARVEX_CLASS(DS2416FXView)

    static constexpr const char* hookName { "DS2416FXView" };
    static constexpr int parameterRows { 14 };
    // The effects window's bitmaps.
    static constexpr int backgroundPattern { 23080 };
    static constexpr int paramBitmap { 23081 };
    static constexpr int menuBitmap { 23082 };
    static constexpr int sliderHandleBitmap { 23083 };
    static constexpr int loadDefaultButton { 23036 };
    // Not among the resources: the image behind the window's file menu stays empty.
    static constexpr int fileMenuImage { 23065 };
    static constexpr std::uint16_t loadDefaultStyle { 0x300 };

    // The window and the view load the bitmaps on first use; the shut-down hook releases them.
    static bool loadEffectBitmaps();
    static bool releaseEffectBitmaps();
    // (0, 0, 490, 268), and the parameter row bitmap's size (empty when it failed to load).
    static URect getViewFrame();
    static URect getParamFrame();

    DS2416FXView() = default;
    DS2416FXView(DS2416Device* device, DS2416FX* unit);
    ~DS2416FXView() override;

    // A change of the unit's type re-lays the parameter rows.
    void update(CmObject* sender, FChangeMessage message) override;

    DS2416FX* getUnit() const { return unit; }
    DS2416Device* getDevice() const { return device; }
    DS2416MenuControl* getTypeMenu() const { return typeMenu; }
    DS2416FXParamView* getParamView(int index) const;
    // The rows in the view now: the first as many as the type uses.
    int getShownParamCount() const;

private:
    void layoutParams();
    bool isShown(const DS2416FXParamView* view) const;

    DS2416FX* unit { nullptr };
    DS2416Device* device { nullptr };
    UValue* typeValue { nullptr };
    DS2416MenuControl* typeMenu { nullptr };
    DS2416FXParamView* params[parameterRows] {};
};
