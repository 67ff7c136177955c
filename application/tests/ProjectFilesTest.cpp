// The program object's project files on a real disk, with the user's answers
// scripted: new, save, close and open again (checked with xxd's bytes and
// python3's chunk reader), failed saves that keep the old file, refused
// files, the newer backup's offer, the progress dialog's threshold, backups
// of untitled projects, templates and the "Save As Template" command.

#include "application/PApplication.h"

#include "automation/MAutomationTrackEvent.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "devices/PRecordedTakes.h"
#include "engine/MCommandBatch.h"
#include "engine/MDataNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GRecentDocumentPaths.h"
#include "gui/application/UController.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowLayoutSet.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "platform/registry/RegistryMemoryBackend.h"
#include "platform/registry/RegistryStore.h"
#include "platform/win/HeadlessBackend.h"
#include "platform/win/WindowSystem.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "storage/FRiffArchive.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EnvironmentScope.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "transport/TTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Answers from queues (first button when empty) and records what was shown.
class ScriptedUser : public PProjectInteraction {
public:
    int ask(const char* text, const char*, const char*, const char*) override {
        alerts.emplace_back(text);
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    FNPath* chooseProjectFolder() override {
        return folder.empty() ? nullptr : new FNPath(folder.c_str(), FNPath::folderKind);
    }
    FNPath* chooseFileToOpen(const char*, const FFileType*, FNPath*) override {
        return openFile.empty() ? nullptr : new FNPath(openFile.c_str(), FNPath::fileKind);
    }
    FNPath* chooseProjectFileToSave(const char*, FNPath*) override {
        return saveFile.empty() ? nullptr : new FNPath(saveFile.c_str(), FNPath::fileKind);
    }
    bool chooseTemplate(FNPath*& templatePath) override {
        templatePath = templateFile.empty() ? nullptr : new FNPath(templateFile.c_str(), FNPath::fileKind);
        return !cancelTemplate;
    }
    bool askName(const char*, const char*, CmText& name) override {
        name.assign(templateName.c_str());
        return !templateName.empty();
    }
    void beginProgress(const char* title, const char* text, long long range) override {
        progress.push_back(std::string(title) + " " + text + " " + std::to_string(range));
    }
    void setProgress(long long position) override { lastPosition = position; }
    void endProgress() override { progress.push_back("end"); }
    void beginAbortableProgress(const char* title, const char* text, long long range) override {
        progress.push_back(std::string("abortable ") + title + " " + text + " " + std::to_string(range));
    }
    // The Abort button, pressed as soon as the dialog shows.
    bool progressAborted() override { return abortProgress; }

    std::deque<int> answers;
    std::vector<std::string> alerts;
    std::vector<std::string> progress;
    std::string folder;
    std::string openFile;
    std::string saveFile;
    std::string templateFile;
    std::string templateName;
    bool cancelTemplate { false };
    bool abortProgress { false };
    long long lastPosition { 0 };
};

// The root's tree with its track names, then the marker track with each
// marker's name and number.
std::string dumpOf(const MRoot* root) {
    std::ostringstream out;
    root->printOn(out);
    if (const MDataNode* node = root->getNode()) {
        for (int i = 0; i < node->getEventCount(); ++i)
            if (const CmText* name = node->getEventAt(i)->getName()) out << "track " << name->getChars() << '\n';
    }
    const auto* markers = static_cast<const PMarkerDevice*>(root->getMarkerDevice());
    markers->getTrack()->printOn(out);
    const MDataNode* markerNode = markers->getTrack()->getNode();
    for (int i = 0; i < markerNode->getEventCount(); ++i) {
        const auto* marker = static_cast<const MMarkerEvent*>(markerNode->getEventAt(i));
        out << "marker " << marker->getId() << ' ' << (marker->getName() ? marker->getName()->getChars() : "") << '\n';
    }
    return out.str();
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ProjectFilesTest : public testing::Test {
protected:
    void SetUp() override {
        savedRegistry =
            RegistryStore::install(std::make_unique<RegistryStore>(std::make_unique<RegistryMemoryBackend>()));
        system = std::make_unique<win::WindowSystem>(std::make_unique<win::HeadlessBackend>());
        application = new PApplication(0, "test");
        application->getController()->setApplication(application);
        previousUser = PProjectInteraction::install(&user);
        user.folder = folder.file("Song");
    }
    void TearDown() override {
        PProjectInteraction::install(previousUser);
        application->release();
        system.reset();
        RegistryStore::install(std::move(savedRegistry));
    }

    // A new project with two tracks added through a batch and two markers.
    PArrangement* newProjectWithContent() {
        PArrangement* document = application->newProject(nullptr);
        EXPECT_NE(document, nullptr);
        if (!document) return nullptr;
        MRoot* root = document->getRoot();
        MCommandBatch batch(root, nullptr, false);
        for (const char* name : { "Gain", "Pan" }) {
            PDeviceLink link;
            link.kind = PDeviceLink::kindDevice;
            link.name = name;
            batch.addInsertTrack(new MAutomationTrackEvent(root, link), PArrangement::appendAtEnd, true);
        }
        EXPECT_TRUE(batch.perform("Add Track"));
        auto* markers = static_cast<PMarkerDevice*>(root->getMarkerDevice());
        EXPECT_TRUE(markers->insertMarker(TTime(TTimeDomain::secondsDomain, 2.0), "Verse"));
        EXPECT_TRUE(markers->insertMarker(TTime(TTimeDomain::secondsDomain, 9.5), "Chorus"));
        return document;
    }
    FSharedHolder<FNPath> pathOf(const std::string& file) const {
        return FSharedHolder<FNPath>(new FNPath(file.c_str(), FNPath::fileKind));
    }
    bool save(PArrangement* document, const std::string& file) {
        FSharedHolder<FNPath> path = pathOf(file);
        return application->saveDocument(document, path.get());
    }
    PArrangement* open(const std::string& file) {
        FSharedHolder<FNPath> path = pathOf(file);
        return application->loadDocument(path.get(), false);
    }
    // A saved project of two tracks, closed again.
    std::string savedProject(const std::string& name) {
        PArrangement* document = newProjectWithContent();
        const std::string file = folder.file(name);
        EXPECT_TRUE(save(document, file));
        application->closeProject(document);
        return file;
    }

    testsupport::TemporaryFolder folder;
    std::unique_ptr<RegistryStore> savedRegistry;
    std::unique_ptr<win::WindowSystem> system;
    FNFileSystem files;
    PApplication* application { nullptr };
    ScriptedUser user;
    PProjectInteraction* previousUser { nullptr };
};

TEST_F(ProjectFilesTest, ASavedProjectOpensAgainWithTheSameTracksAndMarkers) {
    PArrangement* document = newProjectWithContent();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(application->getActiveDocument(), document);
    const std::string before = dumpOf(document->getRoot());
    EXPECT_NE(before.find("Chorus"), std::string::npos);
    const std::string file = folder.file("Song/First.tpr");
    ASSERT_TRUE(save(document, file));
    EXPECT_FALSE(document->hasUnsavedChanges());
    application->closeProject(document);
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0);

    PArrangement* read = open(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dumpOf(read->getRoot()), before);
    EXPECT_FALSE(read->hasUnsavedChanges());
    EXPECT_TRUE(read->getPath()->isEqual(pathOf(file).get()));
    EXPECT_EQ(application->getActiveDocument(), read);
    EXPECT_EQ(open(file), read) << "an open path is not opened twice";
    EXPECT_TRUE(user.alerts.empty());
}

TEST_F(ProjectFilesTest, DontSaveDeletesOnlyTheTakesRecordedSinceTheLastSave) {
    PArrangement* document = newProjectWithContent();
    ASSERT_NE(document, nullptr);
    const std::string audio = folder.file("Song/Audio");
    std::filesystem::create_directories(audio);
    // What a channel notes when it keeps a take it recorded into the project's record folder.
    const auto record = [&](const std::string& name) {
        testsupport::writeFile(audio + "/" + name, "samples");
        PRecordedTakes::recorded(audio + "/" + name);
    };
    testsupport::writeFile(audio + "/Mine.wav", "the user's own file");
    record("Vocal_00.wav");
    EXPECT_TRUE(document->hasUnsavedChanges());
    FSharedHolder<FNPath> path = pathOf(folder.file("Song/Song.tpr"));
    document->setPath(path.get());
    ASSERT_TRUE(application->saveDocument(document, nullptr));
    EXPECT_TRUE(document->unsavedTakes().empty()) << "the saved project refers to its take";

    record("Vocal_01.wav");
    EXPECT_EQ(document->unsavedTakes(), std::vector<std::string> { audio + "/Vocal_01.wav" });
    EXPECT_TRUE(document->hasUnsavedChanges()) << "a take recorded since the save is a change";
    auto* window = dynamic_cast<UWindow*>(document->getWindow());
    ASSERT_NE(window, nullptr);
    user.answers = { 2 };
    user.alerts.clear();
    window->close();
    EXPECT_EQ(user.alerts.size(), 1U) << "the save question";
    EXPECT_FALSE(std::filesystem::exists(audio + "/Vocal_01.wav")) << "Don't Save takes the new take along";
    EXPECT_TRUE(std::filesystem::exists(audio + "/Vocal_00.wav")) << "the saved project refers to it";
    EXPECT_TRUE(std::filesystem::exists(audio + "/Mine.wav"));
    const std::vector<std::string> unsaved = PRecordedTakes::unsaved();
    for (const char* take : { "/Vocal_00.wav", "/Vocal_01.wav" })
        EXPECT_EQ(std::find(unsaved.begin(), unsaved.end(), audio + take), unsaved.end()) << take;
}

TEST_F(ProjectFilesTest, OpeningRemovesTheEmptyTakesAKilledRunLeftAndKeepsFilesWithData) {
    const std::string file = savedProject("Song/Song.tpr");
    const std::string audio = folder.file("Song/Audio");
    std::filesystem::create_directories(audio);
    testsupport::writeFile(audio + "/Vocal_00.wav", "");
    testsupport::writeFile(audio + "/Vocal_01.wav", "samples");
    ASSERT_NE(open(file), nullptr);
    EXPECT_FALSE(std::filesystem::exists(audio + "/Vocal_00.wav"));
    EXPECT_EQ(testsupport::contentsOf(audio + "/Vocal_01.wav"), "samples");
}

TEST_F(ProjectFilesTest, OpeningRemovesTheReplacementsAKilledSaveLeftAndNothingElse) {
    const std::string file = savedProject("Song/Song.tpr");
    const std::string ownStale[] = { file + ".part", file + "-03.part", file + "-117.part" };
    const std::string others[] = { file + "-x.part", file + "-3.part", folder.file("Song/Other.tpr.part"),
                                   folder.file("Song/Song.tpr.partial") };
    for (const std::string& name : ownStale) testsupport::writeFile(name, "half a project");
    for (const std::string& name : others) testsupport::writeFile(name, "not ours");
    ASSERT_NE(open(file), nullptr);
    for (const std::string& name : ownStale) EXPECT_FALSE(std::filesystem::exists(name)) << name;
    for (const std::string& name : others) EXPECT_EQ(testsupport::contentsOf(name), "not ours") << name;
}

TEST_F(ProjectFilesTest, AProjectFirstNamedBySavingAtItsCloseIsOnTopOfTheRecentFiles) {
    GRecentDocumentPaths::get()->removeAll();
    PArrangement* document = newProjectWithContent();
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<UWindow*>(document->getWindow());
    ASSERT_NE(window, nullptr);
    user.saveFile = folder.file("Song/Closed.tpr");
    user.answers = { 1 };
    window->close();
    ASSERT_TRUE(std::filesystem::exists(user.saveFile));
    ASSERT_GE(GRecentDocumentPaths::get()->getCount(), 1);
    EXPECT_EQ(std::string(GRecentDocumentPaths::get()->getPathAt(0)->fullPath().getChars()), user.saveFile);
    GRecentDocumentPaths::get()->removeAll();
}

TEST_F(ProjectFilesTest, PeerTheFileIsABigEndianChunkContainerOfTheTwoEntries) {
    const std::string file = savedProject("Peer.tpr");
    const std::string head = testsupport::runCommand("xxd -p -l 12 '" + file + "'").substr(0, 24);
    ASSERT_EQ(head.size(), 24u);
    EXPECT_EQ(head.substr(0, 8), "52494646") << "RIFF";
    EXPECT_EQ(head.substr(16, 8), "54525658") << "TRVX";
    const std::uintmax_t size = std::filesystem::file_size(file);
    EXPECT_EQ(std::stoul(head.substr(8, 8), nullptr, 16), size - 12) << "big-endian form size after the form type";
    const std::string script =
        "import chunk,sys\n"
        "f=open(sys.argv[1],'rb')\n"
        "form=chunk.Chunk(f,bigendian=True,align=False)\n"
        "assert form.getname()==b'RIFF' and form.read(4)==b'TRVX'\n"
        "while True:\n"
        "  try: c=chunk.Chunk(form,bigendian=True,align=False)\n"
        "  except EOFError: break\n"
        "  data=c.read()\n"
        "  if c.getname()==b'ROOT': print(data[4:4+int.from_bytes(data[:4],'big')].split(b'\\0')[0].decode())\n"
        "  else: print(c.getname().decode())\n";
    testsupport::writeFile(folder.file("walk.py"), script);
    const std::string walk =
        testsupport::runCommand("python3 -W ignore '" + folder.file("walk.py") + "' '" + file + "' && echo done");
    EXPECT_EQ(walk, "Arrangement1\nARCH\nDevices\nARCH\ndone\n");
}

TEST_F(ProjectFilesTest, AFailedWriteLeavesThePreviousFileByteForByte) {
    const std::string file = savedProject("Kept.tpr");
    const std::string old = testsupport::contentsOf(file);
    const std::string alertFile = folder.file("alert.txt");
    // A file size limit below the project's size makes the write fail half-way.
    const int status = testsupport::runInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 1024, 1024 };
        setrlimit(RLIMIT_FSIZE, &limit);
        PArrangement* document = newProjectWithContent();
        const bool saved = save(document, file);
        testsupport::writeFile(alertFile, user.alerts.empty() ? "" : user.alerts.back());
        return saved ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the save reports its failure";
    EXPECT_EQ(testsupport::contentsOf(file), old);
    const std::string alert = testsupport::contentsOf(alertFile);
    EXPECT_EQ(alert.rfind("The project could not be saved, because:\n", 0), 0u) << alert;
    EXPECT_TRUE(endsWith(alert, "\nThe previous version of the project has been left unchanged.")) << alert;
    EXPECT_EQ(testsupport::namesIn(folder.getPath()), (std::vector<std::string> { "Kept.tpr", "Song", "alert.txt" }))
        << "no temporary file stays behind";
}

