#include "remote/tovrane/tests/TovraneFixture.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "remote/PUniRemoteControlMap.h"

#include <cstdio>

namespace tovranetest {

ParameterTable::~ParameterTable() {
    for (auto& [tag, parameter] : parameters) parameter.value->setClient(nullptr, 0);
}

UIntValue& ParameterTable::add(std::int32_t tag, int min, int max, const char* name, const char* text) {
    Parameter& made = parameters[tag];
    made.value.reset(new UIntValue(min, max));
    made.value->setTag(tag);
    made.name = name;
    made.text = text;
    return *made.value;
}

UValue* ParameterTable::find(std::int32_t tag) const {
    const auto found = parameters.find(tag);
    return found == parameters.end() ? nullptr : found->second.value.get();
}

bool ParameterTable::nameOf(std::int32_t tag, CmText& out) const {
    const auto found = parameters.find(tag);
    if (found == parameters.end()) return false;
    out.assign(found->second.name.c_str());
    return true;
}

bool ParameterTable::textOf(std::int32_t tag, CmText& out) const {
    const auto found = parameters.find(tag);
    if (found == parameters.end()) return false;
    out.assign(found->second.text.c_str());
    return true;
}

TableDevice::TableDevice(const char* name, int channelCount) : PDevice(name) {
    for (int index = 0; index < channelCount; ++index)
        insertChannel(new TableChannel(("Card " + std::to_string(index + 1)).c_str(), this, index), index);
    table.add(4000, 0, channelCount > 0 ? channelCount - 1 : 0, "Selected");
}

int CommandLog::handleMessage(FMessage* message) {
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (object && object->isKindOf("GAction")) {
        const auto* action = static_cast<const GAction*>(object);
        commands.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
    }
    return 0;
}

void TovraneTest::SetUp() {
    RemoteTest::SetUp();
    commandTable = std::make_unique<GCommandManager>();
    commandTable->addCommandTarget(&log);
    prepareStudio();
    connect();
}

void TovraneTest::TearDown() {
    disconnect();
    commandTable->removeCommandTarget(&log);
    commandTable.reset();
    RemoteTest::TearDown();
}

void TovraneTest::connect() {
    tovrane = new ClockedTovrane;
    studio->addDevice(tovrane, 0);
    tovrane->release();
    tovraneSurface = std::make_unique<PMidiInput>(nullptr, "Tovrane", &surfaceWire);
    tovrane->getMidiOutput()->connect(tovraneSurface.get());
    commandTable->addCommandTarget(tovrane);
    tovrane->activate();
    tovrane->refreshParameters();
    flush();
    tovraneTick();
    connection = taken();
}

void TovraneTest::disconnect() {
    if (!tovrane) return;
    commandTable->removeCommandTarget(tovrane);
    tovrane->deactivate();
    tovrane->getMidiOutput()->disconnectAll();
    studio->removeDevice(tovrane);
    tovrane = nullptr;
    flush();
}

void TovraneTest::tovraneTick() {
    FMessage idle(UController::idleTickMessage);
    tovrane->handleMessage(&idle);
    flush();
}

void TovraneTest::press(const Bytes& messages) {
    for (const auto& bytes : messages) {
        FSharedHolder<PMidiEvent> event(
            new PMidiEvent(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
        tovrane->getMidiInput()->pushData(event.get());
    }
    tovraneTick();
}

void TovraneTest::button(std::uint16_t code) {
    press({ { 0xB0, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>((code & 0x7E) | 1) } });
    press({ { 0xB0, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0x7E) } });
}

void TovraneTest::submit(const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    action->submit();
}

int TovraneTest::control(const char* name) const {
    return tovrane->getControlMap()->findEntryIndex(name);
}

std::string dump(const Bytes& messages) {
    std::string text;
    for (const auto& message : messages) {
        for (std::uint8_t byte : message) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", byte);
            text += hex;
        }
        text += '\n';
    }
    return text;
}

}  // namespace tovranetest
