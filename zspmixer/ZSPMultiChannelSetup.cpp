#include "zspmixer/ZSPMultiChannelSetup.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UIntValue.h"
#include "program/PPresetView.h"
#include "zspmixer/SpeakerArrangementView.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerListDef.h"
#include "zspmixer/ZSPSpeakerPresets.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <algorithm>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(ZSPMultiChannelSetup, UModalDialog, 0)

namespace {

UTranslationRecord titleText { ZSPMultiChannelSetup::title };
UTranslationRecord countText { "Number of Channels" };

struct ListColumn {
    int width;
    UTranslationRecord title;
};
ListColumn listColumns[] {
    { 16, { "" } },        { 35, { "Label" } },  { 107, { "Name" } },
    { 50, { "Azimuth" } }, { 60, { "Output" } }, { 65, { "Radius" } },
};

// Rows, lines and scroll bars, one row selected at a time.
constexpr std::uint32_t listStyle { 0x279A };
constexpr int margin { 8 };
constexpr int boxHeight { 20 };
constexpr int listTop { margin + boxHeight + margin };
// A header and eight rows.
constexpr int listBottom { listTop + 156 };
constexpr int viewSize { 150 };
constexpr int viewTop { listBottom + margin };

}  // namespace

ZSPMultiChannelSetup::ZSPMultiChannelSetup(ZSPMixerDevice* mixer)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), dialogStyle, getTranslatedString(&titleText)), mixer(mixer) {
    FSharedHolder<ZSPSpeakerArrangement> copy(
        mixer ? static_cast<ZSPSpeakerArrangement*>(mixer->getMasterOutputs().getSpeakerArrangement().clone())
              : new ZSPSpeakerArrangement);
    arrangement.assign(copy.get(), this);
    addControls();
    addOkCancelButtons(okTag, cancelTag, nullptr);
    addHelpButton(helpTopic);
}

ZSPMultiChannelSetup::~ZSPMultiChannelSetup() {
    arrangement.setOwner(nullptr);
}

ZSPSpeakerArrangement* ZSPMultiChannelSetup::getArrangement() const {
    return static_cast<ZSPSpeakerArrangement*>(arrangement.getPreset());
}

void ZSPMultiChannelSetup::addControls() {
    const int width = dialogWidth - 2 * margin;
    FSharedHolder<UIntValue> count(new UIntValue(minChannels, maxChannels));
    countValue = count.get();
    countValue->setValue(std::clamp(getArrangement()->getSpeakerCount(), minChannels, maxChannels));
    countBox = new UValueBox(URect(margin, margin, margin + width / 2, margin + boxHeight), 0, countValue,
                             getTranslatedString(&countText), -1);
    countBox->setClient(this, countTag);
    addSubview(countBox);

    auto* columns = new UColumnList();
    for (ListColumn& column : listColumns) columns->addColumn(column.width, getTranslatedString(&column.title), -1, 0);
    listDef = new ZSPSpeakerListDef(this);
    speakerList = new UMatrixView(URect(margin, listTop, margin + width, listBottom), listStyle, listDef, columns);
    columns->release();
    speakerList->setRowCount(getArrangement()->getSpeakerCount());
    addSubview(speakerList);

    speakerView =
        new SpeakerArrangementView(URect(margin, viewTop, margin + viewSize, viewTop + viewSize), getArrangement());
    addSubview(speakerView);
    presetView =
        new PPresetView(UPoint(margin + viewSize + margin, viewTop), getArrangement(), ZSPSpeakerPresets::listName);
    addSubview(presetView);
}

void ZSPMultiChannelSetup::update(CmObject* sender, FChangeMessage message) {
    if (sender == getArrangement()) return arrangementChanged();
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case countTag: return countChanged();
    case labelTag:
    case nameTag:
    case azimuthTag:
    case radiusTag:
    case elevationTag: return speakerEdited(value->getTag(), *value);
    case okTag:
        if (value->getValue() != 0) accept();
        return;
    case cancelTag:
        if (value->getValue() != 0) cancel();
        return;
    default: return;
    }
}

