#include "graphed/GTreeStyle.h"

#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"

bool GTreeStyle::treeHighlightText = false;

namespace {

const UScheme* scheme() {
    return UScheme::getCurrent();
}

}  // namespace

GTreeStyle::GTreeStyle() {
    loadDefaults();
}

GTreeStyle::GTreeStyle(const GTreeStyle& other)
    : focusColor(other.focusColor),
      selectionColor(other.selectionColor),
      boxFillColor(other.boxFillColor),
      targetColor(other.targetColor),
      folderColor(other.folderColor),
      boxFrameColor(other.boxFrameColor),
      extraColor(other.extraColor),
      columnLineColor(other.columnLineColor),
      selectedTextColor(other.selectedTextColor),
      folderIcon(other.folderIcon),
      openFolderIcon(other.openFolderIcon),
      brush(other.brush ? std::make_unique<UBrush>(*other.brush) : nullptr),
      font(other.font ? std::make_unique<UFont>(*other.font) : nullptr) {
}

GTreeStyle::~GTreeStyle() = default;

// With the system colours focus and selection are one highlight colour: the
// focus frame is then drawn in red, so that it shows on a selected entry.
void GTreeStyle::loadDefaults() {
    brush.reset();
    font.reset();
    if (const UScheme* current = scheme()) {
        focusColor = current->getColor(focusSchemeColor);
        if (focusColor.equals(current->getColor(selectionSchemeColor))) focusColor = UColor(UColor::Named::red);
        selectionColor = current->getColor(selectionSchemeColor);
        selectedTextColor = current->getColor(selectedTextSchemeColor);
    }
    boxFillColor = UColor(UColor::Named::white);
    folderColor = UColor(UColor::Named::yellow);
    boxFrameColor = UColor(UColor::Named::gray70);
    extraColor = UColor(UColor::Named::white);
    targetColor = UColor(UColor::Named::gray70);
    folderIcon = nullptr;
    openFolderIcon = nullptr;
}

void GTreeStyle::setBrush(const UBrush& newBrush) {
    brush = std::make_unique<UBrush>(newBrush);
}

const UBrush& GTreeStyle::setBrushColor(int namedIndex) {
    brush = std::make_unique<UBrush>(namedIndex);
    return *brush;
}

const UBrush& GTreeStyle::getBrush() const {
    static const UBrush none;
    if (brush) return *brush;
    const UScheme* current = scheme();
    return current ? current->getBrush(backgroundSchemeBrush) : none;
}

void GTreeStyle::setFont(const UFont& newFont) {
    font = std::make_unique<UFont>(newFont);
}

void GTreeStyle::setFolderIcons(UBitmap* closed, UBitmap* open) {
    folderIcon = closed;
    openFolderIcon = open;
}

const UFont& GTreeStyle::textStyleFont() const {
    static UFont shared;
    static const UFont none;
    const UScheme* current = scheme();
    const UFont& source = font ? *font : current ? current->getFont(textSchemeFont) : none;
    shared = source;
    if (treeHighlightText) shared.setColor(selectedTextColor);
    return shared;
}
