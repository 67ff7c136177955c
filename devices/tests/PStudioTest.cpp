#include "devices/PStudio.h"
#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PDeviceDescription.h"
#include "devices/PDeviceLink.h"
#include "devices/PPreviewer.h"
#include "devices/PStudioSetup.h"
#include "devices/PStudioSetupItem.h"
#include "devices/tests/RecordingDevice.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UAlert.h"
#include "platform/registry/RegistryFileBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/Keys.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// A device kind the stored device list names; its type name is its class name.
class StoredSynth : public RecordingDevice {
    TARVEX_CLASS(StoredSynth)

    StoredSynth() : RecordingDevice("StoredSynth", journal) { }
    static inline Journal* journal { nullptr };
};

TARVEX_DEFINE_CLASS(StoredSynth, PDevice, 0)

namespace {

// A device that keeps one number with the project; a negative number it reads fails the read.
class ProjectDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    bool writeTo(FArchive* archive) const override { return archive->getStream()->writeInt32(number); }
    bool readFrom(FArchive* archive) override { return archive->getStream()->readInt32(number) && number >= 0; }
    std::int32_t number { 0 };
};

std::vector<std::string> deviceNames(const PStudio& studio) {
    std::vector<std::string> names;
    for (int i = 0; i < studio.getDeviceCount(); ++i) names.push_back(studio.getDevice(i)->getNameText().getChars());
    return names;
}

std::vector<std::string> itemsOf(UMenu* menu) {
    std::vector<std::string> items;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        UMenuItem* item = menu->getItemAt(i);
        items.push_back(std::string(item->getText().getChars()) + "=" + std::to_string(item->getTag()));
    }
    menu->release();
    return items;
}

class PStudioTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StoredSynth::journal = &journal;
    }
    void TearDown() override {
        studio.reset();
        StoredSynth::journal = nullptr;
        WindowTest::TearDown();
    }

    // Adds a new recording device; the studio holds the only reference.
    template <class Kind = RecordingDevice>
    Kind* add(const char* name, std::uint32_t flags = 0) {
        auto* device = new Kind(name, &journal);
        studio->addDevice(device, flags);
        device->release();
        return device;
    }

    std::unique_ptr<PStudio> studio { std::make_unique<PStudio>() };
};

}  // namespace

TEST_F(PStudioTest, NamesAreMadeUnique) {
    for (int i = 0; i < 3; ++i) add("MIDI");
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "MIDI", "MIDI 2", "MIDI 3" }));
    studio->removeDevice(studio->findDeviceByName("MIDI 2"));
    add("MIDI");
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "MIDI", "MIDI 3", "MIDI 2" }));
    EXPECT_EQ(studio->getDevice(2)->getDisplayName(), "MIDI") << "the type name stays";
    EXPECT_EQ(studio->findDeviceByName(nullptr), nullptr);
    EXPECT_EQ(studio->findDeviceByClass("PDevice"), studio->getDevice(0));
    EXPECT_EQ(itemsOf(studio->buildDeviceMenu(nullptr, nullptr)),
              (std::vector<std::string> { "MIDI=0", "MIDI 3=1", "MIDI 2=2" }));
}

TEST_F(PStudioTest, DevicesLiveWithTheStudio) {
    add("A");
    add("B");
    EXPECT_TRUE(journal.empty()) << "listed only before activation";
    studio->activateDevices();
    EXPECT_EQ(journal, (Journal { "A:activate", "B:activate", "A:refresh", "B:refresh" }));
    journal.clear();
    add("C");
    EXPECT_EQ(journal, (Journal { "C:activate", "C:refresh" }));
    journal.clear();
    CmObject sender;
    studio->update(&sender, 5);
    EXPECT_EQ(journal, (Journal { "A:update 5", "B:update 5", "C:update 5" })) << "changes reach every active device";

    journal.clear();
    studio->suspendDevices(false);
    studio->suspendDevices(true);
    studio->resumeDevices(false);
    studio->resumeDevices(true);
    EXPECT_EQ(journal, (Journal { "A:suspend project", "B:suspend project", "C:suspend project", "A:resume project",
                                  "B:resume project", "C:resume project" }))
        << "a second suspend and a resume without one reach no device";

    journal.clear();
    FSharedHolder<FMessage> broadcast(new FMessage(PDevice::broadcastMessage));
    EXPECT_EQ(studio->handleMessage(broadcast.get()), 1);
    studio->idleDevices();
    studio->removeDevice(studio->findDeviceByName("B"));
    studio->deactivateDevices();
    EXPECT_EQ(journal, (Journal { "A:message", "B:message", "C:message", "A:idle", "B:idle", "C:idle", "B:deactivate",
                                  "C:deactivate", "A:deactivate" }));
}

