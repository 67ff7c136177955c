// The project document over a real project list, studio and transport: a new
// project, its stored form read back (same tree, not modified), refused
// forms, the setup pushed into the transport, mixer and a refusing audio
// device, the play focus, clones and automation tracks.

#include "project/PArrangement.h"

#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PAudioDevice.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "engine/MDataNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "project/PArrangeSetup.h"
#include "project/PProjectInteraction.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "transport/TGTransport.h"
#include "zspmixer/ZSPGainTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Answers every alert with its first button and remembers the texts.
class RecordingInteraction : public PProjectInteraction {
public:
    int ask(const char* text, const char*, const char*, const char*) override {
        alerts.emplace_back(text);
        return 1;
    }
    FNPath* chooseProjectFolder() override { return nullptr; }
    FNPath* chooseFileToOpen(const char*, const FFileType*, FNPath*) override { return nullptr; }
    bool chooseTemplate(FNPath*&) override { return false; }
    bool askName(const char*, const char*, CmText&) override { return false; }
    void beginProgress(const char*, const char*, long long) override { }
    void setProgress(long long) override { }
    void endProgress() override { }

    std::vector<std::string> alerts;
};

// An audio device that runs only at the rates and sizes it was given.
class FixedAudioDevice : public PAudioDevice {
public:
    FixedAudioDevice(double onlyRate, int onlyBits) : PAudioDevice("Audio", 2), onlyRate(onlyRate), onlyBits(onlyBits) {
        PAudioDevice::setSampleRate(static_cast<float>(onlyRate));
    }
    void setSampleRate(float rate) override {
        if (onlyRate == 0.0 || rate == onlyRate) PAudioDevice::setSampleRate(rate);
    }
    void setRecordBits(int bits) override {
        if (onlyBits == 0 || bits == onlyBits) PAudioDevice::setRecordBits(bits);
    }

private:
    double onlyRate { 0.0 };
    int onlyBits { 0 };
};

std::string dumpOf(const CmObject* object) {
    std::ostringstream out;
    object->printOn(out);
    return out.str();
}

std::string stored(const CmObject* object) {
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(object, false));
    }
    return std::string(stream.getData(), stream.getLength());
}

// The document read from the bytes, or null when refused.
FSharedHolder<PArrangement> readArrangementBack(const std::string& bytes) {
    FMemoryStream stream;
    stream.swap = 1;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmObject* object = reader.readObject("PArrangement", false);
    if (object && !object->isKindOf("PArrangement")) {
        FArchive::discardRead(object);
        return FSharedHolder<PArrangement>(nullptr);
    }
    return FSharedHolder<PArrangement>(static_cast<PArrangement*>(object));
}

