#include "gui/controls/UHelpButton.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "storage/UTranslator.h"

TARVEX_DEFINE_CLASS(UHelpButton, UTextButton, 0)

namespace {

UTranslationRecord helpButtonTitle { "Help" };

}  // namespace

UHelpButton::UHelpButton(const URect& frame, std::int32_t tag, const char* title, const char* topic)
    : UTextButton(frame, 0, nullptr, title ? title : getTranslatedString(&helpButtonTitle)) {
    this->topic.assign(topic ? topic : "");
    setTag(tag);
}

bool UHelpButton::didAppear(UView* superview) {
    if (UWindow* window = getWindow()) window->setHelpTopic(topic.getChars());
    return UTextButton::didAppear(superview);
}

void UHelpButton::setTopic(const char* newTopic) {
    topic.assign(newTopic ? newTopic : "");
    if (UWindow* window = getWindow()) window->setHelpTopic(topic.getChars());
}

// A press shows the topic; the button springs back unannounced so the next press counts too.
void UHelpButton::valueChanged() {
    UTextButton::valueChanged();
    UValue* value = getValueObject();
    if (!value || value->getValue() == value->getMin()) return;
    if (UOnlineHelp::isAvailable()) UOnlineHelp::showTopic(topic.getChars());
    value->setNotifyEnabled(false);
    value->setValue(value->getMin());
    value->setNotifyEnabled(true);
}
