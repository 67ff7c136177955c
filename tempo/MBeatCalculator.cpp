#include "tempo/MBeatCalculator.h"

#include "collect/FClass.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "tempo/TapTempoModalDialog.h"
#include "timeedit/MTimeEditor.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

TARVEX_DEFINE_CLASS(MBeatCalculator, UPanel, 0)

UTranslationRecord MBeatCalculator::titleText { "Beat Calculator" };
UTranslationRecord MBeatCalculator::invalidSelectionText {
    "The selection is not valid. Do you want to insert at the tempo track start?"
};
UTranslationRecord MBeatCalculator::insertText { "Insert" };
UTranslationRecord MBeatCalculator::cancelText { "Cancel" };

namespace {

UTranslationRecord beatsLabel { "Beats" };
UTranslationRecord tapLabel { "Tap Tempo..." };
UTranslationRecord refreshLabel { "Refresh" };
UTranslationRecord insertLabel { "Insert into Tempo Track" };
UTranslationRecord atStartLabel { "At Tempo Track Start" };
UTranslationRecord atSelectionLabel { "At Selection Start" };

// The dialog scheme's metrics.
constexpr int beatMarginMetric { 0 };
constexpr int beatButtonHeightMetric { 1 };
constexpr int beatRowHeight { 21 };
constexpr int beatLabelWidth { 110 };
constexpr const char* beatTempoUnit { "BPM" };
constexpr FChangeMessage beatTempoTrackChanged { 1 };
constexpr double beatSecondsPerMinute { 60.0 };

MTimeEditor* frontTimeEditor() {
    const UDesktop* desktop = UDesktop::get();
    return desktop ? dynamic_cast<MTimeEditor*>(desktop->getFrontDocumentWindow()) : nullptr;
}

}  // namespace

MBeatCalculator::MBeatCalculator(MTimeEditor* target)
    : UPanel(URect(0, 0, panelWidth, panelHeight), panelStyle, getTranslatedString(&titleText)),
      target(target ? target : frontTimeEditor()) {
    build();
    computeFromSelection();
}

MBeatCalculator::~MBeatCalculator() = default;

UTextButton* MBeatCalculator::addButton(const URect& frame, const char* title, std::int32_t tag) {
    auto* button = new UTextButton(frame, 0, nullptr, title);
    button->setClient(this, tag);
    addSubview(button);
    return button;
}

void MBeatCalculator::build() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(beatMarginMetric) : 8;
    const int h = std::max(scheme ? scheme->getMetric(beatButtonHeightMetric) : 23, beatRowHeight);
    const int width = panelWidth;
    const int half = (width - 3 * m) / 2;
    int top = m;
    beats = new UIntValue(fewestBeats, mostBeats);
    beats->setValue(initialBeats);
    auto* beatsBox =
        new UValueBox(URect(m, top, m + half, top + h), 0, beats, getTranslatedString(&beatsLabel), beatLabelWidth / 2);
    beatsBox->setClient(this, beatsTag);
    beats->release();
    addSubview(beatsBox);
    tempo = new UFloatValue(lowestTempo, highestTempo);
    tempo->setDecimals(2);
    tempo->setFloat(initialTempo);
    addSubview(new UTextDisplay(URect(2 * m + half, top, width - m, top + h), 0, tempo, beatTempoUnit));
    tempo->release();
    top += h + m;
    tapButton = addButton(URect(m, top, m + half, top + h), getTranslatedString(&tapLabel), tapTag);
    refreshButton =
        addButton(URect(2 * m + half, top, width - m, top + h), getTranslatedString(&refreshLabel), refreshTag);
    top += h + m;
    auto* label =
        new UTextDisplay(URect(m, top, width - m, top + beatRowHeight), 0, nullptr, getTranslatedString(&insertLabel));
    if (scheme) {
        label->setFont(scheme->getFont(1));
    }
    addSubview(label);
    top += beatRowHeight;
    atStartButton = addButton(URect(m, top, m + half, top + h), getTranslatedString(&atStartLabel), atStartTag);
    atSelectionButton =
        addButton(URect(2 * m + half, top, width - m, top + h), getTranslatedString(&atSelectionLabel), atSelectionTag);
    sizeToFitSubviews(m, m);
    center();
}