TEST_F(ProjectFilesTest, APathThatCannotBeCreatedSaysNoProjectWasCreated) {
    testsupport::writeFile(folder.file("plain"), "a file, not a folder");
    PArrangement* document = application->newProject(nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(save(document, folder.file("plain/Song.tpr")));
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_TRUE(endsWith(user.alerts[0], "\nNo new project could be created.")) << user.alerts[0];
    EXPECT_TRUE(document->hasUnsavedChanges());
}

TEST_F(ProjectFilesTest, AReadOnlyProjectAnsweredNewStaysAndTheDocumentMovesOn) {
    const std::string file = savedProject("Locked.tpr");
    const std::string old = testsupport::contentsOf(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(testsupport::handToUnprivileged(folder.getPath()));
    const std::string report = folder.file("report.txt");
    // The superuser may write any file: the question needs an ordinary user.
    const int status = testsupport::runInChild([&] {
        if (!testsupport::becomeUnprivileged()) return 2;
        PArrangement* document = open(file);
        if (!document) return 3;
        user.answers = { 2 };
        if (!application->saveDocument(document, nullptr)) return 4;
        testsupport::writeFile(report, (user.alerts.empty() ? std::string() : user.alerts.front()) + "|" +
                                           document->getPath()->getNameText().getChars());
        return files.exists(document->getPath()) ? 0 : 5;
    });
    ASSERT_EQ(status, 0);
    const std::string text = testsupport::contentsOf(report);
    EXPECT_EQ(text.substr(0, text.find('|')),
              "The project file is read only!\nDo you want to overwrite it or create a new file?");
    EXPECT_NE(text.substr(text.find('|') + 1), "Locked.tpr") << "the document continues under a new name";
    EXPECT_EQ(testsupport::contentsOf(file), old);
}

TEST_F(ProjectFilesTest, DamagedAndForeignFilesAreRefusedWithoutHarm) {
    const std::string file = savedProject("Whole.tpr");
    const std::string whole = testsupport::contentsOf(file);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string hugeCount = whole;
    const std::size_t nameAt = hugeCount.find("Arrangement1");
    ASSERT_NE(nameAt, std::string::npos);
    // The entry name's byte count, in front of the name, claims far more than there is.
    hugeCount.replace(nameAt - 4, 4, std::string("\x00\x00\x27\x11", 4));
    std::string otherClass = whole;
    const std::size_t classAt = otherClass.find("PArrangement");
    ASSERT_NE(classAt, std::string::npos);
    otherClass.replace(classAt, 12, "PArrangeSetu");
    const Case cases[] = {
        { "Header.tpr", whole.substr(0, 12) },
        { "Half.tpr", whole.substr(0, whole.size() / 2) },
        { "Short.tpr", whole.substr(0, whole.size() - 3) },
        { "Count.tpr", hugeCount },
        { "Class.tpr", otherClass },
        { "Text.tpr", "plain text, not a project" },
    };
    for (const Case& entry : cases) {
        testsupport::writeFile(folder.file(entry.name), entry.bytes);
        user.alerts.clear();
        EXPECT_EQ(open(folder.file(entry.name)), nullptr) << entry.name;
        ASSERT_EQ(user.alerts.size(), 1u) << entry.name;
        EXPECT_EQ(user.alerts[0], std::string("Invalid project file \"") + entry.name + "\" !");
    }
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0);
    user.alerts.clear();
    EXPECT_EQ(open(folder.file("Missing.tpr")), nullptr);
    EXPECT_EQ(user.alerts, std::vector<std::string> { "Can not open project file \"Missing.tpr\" !" });
}

// A pipe or a device named as the project (from the Open dialog, the command line or a
// second start) is never read, which could wait for ever for a writer (a fifo) or never
// end: it gets the alert of a damaged project file at once, whatever its name.
TEST_F(ProjectFilesTest, APipeOrADeviceGivenAsTheProjectIsRefusedAsADamagedFileAtOnce) {
    const std::string fifo = folder.file("Pipe.tpr");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", folder.file("Zero.tpr").c_str()), 0);
    struct Case {
        std::string path;
        const char* name;
    };
    const Case cases[] = {
        { fifo, "Pipe.tpr" },
        { folder.file("Zero.tpr"), "Zero.tpr" },
        { "/dev/zero", "zero" },
        { "/dev/urandom", "urandom" },
    };
    for (const Case& entry : cases) {
        for (const bool handedOver : { false, true }) {
            SCOPED_TRACE(entry.path + (handedOver ? " handed over" : " opened"));
            user.alerts.clear();
            // An open that waits for the fifo's writer is let go by one, and fails the case.
            std::atomic<bool> done { false };
            std::atomic<bool> released { false };
            std::thread watchdog([&] {
                if (testsupport::waitUntil([&] { return done.load(); }, std::chrono::seconds(10),
                                           std::chrono::milliseconds(10)))
                    return;
                released = true;
                close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));
            });
            FSharedHolder<FNPath> path = pathOf(entry.path);
            if (handedOver) {
                EXPECT_TRUE(application->openDocument(path.get()));
            } else {
                EXPECT_EQ(application->loadDocument(path.get(), false), nullptr);
            }
            done = true;
            watchdog.join();
            EXPECT_FALSE(released) << "the program waited for the fifo's other end";
            EXPECT_EQ(user.alerts,
                      std::vector<std::string> { std::string("Invalid project file \"") + entry.name + "\" !" });
        }
    }
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0);
}

