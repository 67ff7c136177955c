#include "mixerwindows/JQFXPatchEdit.h"

#include "aoperator/AMasterInsert.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UDecor.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQFXConnectionView.h"
#include "mixerwindows/JQFXPatchPinView.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <algorithm>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(JQFXPatchEdit, UModalDialog, 0)

namespace {

UTranslationRecord JQFXPatchEditTitle { JQFXPatchEdit::titleFormat };
UTranslationRecord JQFXPatchEditReset { JQFXPatchEdit::resetTitle };
UTranslationRecord JQFXPatchEditIn { "In" };
UTranslationRecord JQFXPatchEditOut { "Out" };

constexpr std::int32_t JQFXPatchEditStyle { 1 };
constexpr int JQFXPatchEditTextFont { 2 };
constexpr int JQFXPatchEditTextColor { 17 };
constexpr int JQFXPatchEditLabelWidth { 30 };
constexpr int JQFXPatchEditSpeakerWidth { 40 };
constexpr int JQFXPatchEditNameLength { 64 };
// The room the rows keep right of the last column.
constexpr int JQFXPatchEditRowMargin { 22 };
constexpr int JQFXPatchEditOutLabelTop { 120 };
constexpr std::uint32_t JQFXPatchEditResetAutosize { UView::AutosizeFollowRight | UView::AutosizeFollowBottom };

int JQFXPatchEditMetric(int index) {
    static constexpr int fallback[] { 8, 22, 80, 20 };
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(index) : fallback[index];
}

UFont JQFXPatchEditFont() {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(JQFXPatchEditTextFont);
    font.setColor(UColor(JQFXPatchEditTextColor));
    return font;
}

// The Reset button takes its title's width when that is more than a button's.
int JQFXPatchEditResetWidth() {
    const int title = measureTextWidth(JQFXPatchEditFont(), getTranslatedString(&JQFXPatchEditReset));
    return std::max(JQFXPatchEditMetric(UModalDialog::buttonWidthMetric), title + UTextButton::titlePadding);
}

std::string JQFXPatchEditCaption(int slot, const ANEffect* effect) {
    std::string name = effect != nullptr ? effect->getName() : std::string();
    if (name.size() > JQFXPatchEditNameLength) name.resize(JQFXPatchEditNameLength);
    char title[160];
    std::snprintf(title, sizeof title, getTranslatedString(&JQFXPatchEditTitle), slot + 1, name.c_str());
    return title;
}

URect JQFXPatchEditFrame() {
    const int m0 = JQFXPatchEditMetric(0);
    const int grown = JQFXPatchEditResetWidth() - JQFXPatchEditMetric(UModalDialog::buttonWidthMetric);
    return URect(0, 0, JQFXPatchEdit::rowsLeft + JQFXPatchEdit::rowsWidth + 2 * m0 + grown,
                 JQFXPatchEdit::rowsHeight + JQFXPatchEditMetric(1) + 2 * m0 + JQFXPatchEditMetric(3));
}

AMasterInsert* JQFXPatchEditInserts() {
    AOperatorContainer* graph = AOperatorContainer::instance();
    return graph != nullptr ? dynamic_cast<AMasterInsert*>(graph->findOperator(AMasterInsert::insertName)) : nullptr;
}

bool JQFXPatchEditIsEffect(int reference) {
    return reference != AOPatch::none && reference != AOPatch::passThrough;
}

}  // namespace

// The patch stores "not connected" as AOPatch::none and "passes the slot" as
// AOPatch::passThrough; every reading and writing here goes through those names.
JQFXPatchEdit::Reading JQFXPatchEdit::readChannel(int inputSource, int outputDestination) {
    const bool feeds = JQFXPatchEditIsEffect(inputSource);
    if (outputDestination == AOPatch::passThrough)
        return feeds ? Reading { feedsAndPasses, true, true, false } : Reading { unpatched, true, false, false };
    if (JQFXPatchEditIsEffect(outputDestination)) {
        if (feeds) return { fullInsert, false, true, true };
        if (inputSource == AOPatch::passThrough) return { passesAndReturns, true, false, true };
        return { returnsOnly, false, false, true };
    }
    return feeds ? Reading { feedsOnly, false, true, false } : Reading { unpatched, false, false, false };
}

int JQFXPatchEdit::stateOf(bool inputPin, bool outputPin, bool through) {
    if (inputPin && outputPin) return fullInsert;
    if (inputPin) return through ? feedsAndPasses : feedsOnly;
    if (outputPin) return through ? passesAndReturns : returnsOnly;
    return unpatched;
}

