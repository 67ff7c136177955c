// The mixdown export's written files brought into the project in front, as the export's
// "Import to" options ask: into the pool as files the program made, once each, and onto a
// new track at the locator, as one insert that an undo takes back. Files made by sox.
// Through the real program on an X server and a jackd of the test's own: the export dialog's
// "Audio Track" box checked, the written file is in the saved project's pool and on a track
// of its own beside the exported event; Ctrl+Z takes that event back.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MEventFilter.h"
#include "engine/MRoot.h"
#include "media/PMediaDescriptor.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "zspinterfaces/PDeckExportHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

class AudioEvents : public MEventFilter {
public:
    bool accept(const MEvent* event) override { return event->isKindOf("MAudioEvent"); }
};

std::vector<MEvent*> audioEventsOf(MRoot* root) {
    AudioEvents filter;
    std::vector<MEvent*> events;
    root->collectMatching(filter, events, true);
    return events;
}

std::vector<std::string> poolFiles(const PPool& pool) {
    std::vector<std::string> files;
    for (int i = 0; i < pool.countMedia(); ++i) {
        const FNPath* file = PMediaDescriptor::nativeFileOf(pool.getMedia(i));
        files.emplace_back(file != nullptr ? file->fullPath().getChars() : "(no file)");
    }
    return files;
}

}  // namespace

// The pool alone: without an audio device the headless program makes no track.
TEST(ExportImportPeer, TheWrittenFilesEnterThePoolOnceEach) {
    testsupport::TemporaryFolder folder;
    const std::string first = folder.file("First.wav");
    const std::string second = folder.file("Second.wav");
    for (const std::string& file : { first, second })
        ASSERT_EQ(testsupport::runCommand("sox -n -r 44100 -b 16 -c 1 '" + file + "' synth 1 sine 440 && echo ok"),
                  "ok\n");
    peer::HeadlessProgram program(folder.getPath());
    PArrangement* document = program->newProject(nullptr);
    ASSERT_NE(document, nullptr);
    PPool* pool = PPool::findForRoot(document->getRoot());
    ASSERT_NE(pool, nullptr);
    PDeckExportHost host;
    FSharedHolder<FNPath> firstPath(new FNPath(first.c_str(), FNPath::fileKind));
    FSharedHolder<FNPath> secondPath(new FNPath(second.c_str(), FNPath::fileKind));
    host.importToPool({ firstPath.get() });
    host.importToPool({ firstPath.get(), secondPath.get() });
    EXPECT_EQ(poolFiles(*pool), (std::vector<std::string> { first, second })) << "each file once";
    EXPECT_TRUE(audioEventsOf(document->getRoot()).empty()) << "the pool alone";
}

