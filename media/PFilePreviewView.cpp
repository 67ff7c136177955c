#include "media/PFilePreviewView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextLayout.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UScrollView.h"
#include "gui/views/UTextView.h"
#include "gui/windows/UFileSelector.h"
#include "media/PFilePreview.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstring>

TARVEX_DEFINE_CLASS(PFilePreviewView, UView, 0)

namespace {

UTranslationRecord info { PFilePreviewView::infoTitle };
UTranslationRecord play { PFilePreviewView::playTitle };
UTranslationRecord stop { PFilePreviewView::stopTitle };
UTranslationRecord autoPlay { PFilePreviewView::autoPlayTitle };
UTranslationRecord extractAudio { PFilePreviewView::extractAudioTitle };

constexpr std::uint32_t followAllEdges = UView::AutosizeMask;
constexpr std::uint32_t followRightEdge = UView::AutosizeKeepTop | UView::AutosizeFollowRight;
constexpr std::uint32_t keepBottomLeft = UView::AutosizeKeepLeft | UView::AutosizeFollowBottom;

bool isFolder(FNPath* path) {
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    return path->isFolder() || (files != nullptr && files->folderExists(path));
}

int rowHeightOf(const UView* view) {
    const UScheme* scheme = view->getScheme();
    return scheme != nullptr ? scheme->getMetric(PFilePreviewView::rowHeightMetric) : 20;
}

}  // namespace

PFilePreviewView::PFilePreviewView(PFilePreview* preview) : preview(preview) {
    const int rowHeight = rowHeightOf(this);
    const URect bounds(0, 0, viewWidth, 3 * rowHeight + 10);
    setFrame(bounds, false);
    auto* container = new UView(bounds, nullptr);
    container->setAutosizeFlags(followAllEdges);
    addSubview(container);
    buildControls(container, rowHeight);
}

void PFilePreviewView::buildControls(UView* container, int rowHeight) {
    const int flags = preview->getFlags();
    const URect area = container->getClientRect();
    int contentTop = area.top;
    if (flags & PFilePreview::infoFrame) {
        int bottom = area.bottom - gap;
        if (flags & PFilePreview::extractAudioSwitch) bottom -= rowHeight + gap;
        infoFrame = new UFrame(URect(area.left, area.top, area.right - frameRightRoom, bottom), UFrame::groupStyle,
                               getTranslatedString(&info));
        infoFrame->setAutosizeFlags(followAllEdges);
        container->addSubview(infoFrame);
        contentTop = infoFrame->getFrame().top + infoFrame->getClientRect().top;
    }
    if (flags & PFilePreview::playControls) {
        const int left = area.right - buttonRightOffset;
        const int top = infoFrame != nullptr ? (infoFrame->getFrame().top + contentTop) / 2 - 1 : area.top;
        buttonValue.reset(new UValue());
        buttonValue->setClient(this, playButtonTag);
        playButton = new UTextButton(URect(left, top, left + playButtonWidth, top + rowHeight), 0, buttonValue.get(),
                                     getTranslatedString(&play));
        playButton->setAutosizeFlags(followRightEdge);
        container->addSubview(playButton);
        const int boxTop = top + rowHeight + gap;
        autoPlayBox = new UCheckBox(URect(left, boxTop, left + autoPlayWidth, boxTop + rowHeight),
                                    preview->getValue(PFilePreview::autoPlayIndex), getTranslatedString(&autoPlay));
        // A check box fits itself to its title; this one keeps the width it is given.
        autoPlayBox->setFrame(URect(left, boxTop, left + autoPlayWidth, boxTop + rowHeight), false);
        autoPlayBox->setAutosizeFlags(followRightEdge);
        container->addSubview(autoPlayBox);
        UValue* value = preview->getValue(PFilePreview::playIndex);
        value->retain();
        playValue.reset(value);
        playValue->addDependent(this);
    }
    if (flags & PFilePreview::extractAudioSwitch) {
        extractAudioBox =
            new UCheckBox(URect(area.left, area.bottom - rowHeight, area.left + extractAudioWidth, area.bottom),
                          preview->getValue(PFilePreview::extractAudioIndex), getTranslatedString(&extractAudio));
        extractAudioBox->setFrame(URect(area.left, area.bottom - rowHeight, area.left + extractAudioWidth, area.bottom),
                                  false);
        extractAudioBox->setAutosizeFlags(keepBottomLeft);
        container->addSubview(extractAudioBox);
    }
}