class PArrangementTest : public testing::Test {
protected:
    void SetUp() override {
        FDefaultPool::getGlobal()->clear();
        previous = PProjectInteraction::install(&user);
        ZSPGainTable::instance().setPanMode(ZSPGainTable::panMinus6);
    }
    void TearDown() override {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        if (device) studio->removeDevice(device);
        PProjectInteraction::install(previous);
    }
    // The studio's audio device from here on.
    void addAudioDevice(double onlyRate, int onlyBits) {
        device = new FixedAudioDevice(onlyRate, onlyBits);
        studio->addDevice(device, 0);
        device->release();
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<FNPath> projectFolder { new FNPath(folder.file("Project/").c_str(), FNPath::folderKind) };
    RecordingInteraction user;
    PProjectInteraction* previous { nullptr };
    FNFileSystem files;
    FSharedHolder<PStudio> studio { new PStudio };
    FSharedHolder<MProject> list { new MProject };
    TGTransport transport;
    FixedAudioDevice* device { nullptr };
};

TEST_F(PArrangementTest, ANewProjectIsListedUnsavedAndCreatesItsFolder) {
    FSharedHolder<FNPath> songFolder(new FNPath(folder.file("Songs/First/").c_str(), FNPath::folderKind));
    FSharedHolder<PArrangement> document(new PArrangement(songFolder.get()));
    MRoot* root = document->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(document->isValid());
    EXPECT_TRUE(document->hasUnsavedChanges()) << "a new project counts as unsaved";
    EXPECT_TRUE(document->isModified()) << "Save is always offered";
    EXPECT_EQ(root->getDocument(), document.get());
    EXPECT_STREQ(root->getName()->getChars(), "Untitled");
    EXPECT_EQ(root->getLength(), PArrangeSetup::defaultLengthSeconds);
    EXPECT_EQ(list->getRootCount(), 1);
    EXPECT_TRUE(files.folderExists(songFolder.get()));
    EXPECT_TRUE(user.alerts.empty());
    document.reset();
    EXPECT_EQ(list->getRootCount(), 0) << "the document takes its root out of the list";
}

TEST_F(PArrangementTest, AFolderThatCannotBeMadeIsReportedAndTheProjectStillMade) {
    testsupport::writeFile(folder.file("plain"), "not a folder");
    FSharedHolder<FNPath> blocked(new FNPath(folder.file("plain/Song/").c_str(), FNPath::folderKind));
    FSharedHolder<PArrangement> document(new PArrangement(blocked.get()));
    EXPECT_TRUE(document->isValid());
    EXPECT_EQ(user.alerts, std::vector<std::string> { "Could not create project directory!" });
}

TEST_F(PArrangementTest, TheStoredFormReadsBackAsTheSameUnmodifiedProject) {
    FSharedHolder<PArrangement> document(new PArrangement(projectFolder.get()));
    document->setEditor("Ada");
    document->setHeading("Session");
    document->setProjectTitle("Night Drive");
    document->getSetup()->sampleRate = 48000.0f;
    const std::string bytes = stored(document.get());
    EXPECT_FALSE(document->hasUnsavedChanges()) << "writing clears the modified state";
    FSharedHolder<PArrangement> read = readArrangementBack(bytes);
    ASSERT_NE(read.get(), nullptr);
    EXPECT_FALSE(read->hasUnsavedChanges());
    EXPECT_EQ(read->getEditor(), CmText("Ada"));
    EXPECT_EQ(read->getHeading(), CmText("Session"));
    EXPECT_EQ(read->getProjectTitle(), CmText("Night Drive"));
    EXPECT_EQ(dumpOf(read->getRoot()), dumpOf(document->getRoot()));
    EXPECT_EQ(read->getRoot()->getDocument(), read.get());
    EXPECT_EQ(read->getRoot()->getSampleRate(), 48000.0f) << "the root takes the setup's rate";
    EXPECT_EQ(list->getRootCount(), 2);
}

TEST_F(PArrangementTest, ABackupWriteKeepsTheProjectModified) {
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    MRoot::setWritingBackup(true);
    stored(document.get());
    MRoot::setWritingBackup(false);
    EXPECT_TRUE(document->hasUnsavedChanges());
}

TEST_F(PArrangementTest, FormsWithAnotherClassOrCutShortAreRefused) {
    FSharedHolder<PArrangement> document(new PArrangement(projectFolder.get()));
    const std::string whole = stored(document.get());
    for (std::size_t cut : { std::size_t { 8 }, whole.size() / 2, whole.size() - 1 }) {
        EXPECT_EQ(readArrangementBack(whole.substr(0, cut)).get(), nullptr) << "cut to " << cut;
    }
    // The setup stored where the root belongs.
    FSharedHolder<PArrangeSetup> setup(new PArrangeSetup);
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(setup.get()));
        ASSERT_TRUE(writer.writeSharedObject(setup.get()));
    }
    stream.rewind();
    FSharedHolder<PArrangement> empty(new PArrangement);
    FStreamArchive reader(&stream, false);
    EXPECT_FALSE(empty->readFrom(&reader));
    EXPECT_FALSE(empty->isValid());
    EXPECT_EQ(list->getRootCount(), 1);
}