TEST_F(PStudioTest, AFixedDeviceIsKeptWithAnAlert) {
    PDevice* fixed = add("Engine", PDeviceDescription::fixedFlag);
    std::string shown;
    {
        ModalScript script(controller, [&shown](UWindow* window) {
            if (window->isKindOf("UAlert")) shown = static_cast<UAlert*>(window)->getText().getChars();
        });
        studio->removeDevice(fixed);
    }
    EXPECT_EQ(shown, "This device \"Engine\" can not be removed.");
    EXPECT_EQ(studio->getDeviceCount(), 1);
}

TEST_F(PStudioTest, TheStoredListRecreatesDevicesAfterTheFixedOnes) {
    add("Engine", PDeviceDescription::fixedFlag);
    add("Old");
    add("Driver", PDeviceDescription::fixedFlag | PDeviceDescription::hiddenFlag);
    studio->activateDevices();
    journal.clear();
    PStudioSetup setup;
    setup.addTypeName("StoredSynth");
    setup.addTypeName("NoSuchDevice");
    setup.addTypeName("StoredSynth");
    {
        ModalScript answer(controller, [](UWindow*) {});
        studio->applySetup(&setup);
    }
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "Engine", "Driver", "StoredSynth", "StoredSynth 2" }));
    EXPECT_EQ(journal.front(), "Driver:deactivate");
    EXPECT_EQ(journal.back(), "StoredSynth 2:refresh") << "active again as before";
    EXPECT_TRUE(studio->isActivated());
}

// The program makes some of its own devices once at start (the transport): the stored list
// names them, nothing can make them again, so they stay instead of being lost at every start
// after the first. One the list no longer names still goes.
TEST_F(PStudioTest, AListedDeviceNothingCanMakeAgainStaysWhereItIs) {
    add("Engine", PDeviceDescription::fixedFlag);
    PDevice* transport = add("Transport");
    add("Old");
    add("StoredSynth");
    PStudioSetup withoutOld;
    withoutOld.addTypeName("Transport");
    withoutOld.addTypeName("StoredSynth");
    studio->applySetup(&withoutOld);
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "Engine", "Transport", "StoredSynth" }));
    EXPECT_EQ(studio->findDeviceByName("Transport"), transport) << "the same device, not a new one";
}

