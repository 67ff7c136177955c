#include "remote/mackie/tests/MackieFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "midi/PMidiOutput.h"
#include "midi/PSysexEvent.h"
#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"
#include "remote/mackie/PMackieRemoteMixerBank.h"

namespace mackietest {

namespace {

using Bank = PMackieRemoteMixerBank;

struct Parameter {
    std::int32_t tag;
    int max;
    const char* name;
};

std::vector<Parameter> stripParameters() {
    std::vector<Parameter> list { { 1025, 127, "Volume" },
                                  { 1026, 126, "Pan Left-Right" },
                                  { Bank::panFrontRear, 126, "Pan Front-Rear" },
                                  { 1027, 1, "Mute" },
                                  { 1028, 1, "Solo" },
                                  { 4000, 1, "Select" } };
    for (int band = 0; band < 4; ++band) {
        const std::string number = std::to_string(band + 1);
        list.push_back({ Bank::eqGain + band, 126, nullptr });
        list.push_back({ Bank::eqFreq + band, 126, nullptr });
        list.push_back({ Bank::eqQuality + band, 126, nullptr });
        list.push_back({ Bank::eqEnable + band, 1, nullptr });
    }
    for (int send = 0; send < 8; ++send) {
        list.push_back({ Bank::sendLevel + send, 126, nullptr });
        list.push_back({ Bank::sendEnable + send, 1, nullptr });
    }
    return list;
}

}  // namespace

MixerStrip::MixerStrip(const char* name, PDevice* device, int index) : PChannel(name, device, index) {
    for (const Parameter& parameter : stripParameters()) {
        auto* made = new UIntValue(0, parameter.max);
        made->setClient(this, parameter.tag);
        values[parameter.tag].reset(made);
    }
}

MixerStrip::~MixerStrip() {
    for (auto& [tag, held] : values) held->setClient(nullptr, 0);
}

UValue* MixerStrip::getParameter(std::int32_t id) const {
    const auto found = values.find(id);
    return found == values.end() ? nullptr : found->second.get();
}

bool MixerStrip::getParameterName(std::int32_t id, CmText& name) const {
    for (const Parameter& parameter : stripParameters()) {
        if (parameter.tag != id || !parameter.name) continue;
        name.assign(parameter.name);
        return true;
    }
    return false;
}

MixerDesk::MixerDesk(const char* name, int channelCount)
    : PDevice(name), selection(new UIntValue(0, channelCount > 0 ? channelCount - 1 : 0)) {
    for (int index = 0; index < channelCount; ++index)
        insertChannel(new MixerStrip(("Channel " + std::to_string(index + 1)).c_str(), this, index), index);
}

UValue* MixerDesk::getParameter(std::int32_t id) const {
    return id == PUniRemote::selectedChannelTag ? selection.get() : nullptr;
}

int CommandLog::handleMessage(FMessage* message) {
    if (!message->isId(PUniRemote::actionMessage)) return 0;
    CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
    const auto* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
    if (!action || action->getCategory() == PMackieRemote::category) return 0;
    actions.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
    return 1;
}

void MackieTest::SetUp() {
    WindowTest::SetUp();
    commands = std::make_unique<GCommandManager>();
    studio = std::make_unique<PStudio>();
    desk = new MixerDesk("ZSP Mixer", channelCount);
    studio->addDevice(desk, 0);
    desk->release();
    remote = new ClockedMackie;
    studio->addDevice(remote, 0);
    remote->release();
    surface = std::make_unique<PMidiInput>(nullptr, "Surface", &wire);
    remote->getMidiOutput()->connect(surface.get());
    log.reset(new CommandLog);
    ASSERT_TRUE(remote->activate());
    commands->addCommandTarget(log.get());
    activationWire = sent();
    remote->refreshParameters();
    flush();
    tick();
    refreshWire = sent();
}

void MackieTest::TearDown() {
    commands->removeCommandTarget(log.get());
    remote->deactivate();
    remote->getMidiOutput()->disconnectAll();
    studio.reset();
    flush();
    commands.reset();
    WindowTest::TearDown();
}

void MackieTest::flush() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
}

void MackieTest::tick() {
    FMessage idle(UController::idleTickMessage);
    remote->handleMessage(&idle);
    flush();
}

void MackieTest::play(const Bytes& messages) {
    for (const auto& bytes : messages) {
        FSharedHolder<PMidiEvent> event(
            new PMidiEvent(bytes[0], bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0));
        remote->getMidiInput()->pushData(event.get());
    }
    tick();
    tick();
}

void MackieTest::sysex(const std::vector<std::uint8_t>& bytes) {
    FSharedHolder<PMidiEvent> event(new PSysexEvent(bytes.data(), static_cast<int>(bytes.size())));
    remote->getMidiInput()->pushData(event.get());
    tick();
}

void MackieTest::submit(const char* category, const char* name) {
    FSharedHolder<GAction> action(new GAction(category, name));
    action->submit();
    flush();
    tick();
}

void MackieTest::showTime(const char* formatted) {
    bool grouped = false;
    const std::string digits = PMackieRemote::timeDisplayText(formatted, grouped);
    remote->showTime(digits, grouped);
}

std::vector<std::pair<int, std::string>> MackieTest::displayTexts(const Bytes& messages) {
    std::vector<std::pair<int, std::string>> texts;
    for (const auto& bytes : messages) {
        if (bytes.size() < 8 || bytes[0] != 0xF0 || bytes[5] != 0x12) continue;
        texts.emplace_back(bytes[6], std::string(bytes.begin() + 7, bytes.end() - 1));
    }
    return texts;
}

int MackieTest::control(const char* name) const {
    return remote->getControlMap()->findEntryIndex(name);
}

const PUniRemoteControlEntry& MackieTest::entry(const char* name) const {
    return *remote->getControlMap()->findEntry(name);
}

}  // namespace mackietest
