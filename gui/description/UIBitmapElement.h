#pragma once

// A bitmap resource of a panel description: the file's name (looked for in
// the description's folder), an optional mask colour, and the bitmap once
// loaded.

#include "gui/description/UIElement.h"
#include "gui/drawing/UColor.h"

class UBitmap;

class UIBitmapElement : public UIElement {
public:
    static constexpr std::uint32_t hasMask = 1;

    explicit UIBitmapElement(const CmLinkedList* attributes);
    ~UIBitmapElement() override;

    bool isValid() const override;
    void writeAttributes(CmText& text) const override;

    // The file-name part of the "path" attribute: what follows the last '/'
    // or '\'. Empty for "." and "..", which name folders, not files.
    static CmText fileNamePart(const char* path);
    // "#RRGGBB" (case-insensitive hexadecimal digits) or a colour name of the
    // named-colour table; anything else gives the default colour.
    static UColor parseColor(const char* text);

    const CmText& getFileName() const { return fileName; }
    const UColor& getMaskColor() const { return maskColor; }
    std::uint32_t getFlags() const { return flags; }
    UBitmap* getBitmap() const { return bitmap; }
    // Takes the bitmap over (released with the element).
    void setBitmap(UBitmap* loaded);

private:
    CmText fileName;
    UColor maskColor;
    std::uint32_t flags { 0 };
    UBitmap* bitmap { nullptr };
};
