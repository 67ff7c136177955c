// The effects device "ZSP Effects": the plug-ins' programs and parameters as its
// parameters, recording while writing, playback stamped at its sample, touched values,
// pending events, and changes reported off the GUI thread.

#include "PluginTestSupport.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "devices/PAutomation.h"
#include "devices/PParamEvent.h"
#include "devices/PStudio.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/windows/UWindow.h"
#include "testsupport/engine/EngineSession.h"
#include "zspdll/VeCallLog.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPFXDevice.h"
#include "zspinterfaces/values/ZSPParamValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// The song position and start delay the test sets.
class SteppedDevice : public ZSPFXDevice {
public:
    double now { 0.0 };
    double delay { 0.0 };

protected:
    double songSeconds() const override { return now; }
    double startDelay() const override { return delay; }
};

class RecordingAutomation : public PAutomation {
public:
    struct Recorded {
        double time;
        std::int32_t tag;
        float value;
    };
    void recordValue(double time, std::int32_t tag, float value, bool) override {
        recorded.push_back({ time, tag, value });
    }
    std::vector<Recorded> recorded;
};

EngineSession::Options at44100() {
    EngineSession::Options options;
    options.rate = 44100;
    return options;
}

std::int32_t idOf(int slot, int kind, int parameter) {
    return AFxManager::makeAutomationCode(slot, kind, parameter);
}

class EffectsDevice : public ::testing::Test {
protected:
    void SetUp() override {
        folder.add({ "Parameters", "InstrumentParameters" });
        manager = std::make_unique<ManagerSession>();
        device.reset(new SteppedDevice);
        device->setAutomation(automation.get());
    }
    void TearDown() override {
        device.reset();
        manager.reset();
    }

    ZSPParamValue* valueOf(ANEffect* effect, int parameter) {
        return dynamic_cast<ZSPParamValue*>(
            effect->getParameterValues()->getValue(ZSPContainerValue::firstParameterTag + parameter));
    }

    EngineSession session { at44100() };
    PluginFolder folder;
    std::unique_ptr<ManagerSession> manager;
    FSharedHolder<RecordingAutomation> automation { new RecordingAutomation };
    FSharedHolder<SteppedDevice> device;
};

}  // namespace

TEST_F(EffectsDevice, IsTheManagersRecorderAndTheLinkMakesIt) {
    EXPECT_EQ(ZSPFXDevice::global(), device.get());
    EXPECT_EQ((*manager)->getMixer(), device.get());
    EXPECT_STREQ(device->getDisplayName().getChars(), "ZSP Effects");
    device.reset();
    EXPECT_EQ((*manager)->getMixer(), nullptr);

    AMixerHostLink link;
    FSharedHolder<PDevice> made(link.createEffectsDevice());
    ASSERT_NE(dynamic_cast<ZSPFXDevice*>(made.get()), nullptr);
    EXPECT_EQ((*manager)->getMixer(), dynamic_cast<ZSPFXDevice*>(made.get()));
}

TEST_F(EffectsDevice, TenParametersInSendSlotTwoGiveElevenDeviceParameters) {
    ASSERT_EQ((*manager)->setSendEffect(2, manager->index("Parameters")), 1);
    ASSERT_EQ(device->getNumParameters(), 11);
    EXPECT_EQ(device->getParameterId(0), idOf(2, 19, 0));
    for (int n = 0; n < 10; ++n) EXPECT_EQ(device->getParameterId(n + 1), idOf(2, 18, n));
    EXPECT_EQ(device->getParameterId(11), -1);
    CmText name;
    EXPECT_TRUE(device->getParameterName(idOf(2, 18, 4), name));
    EXPECT_STREQ(name.getChars(), "S3 Parameters Param 4");
    EXPECT_FALSE(device->getParameterName(idOf(3, 18, 4), name));
    EXPECT_STREQ(name.getChars(), "Not found");
    EXPECT_TRUE(device->getParameterText(idOf(2, 19, 0), name, 0));
    EXPECT_STREQ(name.getChars(), "Program");
    device->getParameterText(-1, name, 0);
    EXPECT_STREQ(name.getChars(), "");
    EXPECT_EQ(device->getParameter(idOf(2, 19, 0)), nullptr) << "programs have no value";
    EXPECT_EQ(device->getParameter(idOf(2, 18, 4)), valueOf((*manager)->getSendEffect(2), 4));
    std::string insert;
    EXPECT_FALSE(device->getInsertParameterName(4, 1098 + 1, insert, -1));
    EXPECT_EQ(insert, "Insert 1 Not found");
}