namespace {

// The kinds the program registers for the devices it makes at start, under their display names.
constexpr char transportKind[] { "Transport" };
constexpr char deckKind[] { "ZSP Multitrack" };
constexpr char jackMidiKind[] { "JACK MIDI" };
constexpr char defaultMidiKind[] { "Default MIDI Ports" };
Journal* madeKinds { nullptr };

template <const char* Kind>
CmObject* makeKind(CmObject* /*studio*/) {
    if (madeKinds) madeKinds->push_back(Kind);
    return new RecordingDevice(Kind);
}

// As the engine deck: the kind puts its device in the studio itself, fixed, and hands
// over a reference.
CmObject* makeFixedInStudio(CmObject* studio) {
    if (madeKinds) madeKinds->push_back(deckKind);
    auto* device = new RecordingDevice(deckKind);
    static_cast<PStudio*>(studio)->addDevice(device, PDeviceDescription::fixedFlag);
    return device;
}

// A kind whose device cannot be made now, as JACK MIDI ports without a JACK server.
CmObject* makeNothingNow(CmObject* /*studio*/) {
    return nullptr;
}

std::vector<std::string> storedDeviceList() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    CmObject* stored = defaults->getObject(PStudio::setupSection, PStudio::deviceListKey, "PStudioSetup");
    std::vector<std::string> names;
    for (int i = 0; stored && i < static_cast<PStudioSetup*>(stored)->getCount(); ++i) {
        const char* name = static_cast<PStudioSetup*>(stored)->getTypeName(i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace

// A start on the settings of an earlier one: the studio of the new start holds none of
// the earlier devices, and every one of them, fixed or not, comes back through its kind.
TEST_F(PStudioTest, AFreshStudioMakesEveryStoredDeviceAgainThroughTheRegisteredKinds) {
    PComponentRegistry registry;
    constexpr int devicesCategory = PComponentRegistry::studioDevices;
    registry.registerComponent(devicesCategory, transportKind, 1, &makeKind<transportKind>);
    registry.registerComponent(devicesCategory, deckKind, 1, &makeFixedInStudio);
    registry.registerComponent(devicesCategory, jackMidiKind, 1, &makeKind<jackMidiKind>);
    registry.registerComponent(devicesCategory, defaultMidiKind, 1, &makeKind<defaultMidiKind>);
    add(deckKind, PDeviceDescription::fixedFlag);
    add("Effects", PDeviceDescription::fixedFlag | PDeviceDescription::hiddenFlag);
    add(transportKind);
    add(jackMidiKind, PDeviceDescription::fixedFlag);
    add(defaultMidiKind, PDeviceDescription::fixedFlag);
    add(jackMidiKind);
    studio->storeDeviceList();

    studio.reset();
    studio = std::make_unique<PStudio>();
    Journal made;
    madeKinds = &made;
    studio->applyStoredSetup();
    madeKinds = nullptr;
    const std::vector<std::string> expected { deckKind, transportKind, jackMidiKind, defaultMidiKind,
                                              std::string(jackMidiKind) + " 2" };
    EXPECT_EQ(deviceNames(*studio), expected) << "every device but the hidden one, by name, each once";
    EXPECT_EQ(made, (Journal { deckKind, transportKind, jackMidiKind, defaultMidiKind, jackMidiKind }))
        << "each made by its registered kind";
    EXPECT_TRUE(studio->getUnavailableDevices().empty());
    {
        ModalScript answer(controller, [](UWindow*) {});
        studio->removeDevice(studio->findDeviceByName(deckKind));
    }
    EXPECT_NE(studio->findDeviceByName(deckKind), nullptr) << "fixed, as its kind put it in the studio";

    // The next start of the same program finds them made by its own start already: they stay.
    PDevice* transport = studio->findDeviceByName(transportKind);
    studio->storeDeviceList();
    made.clear();
    madeKinds = &made;
    studio->applyStoredSetup();
    madeKinds = nullptr;
    EXPECT_EQ(deviceNames(*studio), expected);
    EXPECT_TRUE(made.empty()) << "nothing made twice";
    EXPECT_EQ(studio->findDeviceByName(transportKind), transport);
}

// Three starts on the same settings, none of which knows the sampler and none of which
// can open JACK MIDI ports: both stay in the list for a start that can make them; the
// user hears of the sampler once, of the ports never (their kind is there, their server
// is not).
TEST_F(PStudioTest, AStoredDeviceNothingKnowsStaysListedAndIsReportedOnceAKindThatFailsNowSilently) {
    PComponentRegistry registry;
    registry.registerComponent(PComponentRegistry::studioDevices, jackMidiKind, 1, &makeNothingNow);
    auto* setup = new PStudioSetup;
    for (const char* name : { "StoredSynth", "Vanished Sampler", jackMidiKind }) setup->addTypeName(name);
    ASSERT_TRUE(studio->writeObjectSetting(PStudio::setupSection, PStudio::deviceListKey, setup));
    std::vector<std::string> alerts;
    const auto noteAlert = [&alerts](UWindow* window) {
        if (window->isKindOf("UAlert")) alerts.emplace_back(static_cast<UAlert*>(window)->getText().getChars());
    };
    for (int start = 0; start < 3; ++start) {
        studio = std::make_unique<PStudio>();
        {
            ModalScript answer(controller, noteAlert);
            studio->applyStoredSetup();
            studio->applyStoredSetup();
        }
        EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "StoredSynth" }));
        EXPECT_EQ(studio->getUnavailableDevices(), (std::vector<std::string> { "Vanished Sampler", jackMidiKind }));
        studio->storeDeviceList();
        EXPECT_EQ(storedDeviceList(), (std::vector<std::string> { "StoredSynth", "Vanished Sampler", jackMidiKind }))
            << "still listed after start " << start;
    }
    EXPECT_EQ(alerts, (std::vector<std::string> {
                          "The device \"Vanished Sampler\" can not be made here; it stays in the device list." }));

