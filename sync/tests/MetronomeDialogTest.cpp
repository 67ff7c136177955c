// The metronome's setup dialog on the headless window system: the values it
// shows from the stored settings, OK storing each of them and reactivating
// the metronome, Cancel storing nothing, the test notes a changed note or
// channel plays through the metronome's output (as mido reads them) and the
// volume reaching the engine.

#include "collect/CmString.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UControl.h"
#include "gui/values/UIntValue.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDevice.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PVelocityValue.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "program/texts/PStdString.h"
#include "sync/TMetronome.h"
#include "sync/TMetronomeDialog.h"
#include "sync/tests/GeneratorFixture.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimer.h"
#include "transport/TransportDevice.h"
#include "transport/tests/FakeTimeSource.h"
#include "zspdll/VeCallLog.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings, by dialog tag, with their keys as the metronome reads them.
struct MetronomeSetting {
    std::int32_t tag;
    const char* key;
};
const MetronomeSetting metronomeSettings[] {
    { TMetronomeDialog::midiClickTag, TMetronome::midiClickKey },
    { TMetronomeDialog::channelTag, TMetronome::channelKey },
    { TMetronomeDialog::highNoteTag, TMetronome::highNoteKey },
    { TMetronomeDialog::highVelocityTag, TMetronome::highVelocityKey },
    { TMetronomeDialog::lowNoteTag, TMetronome::lowNoteKey },
    { TMetronomeDialog::lowVelocityTag, TMetronome::lowVelocityKey },
    { TMetronomeDialog::audioClickTag, TMetronome::audioClickKey },
    { TMetronomeDialog::volumeTag, TMetronome::volumeKey },
    { TMetronomeDialog::precountBarsTag, TMetronome::precountBarsKey },
    { TMetronomeDialog::inPlayTag, TMetronome::inPlayKey },
    { TMetronomeDialog::inRecordTag, TMetronome::inRecordKey },
};

UControl* metronomeButton(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
        if (UControl* inner = metronomeButton(sub, tag)) return inner;
    }
    return nullptr;
}

// A metronome that counts its reactivations.
class CountingMetronome : public TMetronome {
public:
    bool reactivate(std::intptr_t ignored) override {
        ++reactivations;
        return TMetronome::reactivate(ignored);
    }
    int reactivations { 0 };
};

class MetronomeDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        defaults->clear();
        ASSERT_TRUE(TTimer::setTimeSource(&clock));
        transport = std::make_unique<TGTransport>();
        studio = std::make_unique<PStudio>();
        loopback = new PLoopbackMidiInterface(2, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        loopback->activate();
        metronome = new CountingMetronome();
        studio->addDevice(metronome, 0);
        metronome->release();
    }
    void TearDown() override {
        metronome->deactivate();
        loopback->deactivate();
        studio.reset();
        if (clockOpen) transport->closeClock();
        transport.reset();
        EXPECT_TRUE(TTimer::setTimeSource(nullptr));
        WindowTest::TearDown();
    }
    const char* section() const { return metronome->getNameText().getChars(); }
    std::int32_t stored(const char* key) const {
        std::int32_t value = -1000;
        studio->readIntSetting(section(), key, value);
        return value;
    }
    // What the loopback's first output sent, as mido reads it.
    std::vector<std::string> sentNotes() {
        loopback->getOutSocket(0)->processDue(std::numeric_limits<double>::infinity());
        std::vector<generatortest::Sent> messages;
        for (const auto& message : loopback->getLoopbackOutput(0)->takeSent())
            messages.push_back({ message.bytes, message.dueTime });
        lastDue.clear();
        for (const auto& message : messages) lastDue.push_back(message.due);
        return generatortest::decodedByMido(messages);
    }

    // The transport's clock on the fake time, a second on: test notes are stamped with its time.
    void runClock() {
        ASSERT_TRUE(transport->openClock());
        clockOpen = true;
        ASSERT_TRUE(clock.waitForSleeper());
        for (int tick = 0; tick < 50; ++tick) {
            clock.advance(20'000'000);
            ASSERT_TRUE(clock.waitForSleeper());
        }
    }

    FakeTimeSource clock;
    bool clockOpen { false };
    std::unique_ptr<TGTransport> transport;
    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
    CountingMetronome* metronome { nullptr };
    std::vector<double> lastDue;
};

