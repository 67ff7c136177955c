#pragma once

// Left of the controller lane: chooses what the lane shows (velocity, pitch
// bend, aftertouch, poly pressure of a key, program change or a controller of
// the controller menu), shows the value under the mouse in the lane, and opens
// the controller menu setup.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>
#include <memory>

class CmBitSet;
class PControllerSetupSet;
class PMidiControllerView;
class PMidiNoteValue;
class UIntValue;
class UOptionMenu;
class UPolyPressOptionMenu;
class UStringListValue;

class PMidiControllerSelectView : public UView {
    TARVEX_CLASS(PMidiControllerSelectView)

    static constexpr const char* sectionName { "PMidiControllerSelectView" };
    static constexpr const char* setupKey { "Controller Setup" };
    static constexpr const char* modeKey { "Controller View Mode" };
    static constexpr const char* selectedKey { "Controller Selected" };
    static constexpr const char* startUpHookName { "PMidiControllerSelectView" };
    static constexpr int defaultControllers[] { 2, 4, 7, 8, 10, 11, 64 };
    static constexpr std::int32_t kindTag { 100 };
    static constexpr std::int32_t keyTag { 101 };
    static constexpr int rowHeight { 15 };
    static constexpr std::uint16_t kindMenuStyle { 1025 };
    static constexpr std::uint16_t hoverStyle { 1 };
    static constexpr int hoverLimit { 100000 };
    static constexpr int defaultKey { 60 };
    // Fixed entries of the kind menu, before the controllers.
    static constexpr int fixedEntries { 5 };
    static constexpr const char* setupEntry { "Setup..." };
    static constexpr const char* usedMark { " *" };

    PMidiControllerSelectView();
    PMidiControllerSelectView(const URect& frame, PMidiControllerView* lane);
    // Stores the lane's kind and number in the defaults.
    ~PMidiControllerSelectView() override;

    // Writes the defaults section when it is empty.
    static bool startUp();
    // The controller menu set of the defaults, never more than 128 bits.
    static std::unique_ptr<PControllerSetupSet> readMenuSet();

    void update(CmObject* sender, FChangeMessage message) override;

    // What a position of the kind menu chooses, and the position of a kind.
    void chooseEntry(int position);
    int positionOfKind(int kind, int number) const;
    // Runs the setup dialog on the menu set; true when the set changed.
    bool runSetup();

    PMidiNoteValue* getKeyValue() const;
    UStringListValue* getKindValue() const { return kindValue.get(); }
    UPolyPressOptionMenu* getKeyMenu() const { return keyMenu.get(); }
    const PControllerSetupSet& getMenuSet() const { return *menuSet; }
    const CmBitSet& getUsedSet() const { return *usedSet; }
    bool isKeyMenuShown() const;

private:
    void chooseInitialKind();
    void buildMenu();
    void showKeyMenu(bool on);
    int controllerAt(int position) const;

    FSharedHolder<PMidiControllerView> lane;
    std::unique_ptr<PControllerSetupSet> menuSet;
    std::unique_ptr<CmBitSet> usedSet;
    FSharedHolder<UStringListValue> kindValue;
    FSharedHolder<UIntValue> hoverValue;
    FSharedHolder<PMidiNoteValue> keyValue;
    FSharedHolder<UPolyPressOptionMenu> keyMenu;
    // While the menu is rebuilt, its value changes are not choices.
    bool building { false };
};
