#include "gui/views/UPathSelectorView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(UPathSelectorView, UView, 0)

namespace {

constexpr int selectorRowMetric { 3 };
constexpr int selectorMarginMetric { 0 };
constexpr int selectorLabelWidth { 10 };
constexpr std::uint32_t selectorLabelAlignment { 1 };
constexpr std::uint32_t selectorLabelOptions { 1 };
constexpr std::uint16_t selectorFieldStyle { 33 };
constexpr std::uint16_t selectorAlternativeFieldStyle { 49 };
constexpr std::int32_t browseTag { 0 };

}  // namespace

UPathSelectorView::UPathSelectorView() : UPathSelectorView(URect(0, 0, 0, 0), 0, nullptr, nullptr, nullptr) {
}

UPathSelectorView::UPathSelectorView(const URect& frame, int flags, FNPath* initialPath, const char* labelText,
                                     const char* buttonText)
    : UView(frame, nullptr), flags(flags), text(new UStringValue) {
    text->addDependent(this);
    if (initialPath) {
        setPath(initialPath);
    } else {
        auto* fresh = new FNPath((flags & filePath) ? FNPath::fileKind : FNPath::folderKind);
        setPath(fresh);
        fresh->release();
    }
    const UScheme* scheme = getScheme();
    const int row = scheme ? scheme->getMetric(selectorRowMetric) : 0;
    const int margin = scheme ? scheme->getMetric(selectorMarginMetric) : 0;
    URect fieldRect(0, 0, getWidth(), row);
    if (labelText) {
        auto* label =
            new ULabel(URect(0, 0, selectorLabelWidth, row), labelText, selectorLabelAlignment, selectorLabelOptions);
        addSubview(label);
        label->sizeToFitSubviews(0, 0);
        if (flags & labelAbove)
            fieldRect.offset(0, label->getHeight());
        else
            fieldRect.left = label->getFrame().right + margin;
    }
    if (buttonText && scheme) {
        browseButton = scheme->createControl(UScheme::controlPushButton, URect(0, 0, 0, row), 0, nullptr, buttonText);
        if (browseButton) {
            browseButton->sizeToFitSubviews(0, 0);
            const int width = browseButton->getWidth();
            browseButton->setFrame(URect(getWidth() - width, fieldRect.top, getWidth(), fieldRect.bottom), false);
            browseButton->setClient(this, browseTag);
            browseButton->setAutosizeFlags(AutosizeFollowRight);
            addSubview(browseButton);
            fieldRect.right = browseButton->getFrame().left - margin;
        }
    }
    field = new UTextEdit(
        fieldRect, (flags & alternativeFieldStyle) ? selectorAlternativeFieldStyle : selectorFieldStyle, text, nullptr);
    field->setDisplayOption(1);
    field->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(field);
}

UPathSelectorView::~UPathSelectorView() {
    text->removeDependent(this);
    text->release();
    if (path) path->release();
}

void UPathSelectorView::setPath(FNPath* newPath) {
    if (!newPath) return;
    if (newPath != path) {
        newPath->retain();
        if (path) path->release();
        path = newPath;
    }
    refreshText();
}

void UPathSelectorView::refreshText() {
    CmText full;
    path->getFullPath(full);
    refreshing = true;
    text->setText(full.getChars());
    refreshing = false;
    changed(pathChanged);
}

void UPathSelectorView::takeText() {
    path->setFromString(text->getText().getChars());
    changed(pathChanged);
}

void UPathSelectorView::update(CmObject* sender, FChangeMessage message) {
    if (sender == text && message == pathChanged && !refreshing) {
        takeText();
        return;
    }
    if (browseButton && sender == browseButton->getValueObject() && message == pathChanged &&
        browseButton->getValue() != browseButton->getMin()) {
        browseButton->getValueObject()->setNotifyEnabled(false);
        browseButton->setValue(browseButton->getMin());
        browseButton->getValueObject()->setNotifyEnabled(true);
        browse();
        return;
    }
    UView::update(sender, message);
}

// The typed text was announced when it was typed.
void UPathSelectorView::browse() {
    path->setFromString(text->getText().getChars());
    const bool file = flags & filePath;
    UFileSelector selector(file ? UFileSelectorFilter::openOne : UFileSelectorFilter::chooseFolder, nullptr, path);
    if (selector.run() < 1 || !selector.getPath(0)) return;
    FNPath* chosen = selector.getPath(0);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files || !(file ? files->exists(chosen) : files->folderExists(chosen))) return;
    path->assignFrom(chosen);
    refreshText();
}

bool UPathSelectorView::setEnabled(bool on) {
    text->setEnabled(on);
    if (browseButton) browseButton->setEnabled(on);
    return UView::setEnabled(on);
}

bool UPathSelectorView::isEnabled() const {
    return text->isEnabled();
}