JQFXPatchEdit::JQFXPatchEdit(int slot, ANEffect* effect, int channels, UValue* onValue)
    : UModalDialog(JQFXPatchEditFrame(), JQFXPatchEditStyle, JQFXPatchEditCaption(slot, effect).c_str()),
      effect(effect),
      channelCount(std::clamp(channels, 1, maxChannels)),
      slotIndex(std::clamp(slot, 0, AMasterInsert::slotCount - 1)),
      onValue(onValue) {
    const int metric3 = JQFXPatchEditMetric(3);
    if (onValue != nullptr) {
        onValue->retain();
        onValue->addDependent(this);
    }
    addLabels(metric3);

    auto* rows = new UDecor(URect(rowsLeft, metric3, rowsLeft + rowsWidth, metric3 + rowsHeight), nullptr);
    addSubview(rows);
    columnWidth = (rows->getClientRect().getWidth() - JQFXPatchEditRowMargin) / channelCount;
    addSpeakerLabels(metric3);

    if (AMasterInsert* inserts = JQFXPatchEditInserts()) {
        patch = std::make_unique<AOPatch>(AMasterInsert::defaultChannels, slotIndex);
        inserts->getPatch(slotIndex, *patch);
    } else {
        patch = std::make_unique<AOPatch>(AMasterInsert::defaultChannels, slotIndex);
    }

    for (int i = 0; i < channelCount; ++i) {
        states[i] = new UIntValue(unpatched, passesAndReturns);
        throughFlags[i] = new UValue;
        inputPins[i] = new UValue;
        outputPins[i] = new UValue;
    }

    const int half = columnWidth / 2 + 3;
    inputView = new JQFXPatchPinView(URect(0, 0, rowsWidth, pinRowHeight), this, inputPins.data(), throughFlags.data(),
                                     channelCount, columnWidth, true, UPoint(half, 3));
    rows->addSubview(inputView);
    connectionView = new JQFXConnectionView(URect(0, pinRowHeight, rowsWidth, pinRowHeight + connectionRowHeight), this,
                                            throughFlags.data(), channelCount, columnWidth,
                                            effect != nullptr ? effect->getName().c_str() : "", UPoint(half, 0));
    rows->addSubview(connectionView);
    outputView =
        new JQFXPatchPinView(URect(0, pinRowHeight + connectionRowHeight, rowsWidth, rowsHeight), this,
                             outputPins.data(), throughFlags.data(), channelCount, columnWidth, false, UPoint(half, 0));
    rows->addSubview(outputView);

    addHelpButton(helpTopic);
    addResetButton();
    readPatch();
}

JQFXPatchEdit::~JQFXPatchEdit() {
    if (onValue != nullptr) {
        onValue->removeDependent(this);
        onValue->release();
    }
    for (auto* values : { &inputPins, &outputPins, &states, &throughFlags })
        for (UValue*& value : *values)
            if (value != nullptr) {
                value->release();
                value = nullptr;
            }
}

void JQFXPatchEdit::addLabels(int metric3) {
    const UFont font = JQFXPatchEditFont();
    auto* in = new ULabel(URect(0, metric3, JQFXPatchEditLabelWidth, 2 * metric3),
                          getTranslatedString(&JQFXPatchEditIn), 0, ULabel::fitWidth);
    in->setFont(font);
    addSubview(in);
    auto* out =
        new ULabel(URect(0, JQFXPatchEditOutLabelTop, JQFXPatchEditLabelWidth, JQFXPatchEditOutLabelTop + metric3),
                   getTranslatedString(&JQFXPatchEditOut), 0, ULabel::fitWidth);
    out->setFont(font);
    addSubview(out);
}

void JQFXPatchEdit::addSpeakerLabels(int metric3) {
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    if (mixer == nullptr) return;
    const ZSPSpeakerArrangement& arrangement = mixer->getMasterOutputs().getSpeakerArrangement();
    const UFont font = JQFXPatchEditFont();
    int left = columnWidth / 2 + 33;
    for (int i = 0; i < channelCount; ++i) {
        const ZSPSpeakerProperties* speaker = arrangement.getSpeaker(i);
        if (speaker == nullptr) continue;
        auto* label = new ULabel(URect(left, 0, left + JQFXPatchEditSpeakerWidth, metric3),
                                 speaker->getShortName().getChars(), ULabel::alignLeft, ULabel::fitWidth);
        label->setFont(font);
        addSubview(label);
        left += columnWidth;
    }
}

void JQFXPatchEdit::addResetButton() {
    UPoint okCorner;
    addOkCancelButtons(okTag, cancelTag, &okCorner);
    const UScheme* scheme = getScheme();
    if (scheme == nullptr) return;
    const int width = JQFXPatchEditResetWidth();
    const int left = okCorner.x - JQFXPatchEditMetric(0) - width;
    auto* reset = scheme->createControl(pushButtonKind,
                                        URect(left, okCorner.y, left + width, okCorner.y + JQFXPatchEditMetric(1)), 0,
                                        nullptr, getTranslatedString(&JQFXPatchEditReset));
    if (reset == nullptr) return;
    reset->setAutosizeFlags(JQFXPatchEditResetAutosize);
    reset->setClient(this, resetTag);
    addSubview(reset);
}

