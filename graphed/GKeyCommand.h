#pragma once

// One assignment of a key to a command, named by its untranslated category
// and command name. A letter is kept in lower case, so that the letter
// typed with or without Caps Lock is the same key.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "gui/application/UKeyCode.h"

#include <cstdint>

class GKeyCommand : public FShared {
    TARVEX_CLASS(GKeyCommand)

    GKeyCommand() = default;
    GKeyCommand(const char* category, const char* command, const UKeyCode& key);
    GKeyCommand(const GKeyCommand& other) = default;

    CmObject* clone() const override { return new GKeyCommand(*this); }
    // Written directly, without a class: category and command as archive
    // texts, then character, key code and modifiers as one byte each.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // A key as the key commands keep it (letters in lower case) and as a
    // menu shows it (letters in upper case).
    static UKeyCode storedForm(const UKeyCode& key);
    static UKeyCode shownForm(const UKeyCode& key);
    // Neither a character nor a key code.
    static bool isEmptyKey(const UKeyCode& key) { return key.getCharacter() == 0 && key.getCode() == 0; }

    void setKey(const UKeyCode& newKey);
    const UKeyCode& getKey() const { return key; }
    std::int32_t getPackedCode() const { return packedCode; }
    const CmText& getCategory() const { return category; }
    const CmText& getCommand() const { return command; }
    bool isFor(const char* categoryName, const char* commandName) const;

private:
    UKeyCode key;
    std::int32_t packedCode { 0 };
    CmText category;
    CmText command;
};
