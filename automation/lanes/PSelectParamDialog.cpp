#include "automation/lanes/PSelectParamDialog.h"

#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PController.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(PSelectParamDialog, PParamDialog, 0)

namespace {

UTranslationRecord selectParamTitle { PSelectParamDialog::titleText };
UTranslationRecord selectParamLabel { PSelectParamDialog::labelText };
constexpr int selectParamMargin { 8 };
constexpr int selectParamButtonRow { 40 };

}  // namespace

PSelectParamDialog::PSelectParamDialog(MAutomationTrackEvent* track)
    : PParamDialog(URect(0, 0, dialogWidth, minimumHeight), WindowResizable, getTranslatedString(&selectParamTitle)),
      track(track) {
    if (track) track->retain();
    const int m = selectParamMargin;
    addSubview(new ULabel(URect(m, m, dialogWidth - m, m + labelHeight), getTranslatedString(&selectParamLabel), 0, 0));
    list = new UStringList(URect(m, 2 * m + labelHeight, dialogWidth - m, minimumHeight - selectParamButtonRow), 0,
                           nullptr);
    list->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    PController* controller = automation ? automation->getController() : nullptr;
    for (int index = 0; controller && index < controller->getNumParameters(); ++index) {
        const std::int32_t id = controller->getParameterId(index);
        CmText name;
        if (id == -1 || !controller->getParameterName(id, name) || name.getLength() == 0) continue;
        list->addString(name.getChars());
        rowTags.push_back(id);
    }
    addSubview(list);
    setSizeLimits(URect(dialogWidth, minimumHeight, dialogWidth, maximumHeight));
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PSelectParamDialog::~PSelectParamDialog() {
    if (track) track->release();
}

std::int32_t PSelectParamDialog::getRowTag(int row) const {
    return row >= 0 && row < static_cast<int>(rowTags.size()) ? rowTags[static_cast<std::size_t>(row)] : -1;
}

void PSelectParamDialog::addChosen() {
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    PController* controller = automation ? automation->getController() : nullptr;
    if (!automation || !list) return;
    for (int row = 0; row < static_cast<int>(rowTags.size()); ++row) {
        if (!list->isRowSelected(row) && list->getSelection() != row) continue;
        const std::int32_t tag = rowTags[static_cast<std::size_t>(row)];
        const UValue* value = controller ? controller->getParameter(tag) : nullptr;
        automation->addParameter(tag, value ? value->getNormalized() : 0.0f);
        if (result == -1) result = tag;
    }
}

void PSelectParamDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && message == UValue::valueChanged && value->getValue() != 0 && value->getTag() == okTag) addChosen();
    PParamDialog::update(sender, message);
}