namespace {

class ExportImportScreenPeerTest : public peer::AudioRoadTest {
protected:
    // Clicks the label of a dialog's control once it shows.
    bool clickLabel(const char* text) {
        const peer::TextProbe probe(text, win::COLOR_BTNTEXT, win::COLOR_BTNFACE);
        int x = 0;
        int y = 0;
        if (!peer::waitUntil([&] { return screenshot() && shot.find(probe, x, y, 0, menuBarHeight()); })) return false;
        peer::click(x + probe.getWidth() / 2, y + probe.getHeight() / 2);
        return true;
    }
    // The saved project's pool files (names only) and the clip names of its audio events.
    void readProject(const std::string& file, std::vector<std::string>& pooled, std::vector<std::string>& placed) {
        pooled.clear();
        placed.clear();
        peer::HeadlessProgram program(temporary.file("reader"));
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        if (document == nullptr) return;
        for (const std::string& pool : poolFiles(*PPool::findForRoot(document->getRoot())))
            pooled.push_back(std::filesystem::path(pool).filename().string());
        for (const MEvent* event : audioEventsOf(document->getRoot())) {
            const PAudioClip* clip = static_cast<const MAudioEvent*>(event)->getClip();
            placed.emplace_back(clip != nullptr ? clip->getNameText().getChars() : "(no clip)");
        }
        std::sort(pooled.begin(), pooled.end());
        std::sort(placed.begin(), placed.end());
    }
    // The first file under the test's folder whose name starts so; empty while there is none.
    std::string fileStartingWith(const std::string& start) const {
        // The program writes and renames files meanwhile: an entry gone under the walk ends it.
        std::error_code error;
        std::filesystem::recursive_directory_iterator entry(temporary.getPath(), error);
        for (; !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            if (entry->path().filename().string().rfind(start, 0) == 0) return entry->path().string();
        return {};
    }
    static std::string runCommand(const std::string& command) { return testsupport::runCommand(command); }
};

}  // namespace

TEST_F(ExportImportScreenPeerTest, AudioTrackInTheExportDialogPlacesTheFileAndUndoTakesItBack) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << testsupport::contentsOf(errors);
    ASSERT_TRUE(projectWithImportedFile("tone.wav")) << testsupport::contentsOf(errors);
    int left = 0;
    int top = 0;
    ASSERT_TRUE(findActiveCaption(left, top));
    // The locators around the event, then the export with "Audio Track" checked.
    peer::click(left + laneLeft + 10, top + (laneTop + laneBottom) / 2);
    runCommand("xdotool key p");
    ASSERT_TRUE(choose({ "File", "Export", "Audio Mixdown..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Export Audio Mixdown"); }));
    // The name first, while its field has the keys; Return then presses the default button.
    runCommand("xdotool type Placed");
    ASSERT_TRUE(clickLabel("Audio Track")) << "the Import to box";
    keep("export-import-dialog.png");
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^Export Audio Mixdown"); }));
    // Written whole (the field may have kept part of the name it proposed behind the typed one).
    std::string exported;
    ASSERT_TRUE(peer::waitUntil([&] {
        exported = fileStartingWith("Placed");
        return !exported.empty() &&
               std::stod("0" + runCommand("soxi -D '" + exported + "' 2>/dev/null")) >= toneSeconds - 1e-3;
    })) << "the export";
    const std::string exportedName = std::filesystem::path(exported).filename().string();
    const std::string exportedClip = std::filesystem::path(exported).stem().string();

    // Saved under a name, the project holds the file in its pool and on a track.
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); }));
    runCommand("xdotool type Song && xdotool key Return");
    std::string project;
    std::vector<std::string> pooled;
    std::vector<std::string> placed;
    // Read once the file stands whole: its size the same on two looks, the dialog gone.
    std::uintmax_t size = 0;
    ASSERT_TRUE(peer::waitUntil([&] {
        // The project's own name: the program writes it as "Song.tpr.part" first and renames it.
        if (windowShows("^Save As") || (project = fileStartingWith("Song.tpr")).empty() ||
            std::filesystem::path(project).filename() != "Song.tpr")
            return false;
        std::error_code error;
        const std::uintmax_t now = std::filesystem::file_size(project, error);
        const bool still = !error && now > 0 && now == size;
        size = error ? 0 : now;
        return still;
    })) << "saved";
    readProject(project, pooled, placed);
    keep("export-import-placed.png");
    std::vector<std::string> expectedPool { exportedName, "tone.wav" };
    std::vector<std::string> expectedPlaced { exportedClip, "tone" };
    std::sort(expectedPool.begin(), expectedPool.end());
    std::sort(expectedPlaced.begin(), expectedPlaced.end());
    EXPECT_EQ(pooled, expectedPool);
    EXPECT_EQ(placed, expectedPlaced);

    // Ctrl+Z and a save again: the placed event is gone, the exported one stays.
    const auto written = std::filesystem::last_write_time(project);
    ASSERT_TRUE(peer::waitUntil(peer::focusOnProgram)) << "the program has the keys again";
    runCommand("sleep 1.1; xdotool key ctrl+z sleep 0.5 key ctrl+s");
    ASSERT_TRUE(peer::waitUntil([&] {
        std::error_code error;
        const auto now = std::filesystem::last_write_time(project, error);
        return !error && now != written;
    })) << "saved again";
    readProject(project, pooled, placed);
    EXPECT_EQ(placed, std::vector<std::string> { "tone" }) << "undo takes the placed event back";
    quit(program);
}