TEST_F(PArrangementTest, AVersionZeroFormHasNoTexts) {
    FSharedHolder<PArrangement> document(new PArrangement(projectFolder.get()));
    document->setEditor("Ada");
    FMemoryStream stream;
    stream.swap = 1;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(document->getRoot()));
        ASSERT_TRUE(writer.writeSharedObject(document->getSetup()));
    }
    stream.rewind();
    FSharedHolder<PArrangement> read(new PArrangement);
    FStreamArchive reader(&stream, false);
    ASSERT_TRUE(read->readFrom(&reader));
    EXPECT_TRUE(read->getEditor().isEmpty());
    EXPECT_EQ(dumpOf(read->getRoot()), dumpOf(document->getRoot()));
}

// A server that runs at 48 kHz only, or a device at the default rate: a new project asks
// for what runs and takes the play focus without an alert.
TEST_F(PArrangementTest, ANewProjectStartsAtARateTheDeviceRunsAtAndAsksForItWithoutAnAlert) {
    for (const double running : { 48000.0, 44100.0 }) {
        SCOPED_TRACE(running);
        addAudioDevice(running, 0);
        FSharedHolder<PArrangement> document(new PArrangement(projectFolder.get()));
        EXPECT_EQ(document->getSetup()->sampleRate, static_cast<float>(running));
        document->takePlayFocus();
        EXPECT_TRUE(user.alerts.empty());
        EXPECT_EQ(document->getRoot()->getSampleRate(), static_cast<float>(running));
        document.reset();
        studio->removeDevice(device);
        device = nullptr;
    }
}

TEST_F(PArrangementTest, ARefusedRateIsReportedOnceAndTheSetupTakesTheDevicesRate) {
    addAudioDevice(48000.0, 24);
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    document->getSetup()->sampleRate = 96000.0f;
    ASSERT_TRUE(document->applySetup(true));
    EXPECT_EQ(user.alerts,
              std::vector<std::string> { "Samplerate could not be set. This may be due to the sampleclock being set to "
                                         "external sync." });
    EXPECT_EQ(document->getSetup()->sampleRate, 48000.0f);
    EXPECT_EQ(document->getRoot()->getSampleRate(), 48000.0f);
    user.alerts.clear();
    document->getSetup()->sampleSize = 16;
    ASSERT_TRUE(document->applySetup(true));
    EXPECT_EQ(user.alerts, std::vector<std::string> { "Samplesize could not be set." });
    EXPECT_EQ(document->getSetup()->sampleSize, 24);
    EXPECT_EQ(document->getRoot()->getRecordFormat(), 24.0f);
}

TEST_F(PArrangementTest, AnAcceptedSetupReachesTheDeviceAndTheTransport) {
    addAudioDevice(0.0, 0);
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    PArrangeSetup* setup = document->getSetup();
    setup->sampleRate = 88200.0f;
    setup->sampleSize = 16;
    setup->frameType = 2;
    setup->start = TTime(TTimeDomain::secondsDomain, 3.0);
    setup->length = TTime(TTimeDomain::secondsDomain, 60.0);
    ASSERT_TRUE(document->applySetup(true));
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(device->getSampleRate(), 88200.0);
    EXPECT_EQ(device->getRecordBits(), 16);
    EXPECT_EQ(transport.getTimecodeKind(), 2);
    EXPECT_EQ(transport.getStartTime().getValueIn(TTimeDomain::secondsDomain), 3.0);
    EXPECT_EQ(document->getRoot()->getLength(), 60.0);
    document->syncSetupFromTransport();
    EXPECT_EQ(setup->frameType, 2);
    EXPECT_EQ(setup->length.getValueIn(TTimeDomain::secondsDomain), 60.0);
}

TEST_F(PArrangementTest, TakingThePlayFocusWhilePlayingPlaysOn) {
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    ASSERT_TRUE(transport.openClock());
    transport.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() == TGTransport::running; },
                                       std::chrono::seconds(10), std::chrono::milliseconds(2)));
    document->takePlayFocus();
    EXPECT_EQ(transport.getRequestedState(), TGTransport::running) << "started again";
    transport.stop();
    ASSERT_TRUE(testsupport::waitUntil([&] { return transport.getRunState() != TGTransport::running; },
                                       std::chrono::seconds(10), std::chrono::milliseconds(2)));
    document->takePlayFocus();
    EXPECT_EQ(transport.getRequestedState(), TGTransport::stopped) << "a stopped transport stays stopped";
    transport.closeClock();
}

