#include "remote/PUniBankEntryListDef.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"
#include "devices/PStudio.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/grid/UMatrixView.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"

TARVEX_DEFINE_CLASS(PUniBankEntryListDef, UMatrixDef, 0)

UTranslationRecord PUniBankEntryListDef::notAssignedText { "Not Assigned" };
UTranslationRecord PUniBankEntryListDef::commandText { "Command" };

namespace {

using Value = PUniRemoteBankValueEntry;
using Command = PUniRemoteBankCommandEntry;

// Device popup codes before the studio's devices.
constexpr std::int32_t notAssignedCode { -1 };
constexpr std::int32_t commandCode { -2 };

const Value* asValue(const PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindValue ? static_cast<const Value*>(entry) : nullptr;
}

const Command* asCommand(const PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindCommand ? static_cast<const Command*>(entry) : nullptr;
}

Value* asValue(PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindValue ? static_cast<Value*>(entry) : nullptr;
}

Command* asCommand(PUniDescription* entry) {
    return entry && entry->getKind() == PUniDescription::kindCommand ? static_cast<Command*>(entry) : nullptr;
}

PUniBankEntryListDef::Choice choice(const std::string& text, std::int32_t code, bool checked = false,
                                    bool enabled = true) {
    return { { text, checked, enabled }, code, text };
}

constexpr std::uint32_t valueFlags[] { Value::pushButtonFlag, Value::toggleFlag, Value::notAutomatedFlag };
constexpr UTranslationRecord* valueFlagTexts[] { &Value::pushButtonText, &Value::toggleText, &Value::notAutomatedText };

}  // namespace

PUniRemoteBank* PUniBankEntryListDef::getBank() const {
    return remote ? remote->getCurrentBank() : nullptr;
}

int PUniBankEntryListDef::getRowCount() const {
    return getBank() ? getBank()->entryCount() : 0;
}

PUniDescription* PUniBankEntryListDef::entryAt(int row) const {
    return getBank() ? getBank()->findEntry(row, PUniDescription::anyLayer) : nullptr;
}

PController* PUniBankEntryListDef::targetOf(const PUniRemoteBankValueEntry& entry) const {
    PStudio* studio = PStudio::get();
    const char* name = getBank()->deviceName(entry.getDevice());
    PDevice* device = studio && name ? studio->findDeviceByName(name) : nullptr;
    if (!device || entry.getChan() == Value::deviceChannel) return device;
    if (entry.getChan() >= 0) return device->findChannelById(entry.getChan());
    const UValue* selected = device->getParameter(PUniRemote::selectedChannelTag);
    return selected ? device->getChannel(selected->getValue()) : nullptr;
}

// A bank made for a larger device names channels this one lacks: the parameter keeps the
// name its other channels give the tag, as a number tells the user nothing.
CmText PUniBankEntryListDef::valueText(const PUniRemoteBankValueEntry& entry) const {
    CmText text;
    if (const PController* target = targetOf(entry); target && target->getParameterName(entry.getTag(), text))
        if (!text.isEmpty()) return text;
    const PStudio* studio = PStudio::get();
    const char* name = getBank()->deviceName(entry.getDevice());
    const PDevice* device = studio && name ? studio->findDeviceByName(name) : nullptr;
    for (int i = 0; device && entry.getChan() != Value::deviceChannel && i < device->getNumChannels(); ++i) {
        const PChannel* channel = device->getChannel(i);
        if (channel && channel->getParameterName(entry.getTag(), text) && !text.isEmpty()) return text;
    }
    text.assign(std::to_string(entry.getTag()).c_str());
    return text;
}

CmText PUniBankEntryListDef::cellText(int columnId, int row) const {
    CmText text;
    const PUniRemoteBank* bank = getBank();
    if (!bank || row < 0 || row >= bank->entryCount()) return text;
    const PUniDescription* entry = entryAt(row);
    const Value* value = asValue(entry);
    const Command* command = asCommand(entry);
    switch (columnId) {
    case nameColumn: bank->getControlName(row, text); break;
    case deviceColumn:
        if (value) {
            bank->getDeviceText(value->getDevice(), text);
        } else {
            text.assign(getTranslatedString(command ? &commandText : &notAssignedText));
        }
        break;
    case channelColumn:
        if (value) bank->getChannelText(value->getDevice(), value->getChan(), text);
        if (command) text = command->getCategory();
        break;
    case valueColumn:
        if (command) text = command->getAction();
        if (!value) break;
        text = valueText(*value);
        break;
    case flagsColumn:
        if (entry) entry->getFlagsText(text);
        break;
    default: break;
    }
    return text;
}

