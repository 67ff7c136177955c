#include "gui/windows/CmFileNameFilter.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/UView.h"
#include "gui/windows/UFileSelector.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(CmFileNameFilter, CmObjectFilter, 0)

UTranslationRecord CmFileNameFilter::findFileText { "Find File" };
UTranslationRecord CmFileNameFilter::nameText { "Name" };
UTranslationRecord CmFileNameFilter::caseSensitiveText { "Case Sensitive" };
UTranslationRecord CmFileNameFilter::searchFolderText { "Search Folder" };
UTranslationRecord CmFileNameFilter::allText { "All" };
UTranslationRecord CmFileNameFilter::setSearchFolderText { "Set Search Folder" };

namespace {

constexpr int marginMetric { 0 };
constexpr int rowMetric { 3 };
constexpr int folderDialogMode { 3 };
constexpr std::uint16_t showTitle { 1 };
constexpr std::uint32_t keepLeftFollowRight { 0x500 };
constexpr std::uint32_t keepLeft { 0x100 };

}  // namespace

CmFileNameFilter::CmFileNameFilter(const char* text)
    : nameValue(new UStringValue(text)), caseValue(new UValue), expression(nullptr, true) {
    nameValue->setClient(this, 0);
}

CmFileNameFilter::~CmFileNameFilter() {
    nameValue->setClient(nullptr, 0);
    nameValue->release();
    caseValue->release();
    if (baseFolder) baseFolder->release();
}

const CmText& CmFileNameFilter::getNameText() const {
    return nameValue->getText();
}

void CmFileNameFilter::setNameText(const char* text) {
    nameValue->setText(text);
}

bool CmFileNameFilter::isCaseSensitive() const {
    return caseValue->getValue() != 0;
}

void CmFileNameFilter::setCaseSensitive(bool on) {
    caseValue->setValue(on ? 1 : 0);
}

void CmFileNameFilter::setBaseFolder(FNPath* folder) {
    if (folder == baseFolder) return;
    if (folder) folder->retain();
    if (baseFolder) baseFolder->release();
    baseFolder = folder;
    if (folderLabel) folderLabel->setTitle(describeBaseFolder().getChars());
}

CmText CmFileNameFilter::describeBaseFolder() const {
    if (baseFolder == nullptr) return CmText(getTranslatedString(&allText));
    const CmText full = baseFolder->fullPath();
    return full.isEmpty() ? baseFolder->getNameText() : full;
}

bool CmFileNameFilter::matches(CmObject* object) const {
    auto* path = dynamic_cast<FNPath*>(object);
    return path != nullptr && !path->isShortcut() && expression.match(path->getNameText().getChars());
}

const char* CmFileNameFilter::getName() const {
    return getTranslatedString(&findFileText);
}

void CmFileNameFilter::setSearching(UView*, bool ended) {
    setControlsEnabled(ended);
    if (ended) return;
    const CmText& text = getNameText();
    CmText pattern("*");
    if (!text.isEmpty()) {
        pattern.appendCopy(text);
        pattern.append("*");
    }
    expression.setPattern(pattern.getChars());
    expression.setCaseSensitive(isCaseSensitive());
}

void CmFileNameFilter::setControlsEnabled(bool on) {
    if (nameEdit) nameEdit->setEnabled(on);
    if (caseBox) caseBox->setEnabled(on);
    if (folderButton) folderButton->setEnabled(on);
}

void CmFileNameFilter::loadBaseFolder() {
    FSharedHolder<FNPath> stored(new FNPath(FNPath::folderKind));
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (stored->loadDefaultPath(basePathKey) && !stored->fullPath().isEmpty() && files &&
        files->folderExists(stored.get()))
        setBaseFolder(stored.get());
}

// Name, case switch, then the folder button with the folder beside it; one row each.
UView* CmFileNameFilter::createView() {
    auto* view = new UView(URect(0, 0, viewWidth, viewHeight), nullptr);
    const UScheme* scheme = view->getScheme();
    const int margin = scheme ? scheme->getMetric(marginMetric) : 4;
    const int row = scheme ? scheme->getMetric(rowMetric) : 20;
    const int right = viewWidth - margin;
    int top = margin;
    nameEdit = new UTextEdit(URect(margin, top, right, top + row), editStyle, nameValue, getTranslatedString(&nameText),
                             viewWidth - editTitleRoom);
    nameEdit->setDisplayOption(showTitle);
    nameEdit->setAutosizeFlags(keepLeftFollowRight);
    view->addSubview(nameEdit);
    top += row;
    caseBox = new UCheckBox(URect(margin, top, right, top + row), caseValue, getTranslatedString(&caseSensitiveText));
    view->addSubview(caseBox);
    top += row;
    folderButton = new UTextButton(URect(margin, top, margin + 120, top + row), 0, nullptr,
                                   getTranslatedString(&searchFolderText));
    folderButton->setClient(this, folderButtonTag);
    folderButton->setAutosizeFlags(keepLeft);
    view->addSubview(folderButton);
    const int labelLeft = folderButton->getFrame().right + margin;
    folderLabel = new ULabel(URect(labelLeft, top, right, top + row), nullptr, ULabel::alignLeft, 0);
    folderLabel->setAutosizeFlags(keepLeftFollowRight);
    view->addSubview(folderLabel);
    top += row;
    view->setFrame(URect(0, 0, viewWidth, top + margin), false);
    loadBaseFolder();
    folderLabel->setTitle(describeBaseFolder().getChars());
    return view;
}

void CmFileNameFilter::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && value->getTag() == folderButtonTag && message == UValue::valueChanged) chooseBaseFolder();
}

// Cancelling searches all fixed drives again, remembered as an empty path.
void CmFileNameFilter::chooseBaseFolder() {
    UFileSelector selector(folderDialogMode, getTranslatedString(&setSearchFolderText), baseFolder);
    FNPath* chosen = selector.run() > 0 ? selector.getPath(0) : nullptr;
    if (chosen != nullptr && baseFolder != nullptr && chosen->isEqual(baseFolder)) return;
    setBaseFolder(chosen);
    if (chosen) {
        chosen->storeAsDefaultPath(basePathKey);
    } else {
        FNPath empty(FNPath::folderKind);
        empty.storeAsDefaultPath(basePathKey);
    }
}