// The document's own window states come back with it; a file that also
// carries a "WindowLayout" entry adds that layout as the current one.
TEST_F(ProjectFilesTest, WindowStatesComeBackWithTheDocumentAndFromTheWindowLayoutEntry) {
    PArrangement* document = newProjectWithContent();
    ASSERT_NE(document, nullptr);
    UWindowLayoutSet* states = document->getWindowStates();
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(UWindowManager::getInstance()->getCurrentSet(), states) << "the active project's set is current";
    UWindowManager::getInstance()->getCurrentLayout()->setName("Tracking");
    const std::string file = folder.file("Song/Layouts.tpr");
    ASSERT_TRUE(save(document, file));
    application->closeProject(document);
    EXPECT_EQ(UWindowManager::getInstance()->getCurrentSet(), nullptr) << "a closed project's set is forgotten";

    PArrangement* read = open(file);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getWindowStates()->layouts.getCount(), 1);
    EXPECT_EQ(UWindowManager::getInstance()->getCurrentLayout()->getName(), "Tracking");
    EXPECT_EQ(read->getWindowStates()->currentIndex, 0);
    application->closeProject(read);

    {
        FMemoryStream bytes;
        bytes.swap = 1;
        PArrangement* again = open(file);
        ASSERT_NE(again, nullptr);
        FSharedHolder<UWindowLayout> entry(new UWindowLayout);
        entry->setName("Mixing");
        FRiffArchive container(&bytes);
        ASSERT_TRUE(container.addObject(PApplication::arrangementEntry, again));
        ASSERT_TRUE(container.addObject(PApplication::windowLayoutEntry, entry.get()));
        ASSERT_TRUE(container.write(FRiffArchive::projectFormType));
        testsupport::writeFile(folder.file("Entry.tpr"),
                               std::string(bytes.getData(), static_cast<std::size_t>(bytes.getSize())));
        application->closeProject(again);
    }
    PArrangement* withEntry = open(folder.file("Entry.tpr"));
    ASSERT_NE(withEntry, nullptr);
    const UWindowLayoutSet* set = withEntry->getWindowStates();
    ASSERT_EQ(set->layouts.getCount(), 2);
    EXPECT_EQ(set->currentIndex, 1);
    EXPECT_EQ(UWindowManager::getInstance()->getCurrentLayout()->getName(), "Mixing");
    EXPECT_TRUE(user.alerts.empty());
}