TEST_F(MetronomeDialogTest, NothingStoredShowsTheDefaultsAndStoredValuesShowWithTheChannelFromOne) {
    struct Case {
        std::int32_t tag;
        int fresh;
        int storedValue;
        int shownAfterStoring;
    };
    const Case cases[] {
        { TMetronomeDialog::midiClickTag, 1, 0, 0 },    { TMetronomeDialog::channelTag, 10, 3, 4 },
        { TMetronomeDialog::highNoteTag, 60, 76, 76 },  { TMetronomeDialog::highVelocityTag, 100, 90, 90 },
        { TMetronomeDialog::lowNoteTag, 60, 77, 77 },   { TMetronomeDialog::lowVelocityTag, 80, 70, 70 },
        { TMetronomeDialog::audioClickTag, 1, 0, 0 },   { TMetronomeDialog::volumeTag, 16383, 1000, 1000 },
        { TMetronomeDialog::precountBarsTag, 2, 1, 1 }, { TMetronomeDialog::inPlayTag, 0, 1, 1 },
        { TMetronomeDialog::inRecordTag, 1, 0, 0 },
    };
    FSharedHolder<TMetronomeDialog> fresh(new TMetronomeDialog());
    for (const Case& entry : cases) {
        ASSERT_NE(fresh->findValue(entry.tag), nullptr) << entry.tag;
        ASSERT_NE(fresh->findControl(entry.tag), nullptr) << entry.tag;
        EXPECT_EQ(fresh->findValue(entry.tag)->getValue(), entry.fresh) << entry.tag;
    }
    EXPECT_EQ(fresh->findControl(TMetronomeDialog::outputTag)->getValueObject()->getValue(), 1) << "Not Connected";

    for (const Case& entry : cases)
        for (const MetronomeSetting& setting : metronomeSettings)
            if (setting.tag == entry.tag) studio->writeIntSetting(section(), setting.key, entry.storedValue);
    PMidiDevice::storePort(section(), PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey,
                           loopback->getOutSocket(0));
    FSharedHolder<TMetronomeDialog> later(new TMetronomeDialog());
    for (const Case& entry : cases)
        EXPECT_EQ(later->findValue(entry.tag)->getValue(), entry.shownAfterStoring) << entry.tag;
    const auto& ports = later->getPorts();
    const int item = later->findControl(TMetronomeDialog::outputTag)->getValueObject()->getValue();
    ASSERT_GE(item, 2);
    EXPECT_EQ(ports.at(static_cast<std::size_t>(item - 2)), loopback->getOutSocket(0)) << "the stored port is chosen";
}

TEST_F(MetronomeDialogTest, TheClickNotesReadAsNoteNamesAndTakeThemTyped) {
    PStdString::startUp();
    FSharedHolder<TMetronomeDialog> dialog(new TMetronomeDialog());
    const auto textOf = [](const UValue& value) {
        CmText text;
        value.toString(text);
        return std::string(text.getChars() ? text.getChars() : "");
    };
    for (std::int32_t tag : { TMetronomeDialog::highVelocityTag, TMetronomeDialog::lowVelocityTag })
        EXPECT_NE(dynamic_cast<PVelocityValue*>(dialog->findValue(tag)), nullptr) << tag;
    struct Case {
        std::int32_t tag;
        const char* typed;
        int note;
        const char* shown;
    };
    const Case cases[] {
        { TMetronomeDialog::highNoteTag, "D#4", 75, "D#4" },
        { TMetronomeDialog::lowNoteTag, "c1", 36, "C1" },
        { TMetronomeDialog::lowNoteTag, "H2", 36, "C1" },
    };
    EXPECT_EQ(textOf(*dialog->findValue(TMetronomeDialog::highNoteTag)), "C3") << "the default, 60";
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.typed);
        UValue* value = dialog->findValue(entry.tag);
        value->fromString(entry.typed);
        EXPECT_EQ(value->getValue(), entry.note);
        EXPECT_EQ(textOf(*value), entry.shown);
    }
    metronomeButton(dialog.get(), TMetronomeDialog::okTag)->getValueObject()->userSetValue(1);
    EXPECT_EQ(stored(TMetronome::highNoteKey), 75);
    EXPECT_EQ(stored(TMetronome::lowNoteKey), 36);
}

