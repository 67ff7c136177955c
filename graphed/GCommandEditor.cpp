#include "graphed/GCommandEditor.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GCommandEditorView.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(GCommandEditor, UModalDialog, 0)

UTranslationRecord GCommandEditor::titleText { "Key Commands" };

namespace {

constexpr int commandEditorWidth { 600 };
constexpr int commandEditorHeight { 380 };

}  // namespace

GCommandEditor::GCommandEditor(GCommandManager* table)
    : UModalDialog(URect(0, 0, commandEditorWidth, commandEditorHeight), 0, getTranslatedString(&titleText)) {
    setSizeLimits(URect(minimumWidth, minimumHeight, maximumSide, maximumSide));
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 8;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 22;
    const int buttonWidth = scheme ? scheme->getMetric(buttonWidthMetric) : 80;
    const URect area(m, m, getWidth() - m, getHeight() - 2 * m - buttonHeight);
    auto* frame = new UFrame(area, UFrame::plainStyle, nullptr);
    addSubview(frame);
    editorView = new GCommandEditorView(URect(m, m, area.getWidth() - m, area.getHeight() - m), table);
    frame->addSubview(editorView);
    UPoint okCorner;
    addOkCancelButtons(okTag, cancelTag, &okCorner);
    const int left = okCorner.x - 2 * (buttonWidth + m);
    auto* resetAll = new UTextButton(URect(left, okCorner.y, left + buttonWidth, okCorner.y + buttonHeight), 0, nullptr,
                                     getTranslatedString(&GCommandEditorView::resetAllText));
    resetAll->setClient(this, resetAllTag);
    addSubview(resetAll);
    addHelpButton(helpTopic);
}

void GCommandEditor::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (static_cast<const UValue*>(sender)->getTag()) {
    case okTag:
        if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->saveAll();
        close();
        return;
    case cancelTag: close(); return;
    case resetAllTag:
        if (editorView) editorView->resetAll(true);
        return;
    default: UModalDialog::update(sender, message);
    }
}