bool ZSPMultiChannelSetup::applyEdit(ZSPSpeakerProperties& speaker, std::int32_t tag, const char* text) {
    const std::string typed = text ? text : "";
    switch (tag) {
    case labelTag: speaker.setShortName(typed.c_str()); return true;
    case nameTag: speaker.setName(typed.c_str()); return true;
    case azimuthTag: {
        if (typed == noPositionText) {
            speaker.setAzimuth(noPosition, false);
            return true;
        }
        int fromFront = static_cast<int>(speaker.getAzimuth(false)) - frontAzimuth;
        std::sscanf(typed.c_str(), "%d", &fromFront);
        speaker.setAzimuth(static_cast<float>(fromFront + frontAzimuth), false);
        return true;
    }
    case radiusTag: {
        std::string decimal = typed;
        std::replace(decimal.begin(), decimal.end(), ',', '.');
        float radius = speaker.getRadius();
        std::sscanf(decimal.c_str(), "%f", &radius);
        speaker.setRadius(std::clamp(radius, 0.0f, maxRadius));
        return true;
    }
    case elevationTag: {
        int elevation = static_cast<int>(speaker.getElevation(false));
        std::sscanf(typed.c_str(), "%d", &elevation);
        speaker.setElevation(static_cast<float>(elevation), false);
        return true;
    }
    default: return false;
    }
}

CmText ZSPMultiChannelSetup::azimuthText(const ZSPSpeakerProperties& speaker) {
    const float azimuth = speaker.getAzimuth(false);
    if (azimuth >= unplacedAzimuth) return CmText(noPositionText);
    char text[16] {};
    std::snprintf(text, sizeof text, "%d", static_cast<int>(azimuth) - frontAzimuth);
    return CmText(text);
}

CmText ZSPMultiChannelSetup::radiusText(float radius) {
    char text[32] {};
    std::snprintf(text, sizeof text, "%.6f", radius);
    return CmText(text);
}

void ZSPMultiChannelSetup::beginEdit(int speaker, std::int32_t tag, const URect& cell, const char* text) {
    editedSpeaker = speaker;
    auto* field = new UTextEdit(URect(cell.left, cell.top, cell.right - 1, cell.bottom - 1), 0, text, nullptr);
    field->setClient(this, tag);
    speakerList->setEditControl(field);
}

bool ZSPMultiChannelSetup::isEditing() const {
    return speakerList->getEditControl() != nullptr;
}

int ZSPMultiChannelSetup::outputPortOf(int speaker) const {
    if (!mixer) return speaker;
    const ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    int seen = 0;
    for (int pair = 0; pair < ZSPMasterOutputs::pairs; ++pair) {
        const UValue* active = outputs.getPairActive(pair);
        if (!active || active->getValue() == 0) continue;
        if (speaker < seen + 2) return 2 * pair + (speaker - seen);
        seen += 2;
    }
    return speaker;
}

void ZSPMultiChannelSetup::countChanged() {
    if (countValue->getValue() == getArrangement()->getSpeakerCount()) return;
    getArrangement()->setSpeakerCount(countValue->getValue());
    getArrangement()->changed(1);
}

void ZSPMultiChannelSetup::speakerEdited(std::int32_t tag, const UValue& field) {
    CmText text;
    field.toString(text);
    ZSPSpeakerProperties* speaker = getArrangement()->getSpeaker(editedSpeaker);
    if (speaker && applyEdit(*speaker, tag, text.getChars())) getArrangement()->changed(1);
}

// The box shows the count of an arrangement set as a whole too.
void ZSPMultiChannelSetup::arrangementChanged() {
    const int count = std::clamp(getArrangement()->getSpeakerCount(), minChannels, maxChannels);
    if (countValue->getValue() != count) countValue->setValue(count);
    speakerList->setRowCount(getArrangement()->getSpeakerCount());
    speakerList->invalidate();
    speakerView->invalidate();
}

// OK and Cancel wait while a speaker's field is open: Return in the field ends the edit.
void ZSPMultiChannelSetup::accept() {
    if (isEditing()) return;
    if (mixer) {
        FSharedHolder<ZSPSpeakerArrangement> copy(static_cast<ZSPSpeakerArrangement*>(getArrangement()->clone()));
        mixer->setSpeakerArrangement(*copy);
    }
    accepted = true;
    close();
}

void ZSPMultiChannelSetup::cancel() {
    if (!isEditing()) close();
}