TEST_F(ProjectFilesTest, ABackupOneSecondNewerIsOfferedAndAnEquallyOldOneIsNot) {
    const std::string file = savedProject("Dated.tpr");
    const std::string backup = folder.file("Dated.bak");
    testsupport::writeFile(backup, testsupport::contentsOf(file));
    const auto touch = [](const std::string& path, const char* when) {
        EXPECT_EQ(testsupport::runCommand(std::string("touch -d '") + when + "' '" + path + "' && echo done"),
                  "done\n");
    };
    touch(file, "2026-01-01 10:00:00");
    touch(backup, "2026-01-01 10:00:00");
    PArrangement* first = open(file);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(user.alerts.empty()) << "an equally old backup is not offered";
    application->closeProject(first);

    touch(backup, "2026-01-01 10:00:01");
    user.answers = { 2, 2 };  // No, then Keep
    PArrangement* second = open(file);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(user.alerts.size(), 2u);
    EXPECT_EQ(user.alerts[0],
              "A backup project newer than this project exists!\nDo you want to open this backup project?");
    EXPECT_EQ(user.alerts[1], "Do you want to delete the backup project?");
    EXPECT_TRUE(std::filesystem::exists(backup));
    application->closeProject(second);

    user.alerts.clear();
    user.answers = { 1, 1 };  // Open, then the renaming notice
    PArrangement* restored = open(file);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(user.alerts.size(), 2u);
    EXPECT_EQ(user.alerts[1], "This backup project \"Dated.bak\" will be renamed \"" +
                                  std::string(restored->getPath()->getNameText().getChars()) + "\"");
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_TRUE(std::filesystem::exists(file)) << "the project itself stays";
}

