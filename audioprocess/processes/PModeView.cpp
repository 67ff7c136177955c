#include "audioprocess/processes/PModeView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/values/UStringListValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(PModeView, UView, 0)
TARVEX_DEFINE_CLASS(PPhaseView, PModeView, 0)
TARVEX_DEFINE_CLASS(PStereoView, PModeView, 0)

namespace {

UTranslationRecord modePhaseTitle { "Phase" };
UTranslationRecord modePhaseMenu { "Phase Reverse on" };
UTranslationRecord modePhaseItems[] { { "All Channels" }, { "Left Channel" }, { "Right Channel" } };
UTranslationRecord modeStereoTitle { "Stereo Flip" };
UTranslationRecord modeStereoMenu { "Mode" };
UTranslationRecord modeStereoItems[] {
    { "Flip Left-Right" }, { "Left to Stereo" }, { "Right to Stereo" }, { "Merge" }, { "Subtract" }
};
constexpr int modeSpacing { 8 };
constexpr int modeRowHeight { 18 };
constexpr int modePhaseLabel { 100 };
constexpr int modeStereoLabel { 150 };
constexpr int modeStereoWidth { 220 };
constexpr int modeStereoHeight { 30 };
constexpr std::uint32_t modePhaseFlags { 1029 };
constexpr std::uint32_t modeStereoFlags { 1025 };

}  // namespace

PModeView::PModeView(const URect& frame, const char* title, std::atomic<std::int32_t>* mode)
    : UView(frame, title), mode(mode) {
}

PModeView::~PModeView() {
    if (choice) choice->setClient(nullptr, menuTag);
}

UView* PModeView::addMenu(const URect& frame, std::uint32_t flags, const char* title, int labelWidth,
                          const char* const* items) {
    choice.reset(new UStringListValue(items));
    choice->setValue(mode->load());
    choice->setClient(this, menuTag);
    auto* menu = new UOptionMenu(frame, flags, choice.get(), title, labelWidth);
    addSubview(menu);
    return menu;
}

void PModeView::update(CmObject* sender, FChangeMessage message) {
    if (mode && sender == choice.get() && message == UValue::valueChanged) {
        mode->store(choice->getValue());
        return;
    }
    UView::update(sender, message);
}

int PModeView::handleMessage(FMessage* message) {
    if (mode && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        mode->store(choice->getValue());
        return 1;
    }
    return UView::handleMessage(message);
}

PModeView* PModeView::phaseView(std::atomic<std::int32_t>* mode) {
    return new PPhaseView(mode);
}

PModeView* PModeView::stereoView(std::atomic<std::int32_t>* mode) {
    return new PStereoView(mode);
}

PPhaseView::PPhaseView(std::atomic<std::int32_t>* mode)
    : PModeView(URect(0, 0, 0, 0), getTranslatedString(&modePhaseTitle), mode) {
    const char* items[4] { nullptr };
    for (int i = 0; i < 3; ++i) items[i] = getTranslatedString(&modePhaseItems[i]);
    const int right = modeSpacing + modePhaseLabel + 30;
    const int bottom = modeSpacing + modeRowHeight;
    // The menu widens itself to its longest choice; the view holds it whole.
    const UView* menu = addMenu(URect(modeSpacing, modeSpacing, right, bottom), modePhaseFlags,
                                getTranslatedString(&modePhaseMenu), modePhaseLabel, items);
    setFrame(URect(0, 0, std::max(right, menu->getFrame().right) + modeSpacing, bottom + modeSpacing), false);
}

PStereoView::PStereoView(std::atomic<std::int32_t>* mode)
    : PModeView(URect(0, 0, modeStereoWidth, modeStereoHeight), getTranslatedString(&modeStereoTitle), mode) {
    const char* items[6] { nullptr };
    for (int i = 0; i < 5; ++i) items[i] = getTranslatedString(&modeStereoItems[i]);
    const UView* menu = addMenu(URect(0, modeSpacing, modeStereoWidth, modeSpacing + modeRowHeight), modeStereoFlags,
                                getTranslatedString(&modeStereoMenu), modeStereoLabel, items);
    if (menu->getFrame().right > modeStereoWidth)
        setFrame(URect(0, 0, menu->getFrame().right, modeStereoHeight), false);
}