bool PUniBankEntryListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (row >= getRowCount()) return false;
    port->drawTextInRect(cellText(columnId, row).getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    return true;
}

bool PUniBankEntryListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    const std::vector<Choice> offered = choices(columnId, row);
    if (offered.empty()) return false;
    std::vector<PRemoteCellPopup::Item> items;
    for (const Choice& each : offered) items.push_back(each.item);
    choose(columnId, row, PRemoteCellPopup::show(getView(), cell, items));
    return true;
}

std::vector<PUniBankEntryListDef::Choice> PUniBankEntryListDef::choices(int columnId, int row) const {
    if (row < 0 || row >= getRowCount()) return {};
    const PUniDescription* entry = entryAt(row);
    switch (columnId) {
    case deviceColumn: return deviceChoices(entry);
    case channelColumn: return channelChoices(entry);
    case valueColumn: return valueChoices(entry);
    case flagsColumn: return flagChoices(entry);
    default: return {};
    }
}

std::vector<PUniBankEntryListDef::Choice> PUniBankEntryListDef::deviceChoices(const PUniDescription* entry) const {
    std::vector<Choice> list { choice(getTranslatedString(&notAssignedText), notAssignedCode,
                                      !entry || !entry->getKind()),
                               choice(getTranslatedString(&commandText), commandCode, asCommand(entry) != nullptr) };
    const PStudio* studio = PStudio::get();
    const Value* value = asValue(entry);
    for (int i = 0; studio && i < studio->getDeviceCount(); ++i) {
        const PDevice* device = studio->getDevice(i);
        if (device->getNumChannels() == 0 && device->getNumParameters() == 0 &&
            device->getParameter(PUniRemote::bankValueTag) == nullptr)
            continue;
        if (device->getNameText() == excludedDevice) continue;
        const bool current = value && getBank()->deviceName(value->getDevice()) &&
                             device->getNameText() == getBank()->deviceName(value->getDevice());
        list.push_back(choice(device->getNameText().getChars(), i, current));
    }
    return list;
}

std::vector<PUniBankEntryListDef::Choice> PUniBankEntryListDef::channelChoices(const PUniDescription* entry) const {
    std::vector<Choice> list;
    if (const Command* command = asCommand(entry)) {
        list.push_back(choice(getTranslatedString(&notAssignedText), 0, command->getCategory().isEmpty()));
        const GCommandManager* table = GCommandManager::getGlobal();
        for (int i = 0; table && i < table->getCategoryCount(); ++i) {
            const CmText& name = table->getCategoryAt(i)->getName();
            list.push_back(choice(name.getChars(), 1, command->getCategory() == name));
        }
        list.push_back(
            choice(remote->getCommandCategory().getChars(), 1, command->getCategory() == remote->getCommandCategory()));
        return list;
    }
    const Value* value = asValue(entry);
    if (!value) return list;
    PStudio* studio = PStudio::get();
    const char* name = getBank()->deviceName(value->getDevice());
    const PDevice* device = studio && name ? studio->findDeviceByName(name) : nullptr;
    list.push_back(choice(getTranslatedString(&PUniRemoteBank::deviceText), Value::deviceChannel,
                          value->getChan() == Value::deviceChannel));
    list.push_back(choice(getTranslatedString(&PUniRemoteBank::selectedText), Value::selectedChannel,
                          value->getChan() == Value::selectedChannel,
                          device && device->getParameter(PUniRemote::selectedChannelTag)));
    for (int i = 0; device && i < device->getNumChannels(); ++i) {
        const PChannel* channel = device->getChannel(i);
        const std::int32_t id = channel->getChannelId();
        list.push_back(choice(channel->getNameText().getChars(), id, value->getChan() == id));
    }
    return list;
}