TEST_F(ProjectFilesTest, OnlyFilesAbove409600BytesShowTheProgressDialog) {
    for (const long long size : { 409600LL, 409601LL }) {
        const std::string name = "Size" + std::to_string(size) + ".tpr";
        testsupport::writeFile(folder.file(name), std::string(static_cast<std::size_t>(size), 'x'));
        user.progress.clear();
        EXPECT_EQ(open(folder.file(name)), nullptr);
        if (size > PApplication::progressAbove) {
            EXPECT_EQ(user.progress,
                      (std::vector<std::string> { "Reading Project File... " + name + " 409601", "end" }));
        } else {
            EXPECT_TRUE(user.progress.empty());
        }
    }
}

TEST_F(ProjectFilesTest, ANewProjectsWindowHasThePlayFocusEvenWhenAnAlertCameFirst) {
    PArrangement* document = application->newProject(nullptr);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->getWindow(), nullptr);
    EXPECT_EQ(MProject::get()->getPlayFocusHolder(), static_cast<CmObject*>(document->getWindow()));
    // As an alert during the activation can leave it: the project active, nothing playing.
    MProject::get()->setPlayFocus(nullptr, nullptr, nullptr);
    user.folder = folder.file("Two");
    PArrangement* second = application->newProject(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MProject::get()->getPlayFocusHolder(), static_cast<CmObject*>(second->getWindow()));
}

