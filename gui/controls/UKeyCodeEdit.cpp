#include "gui/controls/UKeyCodeEdit.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"

#include <cctype>

TARVEX_DEFINE_CLASS(UKeyCodeEdit, UTextEdit, 0)

UKeyCodeEdit::UKeyCodeEdit(const URect& frame, std::uint16_t displayFlags, const char* text, const char* title,
                           int indent)
    : UTextEdit(frame, displayFlags | keyCodeMarker, text, title, indent) {
}

bool UKeyCodeEdit::passesThrough(const UKeyCode& key) {
    const std::uint8_t others = key.getModifiers() & ~UKeyCode::shiftModifier;
    switch (key.getCode()) {
    case UKeyCode::codeEscape:
    case UKeyCode::codePageUp:
    case UKeyCode::codePageDown:
    case UKeyCode::codeF1:
    case UKeyCode::codeShift:
    case UKeyCode::codeControl:
    case UKeyCode::codeAlt: return true;
    case UKeyCode::codeTab:
    case UKeyCode::codeLeft:
    case UKeyCode::codeUp:
    case UKeyCode::codeRight:
    case UKeyCode::codeDown: return others == 0;
    default: return false;
    }
}

bool UKeyCodeEdit::keyDown(const UKeyCode& key) {
    if (!isEditing()) return false;
    if (passesThrough(key)) return UTextEdit::keyDown(key);
    const char character = static_cast<char>(std::toupper(static_cast<unsigned char>(key.getCharacter())));
    keyCode = UKeyCode(character, key.getCode(), key.getModifiers());
    CmText name;
    keyCode.toText(name, true);
    setText(name.getChars());
    changed(UValue::valueChanged);
    return true;
}
