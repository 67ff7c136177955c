#include "graphed/GFolderTitleView.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GFolderViewer.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(GFolderTitleView, UView, 0)

namespace {

UTranslationRecord folderTitleViewing { "Viewing: " };
UTranslationRecord folderTitleUp { "Up" };

}  // namespace

GFolderTitleView::GFolderTitleView(const URect& frame, GFolderViewer* viewer) : UView(frame, nullptr) {
    updateClientRect();
    if (viewer) {
        viewer->retain();
        folderViewer.reset(viewer);
        viewer->addDependent(this);
    }
    updateTitle();
    // The button fills the strip's inner height inside its frame, as wide as its title needs,
    // left of the path's text.
    upButton = new UTextButton(URect(0, 0, upButtonWidth, getClientRect().getHeight()), 0, nullptr,
                               getTranslatedString(&folderTitleUp));
    upButton->setClient(this, upTag);
    addSubview(upButton);
}

GFolderTitleView::~GFolderTitleView() {
    if (upButton) upButton->setClient(nullptr, 0);
    if (folderViewer) folderViewer->removeDependent(this);
}

void GFolderTitleView::updateClientRect() {
    setClientRectField(URect(2, 2, getFrame().getWidth() - 1, getFrame().getHeight() - 2));
}

void GFolderTitleView::updateTitle() {
    GTreeEntry* folder = folderViewer ? folderViewer->getShownFolder() : nullptr;
    GTree* tree = folderViewer ? folderViewer->getTree() : nullptr;
    if (!folder || !tree) return;
    CmText path;
    if (!tree->getPathText(folder, path)) return;
    setTitle(path.getChars());
    URect text(getWidth(), getHeight());
    text.left = textLeft;
    invalidateRect(text);
}

CmText GFolderTitleView::getShownText() const {
    return CmText(getTranslatedString(&folderTitleViewing)) + getTitle();
}

void GFolderTitleView::update(CmObject* sender, FChangeMessage message) {
    if (folderViewer && sender == folderViewer.get()) {
        updateTitle();
        return;
    }
    if (upButton && sender == upButton->getValueObject()) {
        if (folderViewer) folderViewer->selectParentFolder();
        return;
    }
    UView::update(sender, message);
}

bool GFolderTitleView::drawContent(const URect&) {
    UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect frame;
    getFrameBounds(frame);
    frame.inset(1);
    scheme->drawElement(&port, frame, frameElement, nullptr);
    return true;
}

bool GFolderTitleView::drawSubviews(const URect& updateRect) {
    if (UScheme* scheme = getScheme()) {
        UDrawPort port(this);
        port.setBrush(scheme->getBrush(backgroundBrush));
        port.fillRect(updateRect);
        port.setFont(scheme->getFont(textFont));
        port.setPenColorIndex(textColor);
        URect text(getWidth(), getHeight());
        text.left += textLeft;
        port.drawTextInRect(getShownText().getChars(), text, 0, 0);
    }
    return UView::drawSubviews(updateRect);
}
