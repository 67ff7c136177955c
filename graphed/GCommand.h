#pragma once

// A command the user gives by menu, key or button: its untranslated
// category and name, a translated title and the keys it has by default.
// Executing it submits an action of its category and name.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "gui/application/UKeyCode.h"

#include <cstdint>
#include <vector>

class GCommand : public CmObject {
    TARVEX_CLASS(GCommand)

    GCommand() = default;
    // A null title is the translated name.
    GCommand(const char* category, const char* name, const char* title);
    // The key becomes the first default key; the title is the translated name.
    GCommand(const char* category, const char* name, const UKeyCode& key);
    GCommand(const GCommand&) = delete;
    GCommand& operator=(const GCommand&) = delete;

    CmObject* clone() const override { return nullptr; }
    // A chosen menu item executes (1); the enable query answers 1 or -1.
    int handleMessage(FMessage* message) override;
    // A value the command depends on (a button's) executes it when it turns non-zero.
    void update(CmObject* sender, FChangeMessage message) override;

    // Nothing while a modal window is in front.
    void execute();
    bool canExecute();

    // Appended unless all three bytes are 0.
    void addKey(const UKeyCode& key);
    int getKeyCount() const { return static_cast<int>(defaultKeys.size()); }
    UKeyCode getKeyAt(int index) const;
    const CmText& getCategory() const { return category; }
    const CmText& getName() const { return name; }
    const CmText& getTitle() const { return title; }
    std::int32_t getId() const { return id; }
    bool isNamed(const char* categoryName, const char* commandName) const;

private:
    CmText category;
    CmText name;
    CmText title;
    std::int32_t id { 0 };
    std::vector<UKeyCode> defaultKeys;
};
