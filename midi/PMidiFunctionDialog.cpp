#include "midi/PMidiFunctionDialog.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(PMidiFunctionDialog, UModalDialog, 0)

PMidiFunctionDialog::PMidiFunctionDialog(int width, int height, const char* title, const char* section,
                                         const char* helpTopic)
    : UModalDialog(URect(0, 0, width, height), dialogStyle, title), section(section), helpTopic(helpTopic) {
}

PMidiFunctionDialog::~PMidiFunctionDialog() = default;

UValue* PMidiFunctionDialog::addValue(UValue* value, const char* key, std::int32_t tag) {
    std::int32_t stored = 0;
    if (key && FDefaultPool::getGlobal()->readInt(section, key, stored)) value->setValue(stored);
    value->setClient(this, tag);
    entries.push_back(Entry { std::unique_ptr<UValue>(value), key, tag, nullptr });
    return value;
}

void PMidiFunctionDialog::addControl(UControl* control, std::int32_t tag) {
    for (Entry& entry : entries)
        if (entry.tag == tag) entry.control = control;
    addSubview(control);
}

void PMidiFunctionDialog::addButtons() {
    addHelpButton(helpTopic);
    addOkCancelButtons(okTag, cancelTag, nullptr);
    // Return must not close these dialogs.
    setDefaultButton(nullptr);
}

UValue* PMidiFunctionDialog::getValue(std::int32_t tag) const {
    for (const Entry& entry : entries)
        if (entry.tag == tag) return entry.value.get();
    return nullptr;
}

UControl* PMidiFunctionDialog::getControl(std::int32_t tag) const {
    for (const Entry& entry : entries)
        if (entry.tag == tag) return entry.control;
    return nullptr;
}

URect PMidiFunctionDialog::rowFrame(int row, int left) const {
    const int top = margin + row * rowHeight;
    return URect(margin + left, top, getWidth() - margin, top + rowHeight - 4);
}

void PMidiFunctionDialog::setControlEnabled(std::int32_t tag, bool on) const {
    if (UControl* control = getControl(tag)) control->setEnabled(on);
}

void PMidiFunctionDialog::setQuietly(UValue* value, int newValue) {
    if (!value || value->getValue() == newValue) return;
    value->setNotifyEnabled(false);
    value->setValue(newValue);
    value->setNotifyEnabled(true);
}

void PMidiFunctionDialog::storeAll() {
    for (const Entry& entry : entries)
        if (entry.key) FDefaultPool::getGlobal()->setInt(section, entry.key, entry.value->getValue());
}

void PMidiFunctionDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case okTag:
        storeAll();
        accepted = true;
        close();
        return;
    case cancelTag: close(); return;
    default:
        if (getValue(value->getTag()) == value) return valueChanged(value->getTag());
        UModalDialog::update(sender, message);
    }
}

bool runMidiFunctionDialog(PMidiFunctionDialog* dialog) {
    FSharedHolder<PMidiFunctionDialog> held(dialog);
    held->run();
    return held->isAccepted();
}
