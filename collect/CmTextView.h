#pragma once

// A part of a text addressed in place: pointer into the text, count, owning text.
// Writing through a view overwrites characters and never changes the owner's block size.

#include <iosfwd>

class CmText;

class CmTextView {
public:
    CmTextView(char* chars, int count, CmText* owner) : chars(chars), count(count), owner(owner) { }

    const char* getChars() const { return chars; }
    int getCount() const { return count; }
    CmText* getOwner() const { return owner; }

    // Copies at most count characters of the source over the view and pads with
    // NULs when the source is shorter (the strncpy rule); answers the owner.
    CmText& assign(const char* source, int length = -1);
    CmText& assign(const CmText& source);
    CmText& assign(const CmTextView& source);

    // Compares the view's count of characters under the case switch.
    int compare(const char* other) const;
    int compare(const CmText& other) const;

    void printOn(std::ostream& out) const;

private:
    char* chars { nullptr };
    int count { 0 };
    CmText* owner { nullptr };
};
