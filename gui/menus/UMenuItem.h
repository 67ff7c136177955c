#pragma once

// One entry of a menu: a text, a tag and a target object, an optional icon,
// a keyboard shortcut and a mnemonic letter, or a submenu. Choosing it sends
// the target the menu-chosen message; before its menu opens it asks the
// target with the enable query whether it is enabled.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "gui/application/UKeyCode.h"

#include <cstdint>

class UBitmap;
class UMenu;

class UMenuItem : public FShared {
    TARVEX_CLASS(UMenuItem)

    // The text of a separator.
    static constexpr const char* separatorText { "-" };
    // Longer texts are cut to cutLength characters and end in the ellipsis.
    static constexpr int maxTextLength { 100 };
    static constexpr int cutLength { 96 };
    static constexpr const char* ellipsis { "..." };
    // Item flags.
    static constexpr std::uint8_t enabledFlag { 1 };
    static constexpr std::uint8_t checkedFlag { 2 };
    static constexpr std::uint8_t fixedFlag { 4 };
    // Native command ids: unique in the process, never given back.
    static constexpr int firstCommandId { 10000 };

    UMenuItem();
    UMenuItem(const char* text, std::int32_t tag, CmObject* target, UBitmap* icon, std::int32_t userData);
    // An item that opens the submenu: it takes the submenu's title and owns it.
    explicit UMenuItem(UMenu* subMenu);
    UMenuItem(const UMenuItem&) = delete;
    UMenuItem& operator=(const UMenuItem&) = delete;
    ~UMenuItem() override;

    CmObject* clone() const override { return nullptr; }

    // Sends the menu-chosen message to the target; true.
    bool choose();
    // The target's answer to the enable query; without a target a submenu's
    // update, else false.
    bool queryEnabled();
    const CmText& getText() const { return text; }
    void setText(const char* newText);
    void setEnabled(bool enabled);
    void setChecked(bool checked);
    // Unchecks every item of the menu, then checks this one.
    void checkExclusively();
    void setTarget(CmObject* newTarget) { target = newTarget; }
    CmObject* getTarget() const { return target; }
    std::int32_t getTag() const { return tag; }
    void setTag(std::int32_t newTag) { tag = newTag; }
    std::int32_t getCommandId() const { return commandId; }
    std::int16_t getPosition() const { return position; }
    const UKeyCode& getKey() const { return key; }
    void setKey(const UKeyCode& newKey);
    std::int16_t getMnemonic() const { return mnemonic; }
    void setMnemonic(int letter);
    UMenu* getSubMenu() const { return subMenu; }
    // The previous submenu is deleted.
    void setSubMenu(UMenu* menu);
    UMenu* getMenu() const { return menu; }
    std::int32_t getUserData() const { return userData; }
    void setUserData(std::int32_t value) { userData = value; }
    UBitmap* getIcon() const { return icon; }
    std::uint8_t getItemFlags() const { return itemFlags; }
    bool isEnabled() const { return itemFlags & enabledFlag; }
    bool isChecked() const { return itemFlags & checkedFlag; }
    bool isFixed() const { return itemFlags & fixedFlag; }
    void setFixed(bool fixed);
    bool isSeparator() const { return text == separatorText; }

    // The text a menu shows: the mnemonic marked ('&' before its first
    // occurrence, an ampersand of the text doubled), then a tab and the
    // shortcut's translated text form when there is a shortcut.
    void getDisplayText(CmText& out) const;
    // The text with the mnemonic marked, as menus and bars show titles.
    static void markMnemonic(const CmText& text, int mnemonic, CmText& out);

    // The menu sets these as the item joins it and moves.
    void setMenu(UMenu* newMenu) { menu = newMenu; }
    void setPosition(int index) { position = static_cast<std::int16_t>(index); }
    // The native entry takes the display text and, with a submenu, its handle.
    void updateNativeEntry();

private:
    static CmText limitedText(const char* text);
    std::uint32_t nativeCommand() const;

    UMenu* menu { nullptr };
    UMenu* subMenu { nullptr };
    CmText text;
    UBitmap* icon { nullptr };
    CmObject* target { nullptr };
    std::int32_t commandId { 0 };
    std::int16_t position { 0 };
    std::int32_t tag { 0 };
    std::uint8_t itemFlags { enabledFlag };
    UKeyCode key;
    std::int16_t mnemonic { 0 };
    std::int32_t userData { 0 };
};
