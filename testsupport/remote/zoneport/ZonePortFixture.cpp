#include "testsupport/remote/zoneport/ZonePortFixture.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "transport/TransportDevice.h"
#include "zspmixer/ZSPMixerDevice.h"

namespace zoneporttest {

int ActionRecorder::handleMessage(FMessage* message) {
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    if (!message->isId(GAction::submitMessage) || !object || !object->isKindOf("GAction")) return 0;
    const auto* action = static_cast<const GAction*>(object);
    performed.push_back(std::string(action->getCategory().getChars()) + " " + action->getName().getChars());
    return 1;
}

// The generic remote of the shared fixture and its desk make way for the engine mixer.
void ZonePortTest::SetUp() {
    RemoteTest::SetUp();
    remote->deactivate();
    studio->removeDevice(desk);
    desk = nullptr;
    mixer = new ZSPMixerDevice;
    studio->addDevice(mixer, 0);
    mixer->release();
    for (int i = 0; i < mixerChannels; ++i) mixer->createChannel(i, false, false);
    transportDevice = new TransportDevice;
    studio->addDevice(transportDevice, 0);
    transportDevice->release();
    transportDevice->setMarkerTarget(&markers);
    commands = std::make_unique<GCommandManager>();
    commands->addCommandTarget(&actions);
    flush();
}

void ZonePortTest::TearDown() {
    for (PZonePortRemote* console : consoles) {
        console->deactivate();
        console->getMidiOutput()->disconnectAll();
    }
    transportDevice->setMarkerTarget(nullptr);
    commands->removeCommandTarget(&actions);
    RemoteTest::TearDown();
    commands.reset();
}

void ZonePortTest::adopt(PZonePortRemote* console) {
    studio->addDevice(console, 0);
    console->release();
    wires.push_back(std::make_unique<remotetest::WireRecorder>());
    surfaces.push_back(std::make_unique<PMidiInput>(nullptr, "Console", wires.back().get()));
    console->activate();
    console->getMidiOutput()->connect(surfaces.back().get());
    consoles.push_back(console);
}

void ZonePortTest::settle() {
    for (PZonePortRemote* console : consoles) {
        FMessage idle(UController::idleTickMessage);
        console->handleMessage(&idle);
    }
    flush();
}

void ZonePortTest::play(PZonePortRemote* console, const Bytes& messages) {
    for (const auto& bytes : messages) {
        FSharedHolder<PMidiEvent> event(
            new PMidiEvent(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
        console->getMidiInput()->pushData(event.get());
    }
    FMessage idle(UController::idleTickMessage);
    console->handleMessage(&idle);
    flush();
}

Bytes ZonePortTest::sentBy(PZonePortRemote* console) {
    for (std::size_t i = 0; i < consoles.size(); ++i)
        if (consoles[i] == console) return wires[i]->take();
    return {};
}

void ZonePortTest::greet(PZonePortRemote* console) {
    play(console, { { 0x90, 0x00, 0x7F } });
    sentBy(console);
}

Bytes ZonePortTest::button(int channel, int zone, int port, bool pressed) {
    const auto status = static_cast<std::uint8_t>(0xB0 | channel);
    return { { status, 0x0F, static_cast<std::uint8_t>(zone) },
             { status, 0x2F, static_cast<std::uint8_t>(port | (pressed ? 0x40 : 0)) } };
}

}  // namespace zoneporttest