TEST_F(EffectsDevice, PlaybackIsStampedAtItsSampleAndAppliedAtOnceForKindOne) {
    ASSERT_EQ((*manager)->setSendEffect(2, manager->index("Parameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(2);
    VeCallLog log;
    device->scheduleParameter(12.5, idOf(2, 18, 3), 0.3f);
    auto stamps = log.callsTo("VE_setTimeStamp");
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].integer(0), 551250);
    EXPECT_EQ(stamps[1].integer(0), -1);
    EXPECT_FLOAT_EQ(effect->getParameter(3), 0.3f);

    log.clear();
    PParamEvent event(4.0, idOf(2, 18, 5), 0.7f);
    event.setKind(1);
    device->playEvent(&event);
    stamps = log.callsTo("VE_setTimeStamp");
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].integer(0), -1);
    EXPECT_FLOAT_EQ(effect->getParameter(5), 0.7f);
    EXPECT_EQ(device->getPendingCount(), 0);

    device->scheduleParameter(-1.0, idOf(2, 19, 0), 1.0f);
    EXPECT_EQ(effect->getProgram(), 3) << "program codes select programs";
}

TEST_F(EffectsDevice, TickPlaysPendingEventsUpToTheStartDelayAheadInTimeOrder) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("Parameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    for (const auto& [time, parameter, value] : std::vector<std::tuple<double, int, float>> {
             { 1.30, 1, 0.9f }, { 1.05, 1, 0.6f }, { 1.10, 2, 0.5f }, { 2.00, 1, 0.1f } }) {
        PParamEvent event(time, idOf(0, 18, parameter), value);
        device->playEvent(&event);
    }
    EXPECT_EQ(device->getPendingCount(), 4);
    VeCallLog log;
    device->now = 1.0;
    device->delay = 0.35;
    device->tick();
    const auto stamps = log.callsTo("VE_setTimeStamp");
    const std::vector<std::int64_t> expected { 46305, -1, 48510, -1, 57330, -1 };
    ASSERT_EQ(stamps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(stamps[i].integer(0), expected[i]) << i;
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.9f) << "the later change came last";
    EXPECT_FLOAT_EQ(effect->getParameter(2), 0.5f);
    EXPECT_EQ(device->getPendingCount(), 1);
}