TEST_F(MetronomeDialogTest, OkStoresEveryValueAndReactivatesAndCancelStoresNothing) {
    FSharedHolder<TMetronomeDialog> cancelled(new TMetronomeDialog());
    cancelled->findValue(TMetronomeDialog::highNoteTag)->userSetValue(72);
    cancelled->findValue(TMetronomeDialog::inPlayTag)->userSetValue(1);
    ASSERT_NE(metronomeButton(cancelled.get(), TMetronomeDialog::cancelTag), nullptr);
    metronomeButton(cancelled.get(), TMetronomeDialog::cancelTag)->getValueObject()->userSetValue(1);
    EXPECT_FALSE(cancelled->isAccepted());
    for (const MetronomeSetting& setting : metronomeSettings)
        EXPECT_EQ(stored(setting.key), -1000) << "Cancel stored " << setting.key;
    EXPECT_EQ(metronome->reactivations, 0);

    FSharedHolder<TMetronomeDialog> dialog(new TMetronomeDialog());
    const std::pair<std::int32_t, int> chosen[] {
        { TMetronomeDialog::channelTag, 2 },        { TMetronomeDialog::highNoteTag, 72 },
        { TMetronomeDialog::highVelocityTag, 110 }, { TMetronomeDialog::lowNoteTag, 48 },
        { TMetronomeDialog::lowVelocityTag, 50 },   { TMetronomeDialog::audioClickTag, 0 },
        { TMetronomeDialog::volumeTag, 20000 },     { TMetronomeDialog::precountBarsTag, 4 },
        { TMetronomeDialog::inPlayTag, 1 },         { TMetronomeDialog::inRecordTag, 0 },
        { TMetronomeDialog::midiClickTag, 0 },
    };
    for (const auto& [tag, value] : chosen) dialog->findValue(tag)->userSetValue(value);
    const auto& ports = dialog->getPorts();
    ASSERT_FALSE(ports.empty());
    dialog->findControl(TMetronomeDialog::outputTag)->getValueObject()->userSetValue(2);
    ASSERT_NE(metronomeButton(dialog.get(), TMetronomeDialog::okTag), nullptr);
    metronomeButton(dialog.get(), TMetronomeDialog::okTag)->getValueObject()->userSetValue(1);
    EXPECT_TRUE(dialog->isAccepted());
    for (const auto& [tag, value] : chosen) {
        for (const MetronomeSetting& setting : metronomeSettings) {
            if (setting.tag != tag) continue;
            EXPECT_EQ(stored(setting.key), tag == TMetronomeDialog::channelTag ? value - 1 : value) << setting.key;
        }
    }
    EXPECT_EQ(PMidiDevice::readTextSetting(section(), PMidiDevice::outputPortKey), ports[0]->getNameText());
    EXPECT_EQ(PMidiDevice::readTextSetting(section(), PMidiDevice::outputDeviceKey),
              ports[0]->getDevice()->getNameText());
    EXPECT_EQ(metronome->reactivations, 1);
}

TEST_F(MetronomeDialogTest, AChangedNoteOrChannelPlaysATestNoteAndTheVolumeReachesTheEngine) {
    PMidiDevice::storePort(section(), PMidiDevice::outputDeviceKey, PMidiDevice::outputPortKey,
                           loopback->getOutSocket(0));
    runClock();
    // Switched on, the metronome's output is connected to the stored port.
    ASSERT_TRUE(metronome->activate());
    FMessage on(TMetronome::activateMessage);
    ASSERT_EQ(metronome->handleMessage(&on), 1);
    ASSERT_TRUE(metronome->isSwitchedOn());
    sentNotes();
    FSharedHolder<TMetronomeDialog> dialog(new TMetronomeDialog());
    struct Case {
        std::int32_t tag;
        int value;
        const char* heard;
    };
    const Case cases[] {
        { TMetronomeDialog::highNoteTag, 72, "note_on channel=9 note=72 velocity=100" },
        { TMetronomeDialog::highVelocityTag, 90, "note_on channel=9 note=72 velocity=90" },
        { TMetronomeDialog::channelTag, 1, "note_on channel=0 note=72 velocity=90" },
        { TMetronomeDialog::lowNoteTag, 40, "note_on channel=0 note=40 velocity=80" },
        { TMetronomeDialog::lowVelocityTag, 30, "note_on channel=0 note=40 velocity=30" },
    };
    for (const Case& entry : cases) {
        dialog->findValue(entry.tag)->userSetValue(entry.value);
        const std::vector<std::string> heard = sentNotes();
        ASSERT_EQ(heard.size(), 2u) << entry.heard;
        EXPECT_EQ(heard[0], entry.heard);
        EXPECT_EQ(heard[1].rfind("note_off", 0), 0u) << heard[1];
        EXPECT_NEAR(lastDue[1] - lastDue[0], TMetronomeDialog::testNoteLength, 1e-9) << entry.heard;
    }
    dialog->findValue(TMetronomeDialog::precountBarsTag)->userSetValue(3);
    EXPECT_TRUE(sentNotes().empty()) << "other values play nothing";

    zsp::VeCallLog log;
    dialog->findValue(TMetronomeDialog::volumeTag)->userSetValue(4000);
    const auto volumes = log.callsTo("VE_setClickVolume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].integer(0), 4000);
}

TEST_F(MetronomeDialogTest, TheTransportDevicesMetronomeSetupCommandKnowsTheDialogByName) {
    FSharedHolder<CmObject> made(FClassRegistry::newInstance(TransportDevice::metronomeDialogClassName));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_NE(dynamic_cast<TMetronomeDialog*>(made.get()), nullptr);
}

}  // namespace