TEST_F(ProjectFilesTest, TheIdleStepBacksUpEveryModifiedProjectBesideIt) {
    const std::string firstFolder = folder.file("One");
    const std::string secondFolder = folder.file("Two");
    user.folder = firstFolder;
    PArrangement* first = application->newProject(nullptr);
    user.folder = secondFolder;
    PArrangement* second = application->newProject(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    application->setAutoSave(true);
    application->setAutoSaveInterval(1000);
    EXPECT_EQ(application->autoSaveStep(application->getLastAutoSaveTime() + 1000), 0) << "not yet due";
    EXPECT_EQ(application->autoSaveStep(application->getLastAutoSaveTime() + 1001), 1);
    EXPECT_TRUE(std::filesystem::exists(firstFolder + "/Untitled1.bak"));
    EXPECT_TRUE(std::filesystem::exists(secondFolder + "/Untitled2.bak")) << "the inactive project too";
    EXPECT_TRUE(first->hasUnsavedChanges()) << "a backup keeps the project modified";
    EXPECT_TRUE(second->hasUnsavedChanges());
    EXPECT_EQ(application->autoSaveStep(application->getLastAutoSaveTime() + 1001), 1);
    EXPECT_TRUE(std::filesystem::exists(secondFolder + "/#Untitled2.bak")) << "the previous generation";
    // Two seconds after the user's last input at the earliest.
    const std::uint32_t due = application->getLastAutoSaveTime() + 1001;
    application->getController()->noteUserInput(due - 1999);
    EXPECT_EQ(application->autoSaveStep(due), 0) << "the user is at work";
    application->getController()->noteUserInput(due - 2000);
    EXPECT_EQ(application->autoSaveStep(due), 1);
}

TEST_F(ProjectFilesTest, SaveAsTemplateIsOfferedOnlyWithAProjectAndMakesOneFileName) {
    testsupport::EnvironmentScope data("XDG_DATA_HOME", folder.file("data").c_str());
    const auto query = [this] {
        FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::saveAsTemplateCommand));
        FMessage message(GAction::canPerformMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return application->handleMessage(&message);
    };
    EXPECT_EQ(query(), -1) << "no project open";
    EXPECT_EQ(application->saveAsTemplate(), -1);
    PArrangement* document = newProjectWithContent();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(query(), 1);
    struct Case {
        const char* given;
        int result;
    };
    for (const Case& entry : { Case { "..", -1 }, Case { ".", -1 }, Case { "", -1 }, Case { "Band/Basic", 1 } }) {
        user.templateName = entry.given;
        EXPECT_EQ(application->saveAsTemplate(), entry.result) << entry.given;
    }
    CmText applicationFolder;
    ASSERT_TRUE(FSpecialFolders::getFolder(FSpecialFolders::applicationFolder, applicationFolder));
    const std::string templates = std::string(applicationFolder.getChars()) + "/templates";
    EXPECT_EQ(testsupport::namesIn(templates), std::vector<std::string> { "BandBasic.tpr" });

    user.templateFile = templates + "/BandBasic";
    user.folder = folder.file("FromTemplate");
    PArrangement* made = application->newProject(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getPath(), nullptr) << "a project from a template is untitled";
    EXPECT_EQ(dumpOf(made->getRoot()), dumpOf(document->getRoot()));
    EXPECT_TRUE(made->getRoot()->getProjectFolder()->isEqual(
        FSharedHolder<FNPath>(new FNPath(user.folder.c_str(), FNPath::folderKind)).get()));
    user.cancelTemplate = true;
    EXPECT_EQ(application->newProject(nullptr), nullptr) << "a cancelled dialog makes no project";
}

}  // namespace