void JQFXPatchEdit::clearAll() {
    for (int i = 0; i < channelCount; ++i) {
        states[i]->setValue(unpatched);
        throughFlags[i]->setValue(0);
        inputPins[i]->setValue(0);
        outputPins[i]->setValue(0);
    }
}

void JQFXPatchEdit::readPatch() {
    if (onValue != nullptr && onValue->getValue() == 0) {
        clearAll();
        return;
    }
    for (int i = 0; i < channelCount; ++i) {
        // A channel the patch does not hold reads as not connected.
        int input = AOPatch::none, output = AOPatch::none, number = 0;
        if (!patch->getInput(i, input, number)) input = AOPatch::none;
        if (!patch->getOutput(i, output, number)) output = AOPatch::none;
        const Reading reading = readChannel(input, output);
        inputPins[i]->setValue(reading.inputPin ? 1 : 0);
        outputPins[i]->setValue(reading.outputPin ? 1 : 0);
        throughFlags[i]->setValue(reading.through ? 1 : 0);
        states[i]->setValue(reading.state);
    }
    pinsChanged();
}

void JQFXPatchEdit::pinsChanged() {
    for (int i = 0; i < channelCount; ++i) {
        const bool in = inputPins[i]->getValue() != 0;
        const bool out = outputPins[i]->getValue() != 0;
        if (in == out) throughFlags[i]->setValue(in ? 1 : 0);
    }
}

AOperator* JQFXPatchEdit::effectOperator() const {
    AOperatorContainer* graph = AOperatorContainer::instance();
    if (graph == nullptr || effect == nullptr || effect->getRecord() == nullptr) return nullptr;
    return graph->findOperatorByEffect(effect->getRecord());
}

void JQFXPatchEdit::writePatch() {
    AOperator* insert = effectOperator();
    if (insert == nullptr) return;
    const int a = insert->getId();
    int j = 0, k = 0;
    for (int i = 0; i < channelCount; ++i) {
        const int state = states[i]->getValue();
        const bool feeds = state == feedsOnly || state == fullInsert || state == feedsAndPasses;
        const bool returns = state == returnsOnly || state == fullInsert || state == passesAndReturns;
        const bool passes = state == feedsAndPasses || state == passesAndReturns;
        const int idle = passes ? AOPatch::passThrough : AOPatch::none;
        if (feeds) {
            patch->setInput(i, a, j++);
        } else {
            patch->setInput(i, idle, -1);
        }
        if (returns) {
            patch->setOutput(i, a, k++);
        } else {
            patch->setOutput(i, idle, -1);
        }
        throughFlags[i]->setValue(passes ? 1 : 0);
    }
}

void JQFXPatchEdit::resetRouting() {
    if (AOperatorContainer::instance() == nullptr) return;
    if (AOperator* insert = effectOperator()) {
        const int inputs = insert->getNumInputs();
        const int outputs = insert->getNumOutputs();
        for (int i = 0; i < channelCount; ++i) {
            if (i < inputs) {
                patch->setInput(i, insert->getId(), i);
            } else {
                patch->setInput(i, AOPatch::passThrough, -1);
            }
            if (i < outputs) {
                patch->setOutput(i, insert->getId(), i);
            } else {
                patch->setOutput(i, AOPatch::passThrough, -1);
            }
        }
        readPatch();
    }
    storePatch();
}

void JQFXPatchEdit::storePatch() {
    AMasterInsert* inserts = JQFXPatchEditInserts();
    if (inserts == nullptr) return;
    inserts->setPatch(slotIndex, *patch);
    AOperatorContainer::instance()->rebuildOrder();
}

void JQFXPatchEdit::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value == onValue) {
        readPatch();
        return;
    }
    if (value->getClient() != this) {
        UModalDialog::update(sender, message);
        return;
    }
    const bool pressed = value->getValue() != 0;
    if (pressed && value->getTag() == cancelTag) {
        readPatch();
        close();
        return;
    }
    if (pressed && value->getTag() == okTag) {
        for (int i = 0; i < channelCount; ++i)
            states[i]->setValue(stateOf(inputPins[i]->getValue() != 0, outputPins[i]->getValue() != 0,
                                        throughFlags[i]->getValue() != 0));
        writePatch();
        storePatch();
        close();
        return;
    }
    if (pressed && value->getTag() == resetTag) {
        resetRouting();
        return;
    }
    storePatch();
}
