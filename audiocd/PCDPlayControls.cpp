#include "audiocd/PCDPlayControls.h"

#include "audiocd/PCDPlayBar.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UModalDialog.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PCDPlayControls, UView, 0)

namespace {

// The arrow buttons' faces.
constexpr const char* playToFace { ">|" };
constexpr const char* playFromFace { "|<" };
constexpr int fallbackButtonHeight { 20 };
constexpr int fallbackSpacing { 6 };
constexpr int playButtonWidth { 60 };

}  // namespace

PCDPlayControls::PCDPlayControls() = default;

PCDPlayControls::PCDPlayControls(const URect& frame, CmObject* dialog) : UView(frame, nullptr) {
    const UScheme* scheme = UScheme::getCurrent();
    const int h = scheme ? scheme->getMetric(UModalDialog::buttonHeightMetric) : fallbackButtonHeight;
    const int gap = scheme ? scheme->getMetric(UModalDialog::marginMetric) : fallbackSpacing;
    const int width = getWidth();
    const int barTop = getHeight() - h;
    bar = new PCDPlayBar(URect(0, barTop, width, getHeight()), dialog);
    addSubview(bar);

    const int rowBottom = barTop - gap;
    const int rowTop = rowBottom - h;
    int right = width;
    playToButton = new UTextButton(URect(right - h, rowTop, right, rowBottom), 0, nullptr, playToFace);
    playToButton->setClient(this, playToTag);
    addSubview(playToButton);
    right -= h + gap;
    playFromButton = new UTextButton(URect(right - h, rowTop, right, rowBottom), 0, nullptr, playFromFace);
    playFromButton->setClient(this, playFromTag);
    addSubview(playFromButton);
    right -= h + gap;
    playButton = new UTextButton(URect(right - playButtonWidth, rowTop, right, rowBottom), 0, nullptr, playTitle);
    addSubview(playButton);

    addSubview(new ULabel(URect(0, rowTop, trackLabelWidth, rowBottom), trackLabel, ULabel::alignLeft, 0));
    trackNumber = new UStringValue("");
    auto* number = new UTextDisplay(URect(trackLabelWidth, rowTop, trackLabelWidth + trackNumberWidth, rowBottom), 0,
                                    trackNumber, nullptr);
    if (scheme) number->setFont(scheme->getFont(trackNumberFont));
    addSubview(number);
    trackNumber->release();
}

PCDPlayControls::~PCDPlayControls() = default;

void PCDPlayControls::setPosition(float p) {
    bar->setPosition(p);
}

void PCDPlayControls::setTrackNumber(int number) {
    char text[16] = "";
    if (number >= 0) std::snprintf(text, sizeof text, "%02d", number);
    trackNumber->setText(text);
}

const char* PCDPlayControls::getTrackNumberText() const {
    return trackNumber->getText().getChars();
}

void PCDPlayControls::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UView::update(sender, message);
        return;
    }
    const auto* value = static_cast<UValue*>(sender);
    const std::int32_t tag = value->getTag();
    if ((tag != playToTag && tag != playFromTag) || value->getValue() == 0) return;
    CmObject* owner = bar->getOwner();
    if (!owner) return;
    FMessage restart(PCDPlayBar::restartMessage);
    const bool from = tag == playFromTag;
    restart.addFloatAttribute(PCDPlayBar::positionAttribute, from ? bar->getFrom() : bar->getTo());
    restart.addIntAttribute(from ? PCDPlayBar::playFromAttribute : PCDPlayBar::playToAttribute, 1);
    owner->handleMessage(&restart);
}