// The cleanup reads every project it finds: with one open it first asks to close them
// all, and Cancel leaves the project open and opens no cleanup.
TEST_F(ProjectFilesTest, CleanupWithAnOpenProjectAsksAndCancelKeepsItOpen) {
    PArrangement* document = application->newProject(nullptr);
    ASSERT_NE(document, nullptr);
    user.answers = { 2 };
    FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::cleanupCommand));
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    EXPECT_EQ(application->handleMessage(&message), 1);
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0], PApplication::closeBeforeCleanupText);
    EXPECT_EQ(application->getProjectList()->getRootCount(), 1);
    EXPECT_EQ(UDesktop::get()->findWindow("PCleanupDialog", nullptr), nullptr);
}

// File > Import > MIDI File... over an open project, answered "Create": the project window
// leaves the file to the program object, which makes a new project holding the file's tracks.
TEST_F(ProjectFilesTest, ImportMidiFileAnsweredCreateMakesANewProjectWithTheFilesTracks) {
    PArrangement* first = application->newProject(nullptr);
    ASSERT_NE(first, nullptr);
    const std::string csv = folder.file("song.csv");
    user.openFile = folder.file("song.mid");
    testsupport::writeFile(csv, "0, 0, Header, 1, 2, 480\n"
                                "1, 0, Start_track\n1, 0, Title_t, \"Bass\"\n1, 0, Note_on_c, 0, 40, 90\n"
                                "1, 480, Note_off_c, 0, 40, 0\n1, 480, End_track\n"
                                "2, 0, Start_track\n2, 0, Title_t, \"Keys\"\n2, 0, Note_on_c, 1, 60, 90\n"
                                "2, 960, Note_off_c, 1, 60, 0\n2, 960, End_track\n0, 0, End_of_file\n");
    testsupport::runCommand("timeout 20 csvmidi '" + csv + "' '" + user.openFile + "'");
    user.folder = folder.file("FromMidi");
    user.answers = { 1 };  // "Create"
    FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::importMidiCommand));
    EXPECT_TRUE(action->canPerform());
    action->submit();
    EXPECT_EQ(user.alerts, std::vector<std::string> { "Do you want to create a new project?" });
    ASSERT_EQ(application->getProjectList()->getRootCount(), 2);
    auto* made = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, first);
    std::vector<std::string> midiTracks;
    const MDataNode* tracks = made->getRoot()->getNode();
    for (int i = 0; i < tracks->getEventCount(); ++i)
        if (tracks->getEventAt(i)->isKindOf("MMidiTrackEvent"))
            midiTracks.emplace_back(tracks->getEventAt(i)->getName()->getChars());
    EXPECT_EQ(midiTracks, (std::vector<std::string> { "Bass", "Keys" }));
    EXPECT_EQ(dumpOf(first->getRoot()).find("Bass"), std::string::npos) << "the open project is left alone";
}

