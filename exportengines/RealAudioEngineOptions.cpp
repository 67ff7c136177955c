// The RealAudio engine's panels: the coding panel of the file selector and the "Real
// Audio Options" panel of its options dialog, and the values they send.

#include "exportengines/RealAudioEngine.h"

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/UTextView.h"
#include "gui/views/UView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

UTranslationRecord RealAudioEngine::codingLabel { "Coding:" };
UTranslationRecord RealAudioEngine::infoTitle { "Info" };
UTranslationRecord RealAudioEngine::infoFormat { "%.3f kHz\n%d bits - %s" };
UTranslationRecord RealAudioEngine::extraTitle { "Real Audio Options" };
UTranslationRecord RealAudioEngine::modeTitle { "Mode" };
UTranslationRecord RealAudioEngine::perfectPlayTitle { "Perfect Play" };
UTranslationRecord RealAudioEngine::selectiveRecordingTitle { "Selective Recording" };
UTranslationRecord RealAudioEngine::mobileDownloadTitle { "Mobile Download" };
UTranslationRecord RealAudioEngine::perfectPlayText {
    "-Allows to partially download the file for perfect playback over a low data-rate connection."
};
UTranslationRecord RealAudioEngine::selectiveRecordingText { "-Enables the connected recipient to record the file." };
UTranslationRecord RealAudioEngine::mobileDownloadText { "-Enables the download of the file with a Web-Browser." };
UTranslationRecord RealAudioEngine::noModeText { "No selected mode." };
UTranslationRecord RealAudioEngine::titleLabel { "Title:" };
UTranslationRecord RealAudioEngine::authorLabel { "Author:" };
UTranslationRecord RealAudioEngine::copyrightLabel { "Copyright:" };

namespace {

constexpr int raPopupHeight { 20 };
constexpr int raLabelWidth { 70 };
constexpr int raDescriptionHeight { 60 };
constexpr int raInfoHeight { 56 };
constexpr int raExtraWidth { 420 };
constexpr int raModeWidth { 170 };
constexpr int raModeHeight { 90 };
constexpr int raFieldHeight { 20 };
constexpr int raRowGap { 4 };

}  // namespace

void RealAudioEngine::describeModes(CmText& text, bool perfect, bool selective, bool mobile) {
    std::string modes;
    if (perfect) modes.append(getTranslatedString(&perfectPlayText)).append("\n");
    if (selective) modes.append(getTranslatedString(&selectiveRecordingText)).append("\n");
    if (mobile) modes.append(getTranslatedString(&mobileDownloadText));
    text.assign(modes.empty() ? getTranslatedString(&noModeText) : modes.c_str());
}

UControl* RealAudioEngine::getModeBox(int index) const {
    return index >= 0 && index < 3 ? modeBoxes[index].get() : nullptr;
}

UTextEdit* RealAudioEngine::getTextField(int index) const {
    return index >= 0 && index < 3 ? textFields[index].get() : nullptr;
}

UView* RealAudioEngine::createOptionView(bool withIncludeBox) {
    const int m = schemeMetric(marginMetric);
    auto* panel = new UView(URect(0, 0, panelWidth, 0), nullptr);
    panel->addSubview(createOptionsButton(panelWidth - optionsButtonWidth, 0));
    const int popupRight = panelWidth - optionsButtonWidth - m;
    // The label at the left, the codings' names in the rest of the row.
    auto* popup = new UOptionMenu(URect(0, 0, popupRight, raPopupHeight), UTextDisplay::titleLeft, new UMenu(),
                                  getTranslatedString(&codingLabel), popupRight - raLabelWidth, false);
    popup->retain();
    codingPopup.reset(popup);
    std::vector<std::string> names;
    const int count = listFormats(names);
    auto* menu = new UMenu();
    for (const std::string& name : names) menu->appendItem(name.c_str(), 0, nullptr);
    popup->setMenu(menu);
    popup->setValue(codingIndex >= count ? count - 1 : std::max(0, codingIndex));
    popup->setClient(this, codingTag);
    panel->addSubview(popup);
    int top = raPopupHeight + m;
    auto* description = new UTextView(URect(0, top, panelWidth, top + raDescriptionHeight), "", 0);
    description->retain();
    descriptionText.reset(description);
    panel->addSubview(description);
    top += raDescriptionHeight + m;
    int infoLeft = 0;
    int infoHeight = raInfoHeight;
    if (withIncludeBox) {
        UFrame* include = createIncludeBox(0, top);
        panel->addSubview(include);
        infoLeft = groupWidth() + m;
        infoHeight = std::max(infoHeight, include->getFrame().getHeight());
    }
    auto* info = new UFrame(URect(infoLeft, top, infoLeft + groupWidth(), top + infoHeight), UFrame::etchedStyle,
                            getTranslatedString(&infoTitle));
    // The lines fill the frame's client area, which starts under its title.
    auto* infoLines = new UTextView(URect(m, 0, info->getWidth() - m, info->getHeight()), "", 0);
    infoLines->retain();
    infoText.reset(infoLines);
    info->addSubview(infoLines);
    panel->addSubview(info);
    panel->setFrame(URect(0, 0, panelWidth, top + infoHeight), false);
    refreshTexts();
    return panel;
}

