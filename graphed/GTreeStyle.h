#pragma once

// The look the tree viewers draw an informer's tree with: the colours of
// focus, selection, expand boxes, drop target, folders and lines, the
// default folder icons, the background brush and the font, taken from the
// current look-and-feel scheme unless an owner sets its own.

#include "gui/drawing/UColor.h"

#include <memory>

class UBitmap;
class UBrush;
class UFont;

class GTreeStyle {
public:
    // Scheme colours and objects the defaults come from.
    static constexpr int focusSchemeColor { 19 };
    static constexpr int selectionSchemeColor { 25 };
    static constexpr int selectedTextSchemeColor { 26 };
    static constexpr int backgroundSchemeBrush { 23 };
    static constexpr int textSchemeFont { 9 };

    GTreeStyle();
    // Colours and icons copied; brush and font as copies of their own.
    GTreeStyle(const GTreeStyle& other);
    GTreeStyle& operator=(const GTreeStyle&) = delete;
    ~GTreeStyle();

    // Set while the viewers draw the text of a highlighted entry.
    static bool treeHighlightText;

    // The scheme's colours again; the brush and font go. The column line
    // colour keeps what its owner gave it.
    void loadDefaults();
    void setBrush(const UBrush& newBrush);
    // A brush of a named colour.
    const UBrush& setBrushColor(int namedIndex);
    // The style's brush, else the scheme's background brush.
    const UBrush& getBrush() const;
    void setFont(const UFont& newFont);
    bool hasFont() const { return font != nullptr; }
    // Not owned: the icons must outlive the style.
    void setFolderIcons(UBitmap* closed, UBitmap* open);
    // The font to draw an entry's text with now: the style's or the
    // scheme's, in the selected text colour while a highlighted entry is
    // drawn. One font serves every call; use it before the next one.
    const UFont& textStyleFont() const;

    UColor focusColor {};
    UColor selectionColor {};
    UColor boxFillColor {};
    UColor targetColor {};
    UColor folderColor {};
    UColor boxFrameColor {};
    UColor extraColor {};
    UColor columnLineColor {};
    UColor selectedTextColor {};
    UBitmap* folderIcon { nullptr };
    UBitmap* openFolderIcon { nullptr };

private:
    std::unique_ptr<UBrush> brush;
    std::unique_ptr<UFont> font;
};
