#include "remote/tovrane/tests/TovraneFixture.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "remote/PUniRemoteControlMap.h"

namespace tovranetest {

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

}  // namespace tovranetest
