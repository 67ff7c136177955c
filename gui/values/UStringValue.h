#pragma once

// A value whose content is a text.

#include "collect/CmText.h"
#include "gui/values/UValue.h"

class UStringValue : public UValue {
    TARVEX_CLASS(UStringValue)

    UStringValue() = default;
    // A null text is empty.
    explicit UStringValue(const char* initial) : text(initial ? initial : "") { }
    UStringValue(const UStringValue& other) = default;

    CmObject* clone() const override { return new UStringValue(*this); }
    // The text in the archive's text form; reading stores it, tells the
    // client and notifies, whether or not it changed.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Only from another text value, as a user change.
    void assignFrom(UValue* other) override;
    void toString(CmText& out) const override { out = text; }
    void fromString(const char* newText) override { setTextByUser(newText); }

    virtual const CmText& getText() const { return text; }
    // Notifies when the text differs.
    UStringValue* setText(const char* newText);
    void assignText(const char* newText) { setText(newText); }
    // The same, then the client hears of it.
    void setTextByUser(const char* newText);

private:
    CmText text;
};
