#include "media/PMissingFilesPanel.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(PMissingFilesPanel, UModalDialog, 0)

UTranslationRecord PMissingFilesPanel::titleText { "Resolve Missing Files" };
UTranslationRecord PMissingFilesPanel::missingFilesText { "Missing Files:" };
UTranslationRecord PMissingFilesPanel::closeText { "Close" };
UTranslationRecord PMissingFilesPanel::searchText { "Search" };
UTranslationRecord PMissingFilesPanel::folderText { "Folder" };
UTranslationRecord PMissingFilesPanel::locateText { "Locate" };

namespace {

constexpr std::uint32_t stickRightAndBottom { 0xC00 };
constexpr std::uint32_t rowStyle { 0x400 };

}  // namespace

PMissingFilesPanel::PMissingFilesPanel(const URect& frame, PPool* pool)
    : UModalDialog(frame, dialogStyle, getTranslatedString(&titleText)), files(pool) {
    const UScheme* scheme = getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : 4;
    const int buttonHeight = scheme ? scheme->getMetric(buttonHeightMetric) : 20;
    const int buttonWidth = scheme ? scheme->getMetric(buttonWidthMetric) : 70;
    const int row = scheme ? scheme->getMetric(rowMetric) : 20;
    addHelpButton(helpTopic);
    addSubview(new ULabel(URect(margin, margin, getWidth() - margin, margin + row),
                          getTranslatedString(&missingFilesText), ULabel::alignLeft, 0));
    const int listTop = 2 * margin + row;
    const int listBottom = getHeight() - 2 * margin - buttonHeight;
    rows = new UStringList(URect(margin, listTop, getWidth() - margin, listBottom), rowStyle, nullptr);
    rows->setAutosizeFlags(UView::AutosizeMask);
    addSubview(rows);
    addButtons(margin, buttonWidth, buttonHeight);
    setSizeLimits(URect(5 * buttonWidth + 6 * margin, minimumHeight, maximumWidth, maximumHeight));
}

// From the right edge leftwards: Close (the default), Search, Folder, Locate.
void PMissingFilesPanel::addButtons(int margin, int buttonWidth, int buttonHeight) {
    struct Button {
        std::int32_t tag;
        UTranslationRecord* title;
    };
    const Button buttons[] = {
        { closeTag, &closeText }, { searchTag, &searchText }, { folderTag, &folderText }, { locateTag, &locateText }
    };
    const int top = getHeight() - margin - buttonHeight;
    int right = getWidth() - margin;
    for (const Button& item : buttons) {
        auto* button = new UTextButton(URect(right - buttonWidth, top, right, top + buttonHeight), 0, nullptr,
                                       getTranslatedString(item.title));
        button->setClient(this, item.tag);
        button->setAutosizeFlags(stickRightAndBottom);
        addSubview(button);
        if (item.tag == closeTag) setDefaultButton(button);
        right -= buttonWidth + margin;
    }
}

void PMissingFilesPanel::addMissingFile(FNPath* path) {
    files.addMissingFile(path);
    rows->addString(files.rowText(files.getCount() - 1).c_str());
}

void PMissingFilesPanel::showRows() {
    rows->removeAll();
    for (int row = 0; row < files.getCount(); ++row) rows->addString(files.rowText(row).c_str());
}

void PMissingFilesPanel::resolveSelected(std::int32_t buttonTag) {
    const int selected = rows->getSelection();
    const int row = selected >= 0 && selected < files.getCount() ? selected : 0;
    if (files.getCount() == 0) return;
    if (buttonTag == locateTag) files.locate(row);
    if (buttonTag == folderTag) files.searchFolder(row);
    if (buttonTag == searchTag) files.search(row);
    showRows();
    if (files.getCount() == 0) close();
}

void PMissingFilesPanel::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    // The buttons are pressed again later: they do not stay down.
    value->setNotifyEnabled(false);
    value->setValue(value->getMin());
    value->setNotifyEnabled(true);
    switch (tag) {
    case closeTag: close(); break;
    case locateTag:
    case folderTag:
    case searchTag: resolveSelected(tag); break;
    default: break;
    }
}