std::vector<PUniBankEntryListDef::Choice> PUniBankEntryListDef::valueChoices(const PUniDescription* entry) const {
    std::vector<Choice> list;
    if (const Command* command = asCommand(entry)) {
        if (command->getCategory() == remote->getCommandCategory()) {
            for (const char* own : { PUniRemote::bankIncrementCommand, PUniRemote::bankDecrementCommand })
                list.push_back(choice(own, 0, command->getAction() == own));
            for (int i = 0; i < remote->getBankCount(); ++i)
                list.push_back(
                    choice(remote->getBankName(i).getChars(), 0, command->getAction() == remote->getBankName(i)));
            return list;
        }
        const GCommandManager* table = GCommandManager::getGlobal();
        const GCommandCategory* category = table ? table->findCategory(command->getCategory().getChars()) : nullptr;
        for (int i = 0; category && i < category->getCommandCount(); ++i) {
            const GCommand* each = category->getCommandAt(i);
            Choice made = choice(each->getTitle().getChars(), 0, command->getAction() == each->getName());
            made.text = each->getName().getChars();
            list.push_back(made);
        }
        return list;
    }
    const Value* value = asValue(entry);
    const PController* target = value ? targetOf(*value) : nullptr;
    if (!target) return list;
    if (target->getParameter(PUniRemote::selectedChannelTag)) {
        CmText name;
        target->getParameterName(PUniRemote::selectedChannelTag, name);
        list.push_back(
            choice(name.getChars(), PUniRemote::selectedChannelTag, value->getTag() == PUniRemote::selectedChannelTag));
    }
    for (int i = 0; i < target->getNumParameters(); ++i) {
        const std::int32_t id = target->getParameterId(i);
        CmText name;
        if (id == PUniRemote::selectedChannelTag || !target->getParameterName(id, name)) continue;
        list.push_back(choice(name.getChars(), id, value->getTag() == id));
    }
    return list;
}

std::vector<PUniBankEntryListDef::Choice> PUniBankEntryListDef::flagChoices(const PUniDescription* entry) const {
    std::vector<Choice> list;
    const Value* value = asValue(entry);
    if (!value) return list;
    for (int i = 0; i < 3; ++i)
        list.push_back(choice(getTranslatedString(valueFlagTexts[i]), static_cast<std::int32_t>(valueFlags[i]),
                              value->hasFlag(valueFlags[i])));
    return list;
}

bool PUniBankEntryListDef::choose(int columnId, int row, int index) {
    const std::vector<Choice> offered = choices(columnId, row);
    if (index < 0 || index >= static_cast<int>(offered.size()) || !offered[index].item.enabled) return false;
    const Choice& chosen = offered[index];
    PUniDescription* entry = entryAt(row);
    Value* value = asValue(entry);
    Command* command = asCommand(entry);
    switch (columnId) {
    case deviceColumn: chooseDevice(row, chosen); break;
    case channelColumn:
        if (value) value->setChan(chosen.code);
        if (command) command->setCategory(chosen.code == 0 ? "" : chosen.text.c_str());
        break;
    case valueColumn:
        if (value) value->setTag(chosen.code);
        if (command) command->setAction(chosen.text.c_str());
        break;
    case flagsColumn:
        if (value) value->setFlags(value->getFlags() ^ static_cast<std::uint32_t>(chosen.code));
        break;
    default: return false;
    }
    changedRow(row);
    return true;
}

// A new kind of entry replaces the current one, with layer -1.
void PUniBankEntryListDef::chooseDevice(int row, const Choice& chosen) {
    PUniRemoteBank* bank = getBank();
    PUniDescription* entry = entryAt(row);
    if (chosen.code == notAssignedCode) {
        bank->replaceEntry(row, new PUniDescription);
        return;
    }
    if (chosen.code == commandCode) {
        if (!asCommand(entry)) bank->replaceEntry(row, new Command("", "", Command::pushButtonFlag, -1));
        return;
    }
    if (bank->findDevice(chosen.text.c_str()) < 0) bank->addDevice(chosen.text.c_str());
    const std::int32_t device = bank->findDevice(chosen.text.c_str());
    if (Value* value = asValue(entry)) {
        value->setDevice(device);
        return;
    }
    bank->replaceEntry(row, new Value(0, 0, device, 0, -1));
}

void PUniBankEntryListDef::changedRow(int row) {
    if (PUniRemoteBank* bank = getBank()) bank->changed(1);
    if (UMatrixView* view = getView()) view->redrawRow(row);
}