TEST_F(PArrangementTest, ThePanLawGoesToTheMixerOnlyWithThePlayFocus) {
    struct Case {
        std::int32_t code;
        int expectedMode;
    };
    const Case cases[] = {
        { PArrangeSetup::panLawUnchanged, ZSPGainTable::panMinus6 },
        { PArrangeSetup::panLawMinus6, ZSPGainTable::panMinus6 },
        { PArrangeSetup::panLawMinus3, ZSPGainTable::panMinus3 },
        { PArrangeSetup::panLawMinus3 + 1, ZSPGainTable::panMinus3 },
        { PArrangeSetup::panLawZero, ZSPGainTable::panZero },
    };
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    for (const Case& entry : cases) {
        ZSPGainTable::instance().setPanMode(ZSPGainTable::panMinus6);
        document->getSetup()->panLaw = entry.code;
        ASSERT_TRUE(document->applySetup(true));
        EXPECT_EQ(ZSPGainTable::instance().getPanMode(), ZSPGainTable::panMinus6) << "full apply, code " << entry.code;
        document->takePlayFocus();
        EXPECT_EQ(ZSPGainTable::instance().getPanMode(), entry.expectedMode) << "code " << entry.code;
    }
    ZSPGainTable::instance().setPanMode(ZSPGainTable::panMinus6);
}

TEST_F(PArrangementTest, LosingThePlayFocusKeepsTheStudiosChangesWithTheProject) {
    device = new FixedAudioDevice(0.0, 0);
    studio->addDevice(device, PDeviceDescription::projectFlag);
    device->release();
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    list->setActiveRoot(document->getRoot());
    document->takePlayFocus();
    document->clearModified();
    EXPECT_FALSE(document->hasUnsavedChanges());
    device->setModified();
    EXPECT_TRUE(document->hasUnsavedChanges()) << "the studio changed while the project was active";
    EXPECT_TRUE(document->losePlayFocus());
    EXPECT_TRUE(studio->isSuspended());
    EXPECT_NE(document->getDeviceSettings(), nullptr) << "the active project keeps a snapshot";
    document->takePlayFocus();
    EXPECT_FALSE(studio->isSuspended());
    list->setActiveRoot(nullptr);
}

TEST_F(PArrangementTest, AClonesReferencesOutliveTheOriginal) {
    auto* original = new PArrangement(nullptr);
    original->setEditor("Ada");
    FSharedHolder<PArrangement> copy(static_cast<PArrangement*>(original->clone()));
    const std::string before = dumpOf(copy->getRoot());
    original->release();
    EXPECT_EQ(list->getRootCount(), 0);
    EXPECT_EQ(dumpOf(copy->getRoot()), before);
    EXPECT_EQ(copy->getEditor(), CmText("Ada"));
    EXPECT_NE(copy->getSetup(), nullptr);
}

TEST_F(PArrangementTest, CreateAutomationAppendsATrackForADeviceAndRefusesOthers) {
    addAudioDevice(0.0, 0);
    FSharedHolder<PArrangement> document(new PArrangement(nullptr));
    MDataNode* node = document->getRoot()->getNode();
    ASSERT_NE(node, nullptr);
    const int before = node->getEventCount();
    FMessage withDevice(PArrangement::createAutomationMessage);
    withDevice.addObjectAttribute(PArrangement::controllerAttribute, device, false);
    EXPECT_EQ(document->handleMessage(&withDevice), 1);
    ASSERT_EQ(node->getEventCount(), before + 1);
    EXPECT_TRUE(node->getEventAt(before)->isKindOf("MAutomationTrackEvent")) << "appended at the end";
    FMessage withoutController(PArrangement::createAutomationMessage);
    EXPECT_EQ(document->handleMessage(&withoutController), -1);
    FMessage withSetup(PArrangement::createAutomationMessage);
    withSetup.addObjectAttribute(PArrangement::controllerAttribute, document->getSetup(), false);
    EXPECT_EQ(document->handleMessage(&withSetup), -1);
    FMessage other("Other");
    EXPECT_EQ(document->handleMessage(&other), 0);
}

}  // namespace