UValue* MBeatCalculator::getButtonValue(std::int32_t tag) const {
    const UTextButton* buttons[] { tapButton, refreshButton, atStartButton, atSelectionButton };
    for (const UTextButton* button : buttons)
        if (button && button->getValueObject() && button->getValueObject()->getTag() == tag)
            return button->getValueObject();
    return nullptr;
}

bool MBeatCalculator::hasTarget() const {
    const UDesktop* desktop = UDesktop::get();
    return target && desktop && desktop->getDocumentPlane()->holds(target);
}

void MBeatCalculator::retarget() {
    target = frontTimeEditor();
}

void MBeatCalculator::setControlsEnabled(bool on) {
    if (tempo) tempo->setEnabled(on);
    for (std::int32_t tag : { atStartTag, atSelectionTag })
        if (UValue* value = getButtonValue(tag)) value->setEnabled(on);
}

bool MBeatCalculator::computeFromSelection() {
    TTime start;
    TTime end;
    const bool found = target && target->getSelectionTimeRange(start, end);
    if (found) {
        const double duration =
            end.getValueIn(TTimeDomain::secondsDomain) - start.getValueIn(TTimeDomain::secondsDomain);
        const double bpm = duration > 0.0 ? beatSecondsPerMinute * beats->getValue() / duration : 0.0;
        if (bpm >= lowestTempo && bpm <= highestTempo) {
            tempo->setFloat(static_cast<float>(bpm));
            setControlsEnabled(true);
            return true;
        }
    }
    setControlsEnabled(false);
    return false;
}

void MBeatCalculator::tapTempo() {
    retarget();
    setControlsEnabled(true);
    auto* dialog = new TapTempoModalDialog(tempo->getFloat());
    dialog->run();
    tempo->setFloat(dialog->getTempo());
    dialog->release();
}

void MBeatCalculator::insertTempo(bool atSelection) {
    if (!hasTarget()) {
        setControlsEnabled(false);
        return;
    }
    MRoot* root = target->getModelRoot();
    TTempoTrack* track = root ? root->getTempoTrack() : nullptr;
    if (track == nullptr) return;
    const float bpm = tempo->getFloat();
    // The timer thread converts times through the track meanwhile: every
    // write holds its lock.
    if (track->isFixedMode()) {
        TTempoTrackAccessor writer(track, TTempoTrackAccessor::writeMode);
        track->setFixedTempo(bpm);
        return;
    }
    double seconds = 0.0;
    if (atSelection) {
        TTime start;
        TTime end;
        if (target->getSelectionTimeRange(start, end)) {
            seconds = start.getValueIn(TTimeDomain::secondsDomain);
        } else if (UAlert::show(getTranslatedString(&invalidSelectionText), getTranslatedString(&insertText),
                                getTranslatedString(&cancelText)) != 1) {
            return;
        }
    }
    bool inserted = false;
    {
        TTempoTrackAccessor writer(track, TTempoTrackAccessor::writeMode);
        inserted = track->insertTempoAtTime(bpm, TTime(TTimeDomain::secondsDomain, seconds));
    }
    // The tempo node rebuilds its events from the notification.
    if (inserted) track->deferChanged(beatTempoTrackChanged);
}

void MBeatCalculator::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || !sender->isKindOf("UValue")) {
        UPanel::update(sender, message);
        return;
    }
    auto* value = static_cast<UValue*>(sender);
    switch (value->getTag()) {
    case beatsTag:
        if (!hasTarget()) retarget();
        computeFromSelection();
        return;
    case refreshTag:
        retarget();
        computeFromSelection();
        return;
    case tapTag: tapTempo(); return;
    case atStartTag:
    case atSelectionTag:
        if (value->getValue() != 0 && value->isEnabled() && target) insertTempo(value->getTag() == atSelectionTag);
        value->setValue(0);
        return;
    case closeTag: close(); return;
    default: return;
    }
}

MBeatCalculator* MBeatCalculator::showBeatCalculator() {
    UDesktop* desktop = UDesktop::get();
    if (desktop == nullptr) return nullptr;
    if (UWindow* open = desktop->findWindow("MBeatCalculator", nullptr)) {
        open->select();
        return static_cast<MBeatCalculator*>(open);
    }
    auto* panel = new MBeatCalculator;
    panel->show();
    desktop->addOwnedWindow(panel);
    if (UController* controller = UController::get()) controller->activateWindow(panel);
    return panel;
}