TEST_F(EffectsDevice, AUserChangeCancelsThePendingEventsOfExactlyThatParameter) {
    ASSERT_EQ((*manager)->setSendEffect(0, manager->index("Parameters")), 1);
    ASSERT_EQ((*manager)->setSendEffect(1, manager->index("Parameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    for (const auto& [slot, parameter] : std::vector<std::pair<int, int>> { { 0, 4 }, { 0, 4 }, { 0, 5 }, { 1, 4 } }) {
        PParamEvent event(3.0, idOf(slot, 18, parameter), 0.2f);
        device->playEvent(&event);
    }
    valueOf(effect, 4)->userSetFloat(0.9f);
    EXPECT_EQ(device->getPendingCount(), 2);
    device->now = 3.0;
    device->delay = 0.1;
    device->tick();
    EXPECT_FLOAT_EQ(effect->getParameter(4), 0.9f);
    EXPECT_FLOAT_EQ(effect->getParameter(5), 0.2f);
    ASSERT_FALSE(automation->recorded.empty());
    EXPECT_EQ(automation->recorded.back().tag, idOf(0, 18, 4)) << "the user's change was recorded";
}

TEST_F(EffectsDevice, WhileWritingAReportedChangeIsTouchedAndHeldUntilTheStop) {
    ASSERT_EQ((*manager)->setInstrumentEffect(0, manager->index("InstrumentParameters")), 1);
    ANEffect* instrument = (*manager)->getInstrumentEffect(0);
    ZSPParamValue* value = valueOf(instrument, 3);
    device->setWrite(true);
    device->now = 7.25;
    instrument->getRecord()->setParameter(instrument->getRecord(), 3, 0.4f);
    AFxManager::hostCallback(instrument->getRecord(), ZspHostParameterChanged, 3, 0, nullptr, 0.4f);
    EXPECT_TRUE(value->isTouched());
    EXPECT_FLOAT_EQ(value->getFloat(), 0.4f);
    EXPECT_EQ(device->getTouchedCount(), 1);
    ASSERT_EQ(automation->recorded.size(), 1u);
    EXPECT_DOUBLE_EQ(automation->recorded[0].time, 7.25);
    EXPECT_EQ(automation->recorded[0].tag, idOf(0, 28, 3));
    EXPECT_FLOAT_EQ(automation->recorded[0].value, 0.4f);

    device->scheduleParameter(-1.0, idOf(0, 28, 3), 0.9f);
    EXPECT_FLOAT_EQ(instrument->getParameter(3), 0.4f) << "playback leaves a touched value alone";
    device->automationStopped();
    EXPECT_FALSE(value->isTouched());
    EXPECT_EQ(device->getTouchedCount(), 0);
    device->scheduleParameter(-1.0, idOf(0, 28, 3), 0.9f);
    EXPECT_FLOAT_EQ(instrument->getParameter(3), 0.9f);
    EXPECT_FLOAT_EQ(value->getFloat(), 0.9f);

    device->setWrite(false);
    AFxManager::hostCallback(instrument->getRecord(), ZspHostParameterChanged, 3, 0, nullptr, 0.2f);
    EXPECT_FALSE(value->isTouched()) << "reading alone touches nothing";
}

TEST_F(EffectsDevice, AChangeReportedOffTheGuiThreadWaitsForItWithTheTimeItCameAt) {
    ASSERT_EQ((*manager)->setSendEffect(6, manager->index("Parameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(6);
    ZSPParamValue* value = valueOf(effect, 8);
    device->now = 2.5;
    // As a plug-in does while it processes: its parameter moves, then it tells the host.
    std::thread engine([&] {
        ZspEffect* record = effect->getRecord();
        record->setParameter(record, 8, 0.65f);
        AFxManager::hostCallback(record, ZspHostParameterChanged, 8, 0, nullptr, 0.65f);
    });
    engine.join();
    device->now = 3.0;
    EXPECT_FLOAT_EQ(value->getFloat(), 0.25f) << "not on the engine's thread";
    EXPECT_TRUE(automation->recorded.empty());
    device->takeReportedChanges();
    EXPECT_FLOAT_EQ(value->getFloat(), 0.65f);
    ASSERT_EQ(automation->recorded.size(), 1u);
    EXPECT_DOUBLE_EQ(automation->recorded[0].time, 2.5);
    EXPECT_EQ(automation->recorded[0].tag, idOf(6, 18, 8));
}

// A window that takes every message; the editor notices below count what it was told.
class QuietEditorWindow : public UWindow {
public:
    int handleMessage(FMessage*) override { return 1; }
};
std::vector<std::string> toldEditor;
void parameterToldEditor(ANEffect*) {
    toldEditor.emplace_back("parameter");
}
void programToldEditor(ANEffect*) {
    toldEditor.emplace_back("program");
}

// An open editor hears of a parameter the plug-in moved while it processed only when the
// GUI thread's idle tick reaches the device, once however often it moved; a program chosen
// on the GUI thread is told at once, the program before its parameters.
TEST_F(EffectsDevice, TheIdleTickTellsTheOpenEditorOfChangesMadeOffTheGuiThread) {
    ASSERT_EQ((*manager)->setSendEffect(6, manager->index("Parameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(6);
    FSharedHolder<QuietEditorWindow> window(new QuietEditorWindow);
    effect->setEditorWindow(window.get());
    ANEffect::setEditorNotices(&parameterToldEditor, &programToldEditor);
    toldEditor.clear();
    std::thread engine([&] {
        ZspEffect* record = effect->getRecord();
        for (float value : { 0.5f, 0.65f }) {
            record->setParameter(record, 8, value);
            AFxManager::hostCallback(record, ZspHostParameterChanged, 8, 0, nullptr, value);
        }
    });
    engine.join();
    EXPECT_TRUE(toldEditor.empty()) << "nothing on the engine's thread";
    FMessage idle(UController::idleTickMessage);
    device->handleMessage(&idle);
    EXPECT_EQ(toldEditor, std::vector<std::string>({ "parameter" }));
    device->handleMessage(&idle);
    EXPECT_EQ(toldEditor.size(), 1u) << "told once";
    toldEditor.clear();
    ASSERT_TRUE(effect->setProgram(1));
    EXPECT_EQ(toldEditor, std::vector<std::string>({ "program", "parameter" }));
    ANEffect::setEditorNotices(nullptr, nullptr);
    effect->setEditorWindow(nullptr);
}

// The program's mixer in a studio, with the host's link: the mixer makes the device.
struct EffectsDeviceInTheStudio : ::testing::Test {
    EffectsDeviceInTheStudio() {
        folder.add({ "Parameters" });
        manager.emplace();
        createHostBusses();
        ZSPMixerDevice::startUp();
        AMixerHostLink::startUp();
    }
    ~EffectsDeviceInTheStudio() override {
        AMixerHostLink::shutDown();
        ZSPMixerDevice::shutDown();
        deleteHostBusses();
    }

    EngineSession session { at44100() };
    PluginFolder folder;
    PStudio studio;
    std::optional<ManagerSession> manager;
};

TEST_F(EffectsDeviceInTheStudio, TheMixerAddsItAndChannelInsertChangesAreRecordedByTheirChannel) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    ASSERT_NE(mixer, nullptr);
    auto* device = dynamic_cast<ZSPFXDevice*>(studio.findDeviceByName("ZSP Effects"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, ZSPFXDevice::global());
    EXPECT_EQ((*manager)->getMixer(), device);

    ZSPChannel* channel = mixer->createChannel(1, false, true);
    ASSERT_NE(channel, nullptr);
    FSharedHolder<RecordingAutomation> recorder(new RecordingAutomation);
    channel->setAutomation(recorder.get());
    ASSERT_EQ((*manager)->setInsertEffect(1, 2, manager->index("Parameters")), 1);
    ANEffect* insert = (*manager)->getInsertEffect(1, 2);
    const std::int32_t id = AFxManager::firstInsertAutomationId + 2 * AFxManager::insertAutomationStride + 1 + 5;
    UValue* shown = channel->getParameter(id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, insert->getParameterValues()->getValue(ZSPContainerValue::firstParameterTag + 5));
    CmText name;
    EXPECT_TRUE(channel->getParameterName(id, name));
    EXPECT_STREQ(name.getChars(), "INS3 Parameters Param 5");

    channel->setWrite(true);
    dynamic_cast<ZSPParamValue*>(shown)->userSetFloat(0.45f);
    EXPECT_FLOAT_EQ(insert->getParameter(5), 0.45f);
    ASSERT_EQ(recorder->recorded.size(), 1u);
    EXPECT_EQ(recorder->recorded[0].tag, id);
    EXPECT_FLOAT_EQ(recorder->recorded[0].value, 0.45f);
    EXPECT_TRUE(dynamic_cast<ZSPParamValue*>(shown)->isTouched()) << "the channel writes";
    mixer->clearParameterQueues();
    EXPECT_FALSE(dynamic_cast<ZSPParamValue*>(shown)->isTouched()) << "the engine's stop frees it";
    channel->setAutomation(nullptr);

    UValue* on = insert->getParameterValues()->getValue(ZSPContainerValue::onTag);
    EXPECT_EQ(on, channel->getParameter(ZSPChannel::insertActiveFirstId + 2)) << "the channel's own switch";
}

// The mixer's W ALL and R ALL switches carry the effects device's automation with them: a
// master-insert change made while writing is recorded, and the recorded value plays back
// into the plug-in while reading.
TEST_F(EffectsDeviceInTheStudio, WriteAllAndReadAllSwitchTheEffectsDevicesAutomationToo) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    auto* device = dynamic_cast<ZSPFXDevice*>(studio.findDeviceByName("ZSP Effects"));
    ASSERT_NE(device, nullptr);
    // Bound both ways, as a project's automation track binds it.
    FSharedHolder<RecordingAutomation> recorder(new RecordingAutomation);
    recorder->setController(device);
    device->setAutomation(recorder.get());
    ASSERT_EQ((*manager)->setMasterEffect(1, manager->index("Parameters")), 1);
    ANEffect* master = (*manager)->getMasterEffect(1);
    ASSERT_NE(master, nullptr);

    mixer->getParameter(ZSPMixerDevice::writeAllTag)->userSetValue(1);
    EXPECT_TRUE(device->isWriteOn());
    EXPECT_TRUE(recorder->getWrite()) << "W ALL reaches the device's automation";
    mixer->getParameter(ZSPMixerDevice::writeAllTag)->userSetValue(0);
    EXPECT_FALSE(recorder->getWrite());

    mixer->getParameter(ZSPMixerDevice::readAllTag)->userSetValue(1);
    EXPECT_TRUE(recorder->getRead()) << "R ALL reaches the device's automation";
    const std::int32_t id = idOf(1, ANEffect::codeMasterParameter, 3);
    FSharedHolder<PParamEvent> event(new PParamEvent(0.0, id, 0.8f));
    event->setKind(1);
    recorder->playEvent(event.get());
    EXPECT_FLOAT_EQ(master->getParameter(3), 0.8f) << "the written value plays into the plug-in";
    mixer->getParameter(ZSPMixerDevice::readAllTag)->userSetValue(0);
    EXPECT_FALSE(recorder->getRead());
    event->setStartValue(0.2f);
    event->setEndValue(0.2f);
    recorder->playEvent(event.get());
    EXPECT_FLOAT_EQ(master->getParameter(3), 0.8f) << "nothing plays with R ALL off";
    recorder->setController(nullptr);
    device->setAutomation(nullptr);
}

// The program stand-in: it answers "CreateAutomation" as the front project does, with an
// automation bound to the controller the message names.
class ProjectStandIn : public UApplication {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isNamed(ZSPMixerDevice::createAutomationMessage)) return UApplication::handleMessage(message);
        auto* controller = dynamic_cast<PController*>(message->getObjectAttribute(ZSPMixerDevice::controllerAttribute));
        if (controller == nullptr) return 0;
        asked.push_back(controller);
        FSharedHolder<RecordingAutomation> made(new RecordingAutomation);
        made->setController(controller);
        controller->setAutomation(made.get());
        return 1;
    }
    std::vector<PController*> asked;
};

// Switched on without automation, the mixer device and the effects device each ask the
// program once for a track, and the new track's automation takes the switch.
TEST_F(EffectsDeviceInTheStudio, WriteAllAsksForTheDevicesAutomationTracksOnce) {
    ProjectStandIn program;
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    PController* device = mixer->getEffectsDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->getAutomation(), nullptr);
    mixer->getParameter(ZSPMixerDevice::writeAllTag)->userSetValue(1);
    EXPECT_EQ(program.asked, (std::vector<PController*> { mixer, device }));
    ASSERT_NE(device->getAutomation(), nullptr);
    EXPECT_TRUE(device->getAutomation()->getWrite()) << "the new track writes";
    mixer->getParameter(ZSPMixerDevice::writeAllTag)->userSetValue(0);
    mixer->getParameter(ZSPMixerDevice::readAllTag)->userSetValue(1);
    EXPECT_TRUE(device->getAutomation()->getRead());
    EXPECT_EQ(program.asked.size(), 2u) << "no second track";
    mixer->getParameter(ZSPMixerDevice::readAllTag)->userSetValue(0);
    for (PController* controller : program.asked) {
        controller->getAutomation()->setController(nullptr);
        controller->setAutomation(nullptr);
    }
}

TEST_F(EffectsDeviceInTheStudio, PannerAndInsertReportsReachTheirChannelWithinTheirLimits) {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    auto* device = dynamic_cast<ZSPFXDevice*>(studio.findDeviceByName("ZSP Effects"));
    ASSERT_NE(device, nullptr);
    ZSPChannel* channel = mixer->createChannel(3, false, true);
    FSharedHolder<RecordingAutomation> recorder(new RecordingAutomation);
    channel->setAutomation(recorder.get());
    struct Case {
        int code;
        int channel;
        int index;
        std::int32_t recordedId;
    };
    const std::vector<Case> cases {
        { 27, 3, 0, 1026 }, { 27, 3, 1, 0x50414E31 }, { 27, 3, 2, 1066 },       { 27, 3, 32, 1096 },
        { 27, 3, 33, -1 },  { 27, 4, 0, -1 },         { 23, 3, 0, 1098 + 256 }, { 25, 3, 255, 1098 + 768 + 255 },
        { 25, 3, 256, -1 },
    };
    for (const Case& c : cases) {
        recorder->recorded.clear();
        device->recordAutomation(c.code, 0.3f, c.channel, c.index);
        if (c.recordedId < 0) {
            EXPECT_TRUE(recorder->recorded.empty()) << c.code << " " << c.channel << " " << c.index;
            continue;
        }
        ASSERT_EQ(recorder->recorded.size(), 1u) << c.code << " " << c.index;
        EXPECT_EQ(recorder->recorded[0].tag, c.recordedId) << c.code << " " << c.index;
    }
    EXPECT_NEAR(channel->getParameter(ZSPChannel::panId)->getNormalized(), 0.3f, 1e-4) << "the pan value moved";
    channel->setAutomation(nullptr);
}

}  // namespace zsp::test