    // A start that knows the sampler makes it; one that does not know it again tells again.
    {
        PComponentRegistry withSampler;
        withSampler.registerComponent(PComponentRegistry::studioDevices, jackMidiKind, 1, &makeNothingNow);
        withSampler.registerComponent(PComponentRegistry::studioDevices, "Vanished Sampler", 1,
                                      [](CmObject*) -> CmObject* { return new RecordingDevice("Vanished Sampler"); });
        studio = std::make_unique<PStudio>();
        ModalScript answer(controller, noteAlert);
        studio->applyStoredSetup();
        EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "StoredSynth", "Vanished Sampler" }));
        studio->storeDeviceList();
    }
    alerts.clear();
    studio = std::make_unique<PStudio>();
    {
        ModalScript answer(controller, noteAlert);
        studio->applyStoredSetup();
    }
    EXPECT_EQ(alerts.size(), 1u) << "gone again after a start that had it";
}

// A ReWire application's device is fixed and made by the start that finds the application
// running, by no kind: the list leaves it out, so a start without the application has
// nothing to report. Fixed devices a kind or a class makes stay listed.
TEST_F(PStudioTest, AFixedDeviceNoKindMakesIsLeftOutOfTheStoredList) {
    PComponentRegistry registry;
    registry.registerComponent(PComponentRegistry::studioDevices, deckKind, 1, &makeKind<deckKind>);
    add(deckKind, PDeviceDescription::fixedFlag);
    add("jack_simple_client", PDeviceDescription::fixedFlag | PDeviceDescription::projectFlag);
    add("StoredSynth", PDeviceDescription::fixedFlag);
    studio->storeDeviceList();
    EXPECT_EQ(storedDeviceList(), (std::vector<std::string> { deckKind, "StoredSynth" }));

    std::vector<std::string> alerts;
    const auto noteAlert = [&alerts](UWindow* window) {
        if (window->isKindOf("UAlert")) alerts.emplace_back(static_cast<UAlert*>(window)->getText().getChars());
    };
    studio = std::make_unique<PStudio>();
    add(deckKind, PDeviceDescription::fixedFlag);
    {
        ModalScript answer(controller, noteAlert);
        studio->applyStoredSetup();
    }
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { deckKind, "StoredSynth" }));
    EXPECT_TRUE(studio->getUnavailableDevices().empty());
}

// A program that has no one to ask (a test of the whole program, a start without windows)
// hands the text to its own report and goes on.
TEST_F(PStudioTest, TheReportOfUnknownDevicesGoesWhereTheProgramSends) {
    static std::vector<std::string> reported;
    reported.clear();
    const PStudio::Report previous = PStudio::setReport([](const char* text) { reported.emplace_back(text); });
    PStudioSetup setup;
    setup.addTypeName("Vanished Sampler");
    setup.addTypeName("Lost Echo");
    studio->applySetup(&setup);
    PStudio::setReport(previous);
    EXPECT_EQ(reported, (std::vector<std::string> {
                            "The device \"Vanished Sampler\" can not be made here; it stays in the device list.\n"
                            "The device \"Lost Echo\" can not be made here; it stays in the device list." }));
}

