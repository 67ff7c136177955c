#include "midi/editors/PMidiDissolveOptionsDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/URadioGroup.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PMidiDissolveOptionsDialog, UModalDialog, 0)

namespace {

UTranslationRecord dissolveTitle { PMidiDissolveOptionsDialog::title };
UTranslationRecord dissolveChannels { "Separate Channels" };
UTranslationRecord dissolvePitches { "Separate Pitches" };
constexpr int dissolveMargin { 10 };
constexpr int dissolveRow { 22 };
constexpr std::int32_t dissolveStyle { 1 };

}  // namespace

PMidiDissolveOptionsDialog::PMidiDissolveOptionsDialog(bool channelsPossible, bool pitchesPossible)
    : UModalDialog(URect(0, 0, width, 3 * dissolveRow + 4 * dissolveMargin + 30), dissolveStyle,
                   getTranslatedString(&dissolveTitle)) {
    group = new URadioGroup(
        URect(dissolveMargin, dissolveMargin, dissolveMargin + choiceWidth, dissolveMargin + 2 * dissolveRow));
    group->addSubview(
        new URadioButton(URect(0, 0, choiceWidth, dissolveRow - 2), nullptr, getTranslatedString(&dissolveChannels)));
    group->addSubview(new URadioButton(URect(0, dissolveRow, choiceWidth, 2 * dissolveRow - 2), nullptr,
                                       getTranslatedString(&dissolvePitches)));
    addSubview(group);
    group->setClient(this, 0);
    group->setSelection(channelsPossible || !pitchesPossible ? channelChoice : pitchChoice);
    group->getControlAt(channelChoice)->setEnabled(channelsPossible);
    group->getControlAt(pitchChoice)->setEnabled(pitchesPossible);
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PMidiDissolveOptionsDialog::~PMidiDissolveOptionsDialog() {
    if (group) group->setClient(nullptr, 0);
}

int PMidiDissolveOptionsDialog::getChoice() const {
    return group ? group->getSelection() : channelChoice;
}

bool PMidiDissolveOptionsDialog::isChoiceEnabled(int choice) const {
    UControl* control = group ? group->getControlAt(choice) : nullptr;
    return control && control->isEnabled();
}

void PMidiDissolveOptionsDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && message == UValue::valueChanged && value->getClient() == this) {
        if (value->getTag() == okTag) {
            cancelled = false;
            close();
            return;
        }
        if (value->getTag() == cancelTag) {
            close();
            return;
        }
    }
    UModalDialog::update(sender, message);
}