void RealAudioEngine::refreshTexts() {
    if (descriptionText) {
        CmText text;
        describeCoding(text);
        descriptionText->setTitle(text.getChars());
    }
    if (infoText) {
        char line[128] {};
        std::snprintf(line, sizeof line, getTranslatedString(&infoFormat), sampleRate * 0.001, sampleSize * 8,
                      getTranslatedString(channelCount == 1 ? &monoWord : &stereoWord));
        infoText->setTitle(line);
    }
}

UView* RealAudioEngine::createExtraOptionView() {
    const int m = schemeMetric(marginMetric);
    const int h = schemeMetric(rowHeightMetric);
    auto* panel = new UView(URect(0, 0, raExtraWidth, 0), getTranslatedString(&extraTitle));
    auto* mode =
        new UFrame(URect(0, 0, raModeWidth, raModeHeight), UFrame::etchedStyle, getTranslatedString(&modeTitle));
    UTranslationRecord* titles[] { &perfectPlayTitle, &selectiveRecordingTitle, &mobileDownloadTitle };
    const std::int32_t states[] { perfectPlay, selectiveRecording, mobileDownload };
    for (int row = 0; row < 3; ++row) {
        FSharedHolder<UIntValue> value(new UIntValue(0, 1));
        value->setValue(states[row] != 0 ? 1 : 0);
        value->setClient(this, modeTag);
        // The frame's client area starts under its title.
        const int rowTop = 1 + row * (h + 2);
        auto* box =
            new UCheckBox(URect(m, rowTop, raModeWidth - m, rowTop + h), value.get(), getTranslatedString(titles[row]));
        box->retain();
        modeBoxes[row].reset(box);
        mode->addSubview(box);
    }
    panel->addSubview(mode);
    CmText explanation;
    describeModes(explanation, perfectPlay != 0, selectiveRecording != 0, mobileDownload != 0);
    auto* modeLines = new UTextView(URect(raModeWidth + m, 0, raExtraWidth, raModeHeight), explanation.getChars(), 0);
    modeLines->retain();
    modeText.reset(modeLines);
    panel->addSubview(modeLines);
    int top = raModeHeight + m;
    UTranslationRecord* labels[] { &titleLabel, &authorLabel, &copyrightLabel };
    const CmString* texts[] { &title, &author, &copyright };
    for (int row = 0; row < 3; ++row) {
        // The title stands in the label column left of its field; the indent is the field's width.
        auto* field =
            new UTextEdit(URect(0, top, raExtraWidth, top + raFieldHeight), UTextDisplay::titleLeft,
                          texts[row]->getChars(), getTranslatedString(labels[row]), raExtraWidth - raLabelWidth);
        field->retain();
        textFields[row].reset(field);
        panel->addSubview(field);
        top += raFieldHeight + raRowGap;
    }
    panel->setFrame(URect(0, 0, raExtraWidth, top), false);
    return panel;
}

// The dialog's OK: what its fields and boxes hold; the panel is then let go.
void RealAudioEngine::takeDialogValues() {
    if (textFields[0] && textFields[1] && textFields[2]) {
        CmText texts[3];
        for (int i = 0; i < 3; ++i) textFields[i]->getText(texts[i]);
        setTexts(texts[0].getChars(), texts[1].getChars(), texts[2].getChars());
    }
    if (modeBoxes[0] && modeBoxes[1] && modeBoxes[2])
        setModes(modeBoxes[0]->getValue() != 0, modeBoxes[1]->getValue() != 0, modeBoxes[2]->getValue() != 0);
    for (auto& field : textFields) field.reset();
    for (auto& box : modeBoxes) box.reset();
    modeText.reset();
}

void RealAudioEngine::update(CmObject* sender, FChangeMessage message) {
    CoderEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case dialogOkTag: takeDialogValues(); break;
    case optionsTag:
        if (value->getValue() != 0) openOptionsDialog();
        break;
    case codingTag:
        selectFormat(value->getValue());
        refreshTexts();
        break;
    case modeTag:
        if (modeText && modeBoxes[0] && modeBoxes[1] && modeBoxes[2]) {
            CmText explanation;
            describeModes(explanation, modeBoxes[0]->getValue() != 0, modeBoxes[1]->getValue() != 0,
                          modeBoxes[2]->getValue() != 0);
            modeText->setTitle(explanation.getChars());
        }
        break;
    default: break;
    }
}

int RealAudioEngine::handleMessage(FMessage* message) {
    if (message != nullptr && message->isNamed(fileSelectorMessage) && codingPopup) {
        const auto* type = dynamic_cast<CmString*>(message->getObjectAttribute(typeAttribute));
        if (type != nullptr && std::strcmp(type->getChars(), okClickedEvent) == 0) {
            selectFormat(codingPopup->getValue());
            return 1;
        }
    }
    return CoderEngine::handleMessage(message);
}
