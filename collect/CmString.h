#pragma once

// A shared, reference-counted text object: lets texts live in containers and
// be compared and hashed by content.

#include "collect/CmText.h"
#include "collect/FShared.h"

class CmString : public FShared {
    TARVEX_CLASS(CmString)

    CmString() = default;
    CmString(const char* chars, int length = -1) : text(chars, length) { }  // NOLINT(google-explicit-constructor)
    CmString(const CmText& source, int length) : text(source, length) { }
    explicit CmString(const CmTextView& view) : text(view) { }
    CmString(char character, int count) : text(CmText::filled(character, count)) { }
    CmString(const CmString& other) : FShared(other), text(other.text) { }

    const CmText& getText() const { return text; }
    CmText& getText() { return text; }
    const char* getChars() const { return text.getChars(); }
    // The record's user-interface text in the user's language.
    void assignTranslation(UTranslationRecord* record) { text.assignTranslation(record); }

    CmObject* clone() const override;
    bool isEqual(const CmObject* other) const override;
    int compare(const CmObject* other) const override;
    int hash(int modulus) const override;
    void printOn(std::ostream& out) const override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    CmText text;
};