// File > Import > MIDI File... without a project: a file whose second track chunk is cut short
// makes a project of what was read, and the user is told that its end is damaged.
TEST_F(ProjectFilesTest, ImportMidiFileOfACutFileMakesAProjectOfWhatWasReadAndSaysSo) {
    user.folder = folder.file("FromMidi");
    const std::string csv = folder.file("song.csv");
    const std::string whole = folder.file("whole.mid");
    testsupport::writeFile(csv, "0, 0, Header, 1, 2, 480\n"
                                "1, 0, Start_track\n1, 0, Title_t, \"Bass\"\n1, 0, Note_on_c, 0, 40, 90\n"
                                "1, 480, Note_off_c, 0, 40, 0\n1, 480, End_track\n"
                                "2, 0, Start_track\n2, 0, Title_t, \"Keys\"\n2, 0, Note_on_c, 1, 60, 90\n"
                                "2, 960, Note_off_c, 1, 60, 0\n2, 960, Note_on_c, 1, 62, 90\n"
                                "2, 1920, Note_off_c, 1, 62, 0\n2, 1920, End_track\n0, 0, End_of_file\n");
    testsupport::runCommand("timeout 20 csvmidi '" + csv + "' '" + whole + "'");
    const std::string bytes = testsupport::contentsOf(whole);
    ASSERT_GT(bytes.size(), 40u);
    user.openFile = folder.file("cut.mid");
    testsupport::writeFile(user.openFile, bytes.substr(0, bytes.size() - 6));
    FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::importMidiCommand));
    action->submit();
    EXPECT_EQ(user.alerts, std::vector<std::string> { "The MIDI file \"cut.mid\" is damaged towards its end: what "
                                                      "comes before the damage was imported, the rest is lost." });
    ASSERT_EQ(application->getProjectList()->getRootCount(), 1);
    auto* made = dynamic_cast<PArrangement*>(application->getActiveDocument());
    ASSERT_NE(made, nullptr);
    std::vector<std::string> midiTracks;
    const MDataNode* tracks = made->getRoot()->getNode();
    for (int i = 0; i < tracks->getEventCount(); ++i)
        if (tracks->getEventAt(i)->isKindOf("MMidiTrackEvent"))
            midiTracks.emplace_back(tracks->getEventAt(i)->getName()->getChars());
    EXPECT_EQ(midiTracks, (std::vector<std::string> { "Bass", "Keys" })) << "the cut track keeps its first note";
}

// File > Import > MIDI File... without a project: a file cut in its header is refused aloud,
// an import the user aborts says nothing; neither makes a project.
TEST_F(ProjectFilesTest, ImportMidiFileMakesNoProjectOfARefusedOrAbortedFile) {
    user.folder = folder.file("FromMidi");
    FSharedHolder<GAction> action(new GAction(PApplication::fileCategory, PApplication::importMidiCommand));
    user.openFile = folder.file("cut.mid");
    testsupport::writeFile(user.openFile, std::string("MThd\0\0\0\6\0\1\0", 11));
    action->submit();
    EXPECT_EQ(user.alerts,
              std::vector<std::string> { "Invalid MIDI file \"cut.mid\" !\nIts header is damaged or cut short." });
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0);

    const std::string csv = folder.file("song.csv");
    user.openFile = folder.file("song.mid");
    testsupport::writeFile(csv, "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 40, 90\n"
                                "1, 480, Note_off_c, 0, 40, 0\n1, 480, End_track\n0, 0, End_of_file\n");
    testsupport::runCommand("timeout 20 csvmidi '" + csv + "' '" + user.openFile + "'");
    const std::string size = std::to_string(std::filesystem::file_size(user.openFile));
    user.alerts.clear();
    user.progress.clear();
    user.abortProgress = true;
    action->submit();
    EXPECT_EQ(user.progress, (std::vector<std::string> { "abortable Import MIDI song.mid " + size, "end" }));
    EXPECT_TRUE(user.alerts.empty());
    EXPECT_EQ(application->getProjectList()->getRootCount(), 0);

    user.abortProgress = false;
    action->submit();
    EXPECT_EQ(application->getProjectList()->getRootCount(), 1) << "the same file, not aborted";
}