PFilePreviewView::~PFilePreviewView() {
    if (playValue) playValue->removeDependent(this);
    if (buttonValue) buttonValue->setClient(nullptr, playButtonTag);
    // A text view taken out of the frame is this view's to release.
    if (scrollView != nullptr && scrollView->getSuperview() == nullptr) scrollView->release();
    if (plainText != nullptr && plainText->getSuperview() == nullptr) plainText->release();
}

void PFilePreviewView::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == playValue.get()) {
        if (message == UValue::valueChanged && playButton != nullptr)
            playButton->setTitle(getTranslatedString(playValue->getValue() == 1 ? &stop : &play));
        return;
    }
    if (sender != nullptr && sender == buttonValue.get() && buttonValue->getTag() == playButtonTag)
        preview->togglePreview(currentPath.get());
}

int PFilePreviewView::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(UFileSelector::messageName)) return UView::handleMessage(message);
    const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(UFileSelector::typeAttribute));
    if (type == nullptr) return UView::handleMessage(message);
    if (std::strcmp(type->getChars(), UFileSelector::newSelectedPathEvent) == 0) {
        CmObject* selected = message->getObjectAttribute(UFileSelector::selectedPathAttribute);
        selectPath(selected != nullptr && selected->isKindOf("FNPath") ? static_cast<FNPath*>(selected) : nullptr);
    } else if (std::strcmp(type->getChars(), UFileSelector::okClickedEvent) == 0) {
        preview->togglePreview(nullptr);
    }
    return 1;
}

void PFilePreviewView::selectPath(FNPath* path) {
    currentPath.reset();
    std::string text;
    if (path != nullptr && !isFolder(path) && infoFrame != nullptr && preview->getInfoText(path, text)) {
        // A copy: the selector's path lives only while it notifies.
        currentPath.reset(new FNPath(*path));
    } else {
        text.clear();
    }
    showText(text);
    preview->togglePreview(nullptr);
    UValue* autoPlayValue = preview->getValue(PFilePreview::autoPlayIndex);
    if (autoPlayValue != nullptr && autoPlayValue->getValue() != 0 && currentPath)
        preview->togglePreview(currentPath.get());
}

void PFilePreviewView::showText(const std::string& text) {
    shownText = text;
    textScrolled = false;
    if (text.empty() || infoFrame == nullptr) {
        if (plainText != nullptr) plainText->setTitle("");
        if (scrolledText != nullptr) scrolledText->setTitle("");
        return;
    }
    const URect client = infoFrame->getClientRect();
    const UScheme* scheme = getScheme();
    const UFont font = scheme != nullptr ? scheme->getFont(infoFontIndex) : UFont();
    const int height = measureTextHeight(text.c_str(), client.getWidth() - 2 * UTextView::defaultMargin, font, 0);
    textScrolled = height > client.getHeight();
    UTextView* shown = textScrolled ? scrolledTextView() : plainTextView();
    shown->setTitle(text.c_str());
    // The scrolled text is as high as it needs, so the bar reaches all of it.
    if (textScrolled) scrolledText->setFrame(URect(0, 0, client.getWidth(), height), true);
    takeOut(textScrolled ? static_cast<UView*>(plainText) : static_cast<UView*>(scrollView));
    UView* holder = textScrolled ? static_cast<UView*>(scrollView) : static_cast<UView*>(plainText);
    if (holder->getSuperview() == nullptr) infoFrame->addSubview(holder);
}

UTextView* PFilePreviewView::plainTextView() {
    if (plainText == nullptr) {
        plainText = new UTextView(infoFrame->getClientRect(), nullptr, 0);
        plainText->setAutosizeFlags(followAllEdges);
        infoFrame->addSubview(plainText);
    }
    return plainText;
}

UTextView* PFilePreviewView::scrolledTextView() {
    if (scrollView == nullptr) {
        const URect client = infoFrame->getClientRect();
        scrolledText = new UTextView(URect(0, 0, client.getWidth(), client.getHeight()), nullptr, 0);
        scrollView = new UScrollView(client, UScrollView::verticalBarFlag, scrolledText);
        scrollView->setAutosizeFlags(followAllEdges);
        infoFrame->addSubview(scrollView);
    }
    return scrolledText;
}

void PFilePreviewView::takeOut(UView* view) {
    if (view != nullptr && view->getSuperview() == infoFrame) infoFrame->removeSubview(view);
}
