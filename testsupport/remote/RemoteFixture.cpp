#include "testsupport/remote/RemoteFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlMap.h"

#include <ostream>

namespace remotetest {

void PrintTo(const Edit& edit, std::ostream* out) {
    *out << "{" << edit.tag << ", " << edit.value << "}";
}

DeskChannel::DeskChannel(const char* name, PDevice* device, int index) : PChannel(name, device, index) {
    struct Range {
        std::int32_t tag;
        int min;
        int max;
    };
    for (const Range range : { Range { volumeTag, 0, 127 }, Range { panTag, -10, 10 }, Range { muteTag, 0, 1 },
                               Range { fineTag, 0, 16383 }, Range { wideTag, 0, 1 << 30 } }) {
        auto* made = new UIntValue(range.min, range.max);
        made->setClient(this, range.tag);
        values[range.tag].reset(made);
    }
}

DeskChannel::~DeskChannel() {
    for (auto& [tag, held] : values) held->setClient(nullptr, 0);
}

UValue* DeskChannel::getParameter(std::int32_t id) const {
    const auto found = values.find(id);
    return found == values.end() ? nullptr : found->second.get();
}

void DeskChannel::update(CmObject* sender, FChangeMessage) {
    const auto* changed = static_cast<UValue*>(sender);
    edits.push_back({ changed->getTag(), changed->getValue() });
}

Desk::Desk(const char* name, int channelCount) : PDevice(name), selection(new UIntValue(0, channelCount - 1)) {
    for (int index = 0; index < channelCount; ++index) {
        auto* made = new DeskChannel(("Channel " + std::to_string(index + 1)).c_str(), this, index);
        insertChannel(made, index);
    }
}

Desk::~Desk() = default;

UValue* Desk::getParameter(std::int32_t id) const {
    return id == PUniRemote::selectedChannelTag ? selection.get() : nullptr;
}

void WireRecorder::receiveMidi(std::intptr_t, PMidiEvent* item) {
    std::vector<std::uint8_t> bytes;
    if (item->isKindOf("PSysexEvent")) {
        const auto* sysex = static_cast<const PSysexEvent*>(item);
        for (int index = 0; index < sysex->getByteCount(); ++index) bytes.push_back(sysex->byteAt(index));
    } else {
        std::uint8_t shortBytes[3] {};
        bytes.assign(shortBytes, shortBytes + item->shortMessageBytes(shortBytes));
    }
    messages.push_back(std::move(bytes));
}

void RemoteTest::SetUp() {
    WindowTest::SetUp();
    studio = std::make_unique<PStudio>();
    desk = new Desk("ZSP Mixer", 40);
    studio->addDevice(desk, 0);
    desk->release();
    remote = new ClockedRemote(PUniRemote::genericRemoteName);
    studio->addDevice(remote, 0);
    remote->release();
    surface = std::make_unique<PMidiInput>(nullptr, "Surface", &wire);
    remote->getMidiOutput()->connect(surface.get());
    remote->activate();
    remote->refreshParameters();
    flush();
    sent();
}

void RemoteTest::TearDown() {
    remote->deactivate();
    remote->getMidiOutput()->disconnectAll();
    studio.reset();
    flush();
    WindowTest::TearDown();
}

void RemoteTest::install(PUniRemoteControlMap* map, PUniRemoteBank* bank) {
    remote->setControlMap(map);
    remote->addBank(bank);
    remote->selectBank(remote->getBankCount() - 1);
    while (remote->getBankCount() > 1) remote->removeBank(0);
    flush();
    sent();
}

void RemoteTest::flush() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void RemoteTest::tick() {
    FMessage idle(UController::idleTickMessage);
    remote->handleMessage(&idle);
}

void RemoteTest::feed(const Bytes& messages) {
    for (const auto& bytes : messages) {
        FSharedHolder<PMidiEvent> event(
            new PMidiEvent(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
        remote->getMidiInput()->pushData(event.get());
    }
}

void RemoteTest::play(const Bytes& messages) {
    feed(messages);
    tick();
    flush();
}

}  // namespace remotetest