namespace {

// A device whose start throws, as one whose thread or port cannot be made.
class FailingDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    bool activate() override {
        RecordingDevice::activate();
        throw std::runtime_error("no port");
    }
};

}  // namespace

// A device that fails to start costs that device only: the others start, it leaves the studio
// and the stored list (so the next start does not meet it again) and the user is told once.
TEST_F(PStudioTest, ADeviceThatFailsToStartIsDroppedWithAMessageAndLeavesTheStoredList) {
    static std::vector<std::string> reported;
    reported.clear();
    const PStudio::Report previous = PStudio::setReport([](const char* text) { reported.emplace_back(text); });
    add("A");
    add<FailingDevice>("Broken");
    add("B");
    studio->activateDevices();
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(storedDeviceList(), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(journal, (Journal { "A:activate", "Broken:activate", "B:activate", "A:refresh", "B:refresh",
                                  "Broken:deactivate" }));
    EXPECT_TRUE(studio->isActivated());

    auto* late = new FailingDevice("Late", &journal);
    EXPECT_FALSE(studio->addDevice(late, 0)) << "one added while running";
    late->release();
    EXPECT_EQ(deviceNames(*studio), (std::vector<std::string> { "A", "B" }));
    PStudio::setReport(previous);
    EXPECT_EQ(reported, (std::vector<std::string> {
                            "The device \"Broken\" failed to start; it has been removed from the studio.",
                            "The device \"Late\" failed to start; it has been removed from the studio." }));
}

TEST_F(PStudioTest, ShiftAloneAtStartSkipsTheStoredList) {
    add("Fixed", PDeviceDescription::fixedFlag);
    add("StoredSynth");
    studio->storeDeviceList();
    struct Case {
        std::vector<int> keys;
        std::size_t devices;
    };
    const Case cases[] { { { win::VK_SHIFT }, 1 }, { { win::VK_SHIFT, win::VK_CONTROL }, 2 }, { {}, 2 } };
    for (const Case& c : cases) {
        studio = std::make_unique<PStudio>();
        add("Fixed", PDeviceDescription::fixedFlag);
        for (int key : c.keys) backend->pressKey(key);
        studio->applyStoredSetup();
        for (int key : c.keys) backend->releaseKey(key);
        EXPECT_EQ(static_cast<std::size_t>(studio->getDeviceCount()), c.devices) << c.keys.size() << " keys";
    }
}

// Each start is a process of its own with the settings in a file: what one
// start wrote, the next one reads.
TEST(PStudioSettings, SettingsAndTheDeviceListSurviveARestart) {
    testsupport::TemporaryFolder home;
    auto start = [&home](const std::function<int(PStudio&)>& body) {
        return testsupport::runInChild([&] {
            RegistryStore::install(
                std::make_unique<RegistryStore>(std::make_unique<RegistryFileBackend>(home.getPath())));
            FDefaultPool* pool = FDefaultPool::getGlobal();
            pool->clear();
            pool->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
            pool->restoreAutoSavers();
            PStudio studio;
            const int answer = body(studio);
            studio.storeDeviceList();
            return pool->saveAll() ? answer : 90;
        });
    };
    EXPECT_EQ(start([](PStudio& studio) {
                  auto* synth = new StoredSynth;
                  studio.addDevice(synth, 0);
                  synth->release();
                  studio.writeIntSetting("StoredSynth", "Channel", 9);
                  return studio.writeObjectSetting("StoredSynth", "Bank", new CmString("Strings")) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(start([](PStudio& studio) {
                  studio.applyStoredSetup();
                  if (studio.getDeviceCount() != 1) return 2;
                  std::int32_t channel = 0;
                  if (!studio.readIntSetting("StoredSynth", "Channel", channel) || channel != 9) return 3;
                  CmObject* bank = studio.readObjectSetting("StoredSynth", "Bank");
                  const CmString expected("Strings");
                  if (!bank || !bank->isEqual(&expected)) return 4;
                  return studio.readIntSetting("StoredSynth", "Missing", channel) ? 5 : 0;
              }),
              0);
}

TEST_F(PStudioTest, TheProjectBlockCarriesTheFlaggedDevices) {
    auto* mixer = add<ProjectDevice>("Mixer", PDeviceDescription::projectFlag);
    add("Keys");
    auto* effects = add<ProjectDevice>("Effects", PDeviceDescription::projectFlag);
    mixer->number = 11;
    effects->number = 22;
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        ASSERT_TRUE(studio->writeProjectDevices(&archive));
    }
    auto readBack = [&] {
        stream->rewind();
        FStreamArchive archive(stream.get(), false);
        return studio->readProjectDevices(&archive);
    };
    mixer->number = 0;
    effects->number = 0;
    studio->removeDevice(effects);
    EXPECT_TRUE(readBack()) << "the block of a device that is gone is skipped";
    EXPECT_EQ(mixer->number, 11);

    mixer->setModified();
    EXPECT_TRUE(studio->isModified());
    studio->clearModified();
    EXPECT_FALSE(studio->isModified());
    journal.clear();
    studio->refreshProjectDevices();
    EXPECT_EQ(journal, (Journal { "Mixer:refresh" }));
}

TEST_F(PStudioTest, DamagedProjectBlocksAreRefusedBeforeAnythingIsAllocated) {
    auto* mixer = add<ProjectDevice>("Mixer", PDeviceDescription::projectFlag);
    auto blockOf = [](std::int32_t count, std::int32_t length, std::int32_t number) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        FStreamArchive archive(stream.get(), true);
        stream->writeInt32(count);
        CmText("Mixer").writeToArchive(&archive);
        stream->writeInt32(length);
        stream->writeInt32(number);
        return stream;
    };
    struct Case {
        std::int32_t count, length, number;
        bool read;
        const char* what;
    };
    const Case cases[] {
        { 1, 4, 5, true, "intact" },
        { 0x7FFFFFFF, 4, 6, false, "a count beyond the bytes" },
        { -1, 4, 6, false, "a negative count" },
        { 1, 0x7FFFFFF0, 6, false, "a block beyond the bytes" },
        { 1, 4, -3, false, "the device refuses its block" },
    };
    for (const Case& c : cases) {
        FSharedHolder<FMemoryStream> stream = blockOf(c.count, c.length, c.number);
        stream->rewind();
        FStreamArchive archive(stream.get(), false);
        EXPECT_EQ(studio->readProjectDevices(&archive), c.read) << c.what;
    }
    EXPECT_EQ(mixer->number, -3);
}

TEST_F(PStudioTest, PendingConnectionsWaitForTheirPorts) {
    PDevice* keys = add("Keys");
    auto* input = new TestInput(keys, "In");
    keys->addInput(input, true);
    PDevice* synth = add("Synth");
    PDeviceLink link;
    link.kind = PDeviceLink::kindPort;
    link.name = "Synth";
    link.secondName = "Out";
    studio->addPendingConnection(input, link);
    EXPECT_EQ(input->getConnectionCount(), 0);

    auto* output = new TestOutput(synth, "Out");
    synth->addOutput(output, true);
    EXPECT_EQ(input->getConnection(0), output) << "connected at registration";
    synth->removeOutput(output);
    EXPECT_EQ(input->getConnectionCount(), 0);
    EXPECT_EQ(studio->getPendingConnectionCount(), 1) << "the connection outlives its port";
    auto* again = new TestOutput(synth, "Out");
    synth->addOutput(again, true);
    EXPECT_EQ(input->getConnection(0), again) << "made again when the port comes back";

    studio->removePendingConnection(input, link);
    EXPECT_EQ(input->getConnectionCount(), 0);
    EXPECT_EQ(studio->getPendingConnectionCount(), 0);
}

TEST_F(PStudioTest, PortsAreCountedPerDirectionAndData) {
    PDevice* device = add("Interface");
    auto* midiOne = new TestOutput(device, "MIDI 1");
    auto* audio = new TestOutput(device, "Audio", nullptr, "PAudioSegment");
    auto* midiIn = new TestInput(device, "MIDI In");
    auto* midiTwo = new TestOutput(device, "MIDI 2");
    device->addOutput(midiOne, true);
    device->addOutput(audio, true);
    device->addInput(midiIn, true);
    device->addOutput(midiTwo, true);
    EXPECT_EQ(studio->findPortIndex(midiTwo, "PMidiEvent"), 2);
    EXPECT_EQ(studio->findPortIndex(midiIn, "PMidiEvent"), 1);
    EXPECT_EQ(studio->findPortIndex(nullptr, "PMidiEvent"), 0);
    EXPECT_EQ(studio->countPorts(false, "PMidiEvent"), 2);
    EXPECT_EQ(studio->findPort(2, false, "PMidiEvent"), midiTwo);
    EXPECT_EQ(studio->findPort(3, false, "PMidiEvent"), nullptr);
    EXPECT_EQ(studio->getPortAt(0), nullptr);
    EXPECT_EQ(studio->getPortAt(2), audio);
    EXPECT_EQ(itemsOf(studio->buildPortMenu(nullptr, false, "PMidiEvent")),
              (std::vector<std::string> { "Not Connected=0", "MIDI 1=0", "MIDI 2=3" }));

    studio->setDefaultOutputTarget(midiIn);
    studio->setDefaultInputSource(midiOne);
    device->removeInput(midiIn);
    EXPECT_EQ(studio->getDefaultOutputTarget(), nullptr);
    EXPECT_EQ(studio->getDefaultInputSource(), midiOne);
    EXPECT_EQ(studio->findPortIndex(midiTwo, "PMidiEvent"), 2);

    EXPECT_TRUE(studio->registerDataHandler(device, "PAudioClip"));
    EXPECT_FALSE(studio->registerDataHandler(device, "PAudioClip"));
    EXPECT_EQ(studio->findDataHandler("PAudioClip"), device);
    EXPECT_EQ(studio->findDataHandler("PVideoClip"), nullptr);

    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    EXPECT_EQ(studio->lookupPreviewer("PAudioClip"), nullptr) << "none until the engine driver registers one";
    EXPECT_TRUE(studio->registerPreviewer(previewer.get(), "PAudioClip"));
    EXPECT_FALSE(studio->registerPreviewer(previewer.get(), "PAudioClip"));
    EXPECT_FALSE(studio->registerPreviewer(nullptr, "PVideoClip"));
    EXPECT_EQ(studio->lookupPreviewer("PAudioClip"), previewer.get());
    EXPECT_EQ(studio->lookupPreviewer("PVideoClip"), nullptr);
}

TEST(PStudioSetupItem, ArchiveRoundTrip) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive archive(stream.get(), true);
        PStudioSetupItem("MIDI", "Port", new CmString("Keys")).writeTo(&archive);
        PStudioSetupItem("MIDI", "Channel", 4).writeTo(&archive);
    }
    stream->rewind();
    FStreamArchive archive(stream.get(), false);
    PStudioSetupItem objectItem;
    PStudioSetupItem intItem;
    ASSERT_TRUE(objectItem.readFrom(&archive));
    ASSERT_TRUE(intItem.readFrom(&archive));
    EXPECT_EQ(objectItem.getDeviceName(), "MIDI");
    const CmString keys("Keys");
    EXPECT_TRUE(objectItem.getObject()->isEqual(&keys));
    EXPECT_EQ(intItem.getKey(), "Channel");
    EXPECT_FALSE(intItem.holdsObject());
    EXPECT_EQ(intItem.getIntValue(), 4);
}
