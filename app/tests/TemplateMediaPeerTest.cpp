// A template's media in the real program on an X server and a jackd of the test's own: a
// project holds a sox sine imported on an audio track; File > Save as Template... keeps it
// as templates/Band.tpr, and File > New Project with "Band" chosen in the dialog's list makes
// a second project. Saved and read back in this process, that project has the template's
// track but none of the first project's media in its pool, and no event that plays them.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "storage/FNPath.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class TemplateMediaPeerTest : public peer::AudioRoadTest {
protected:
    // The template list's rows in the "New Project" dialog, relative to its top-left corner.
    static constexpr int listLeft { 30 };
    static constexpr int firstRowMiddle { 40 };
    static constexpr int rowHeight { 17 };

    // The first file of the name below the test's folder; empty while there is none.
    std::string findFile(const std::string& name) const {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath(), error))
            if (entry.path().filename() == name) return entry.path().string();
        return {};
    }
    // The events of the tracks below the node that are no tracks themselves.
    static int eventsBelow(const MDataNode& node) {
        int count = 0;
        for (int i = 0; i < node.getEventCount(); ++i) {
            const auto* track = dynamic_cast<const MTrackEvent*>(node.getEventAt(i));
            if (track == nullptr)
                ++count;
            else if (track->getNode() != nullptr)
                count += eventsBelow(*track->getNode());
        }
        return count;
    }
    static int numberIn(const std::string& shell, const char* key) {
        const std::size_t at = shell.find(key);
        return at == std::string::npos ? 0 : std::stoi(shell.substr(at + std::string(key).size()));
    }
};

}  // namespace

TEST_F(TemplateMediaPeerTest, AProjectFromATemplateHoldsNoneOfTheSourceProjectsMedia) {
    peer::Program program;
    ASSERT_TRUE(programOnASine(program, "tone.wav", 2.0)) << contentsOf(errors);

    ASSERT_TRUE(choose({ "File", "Save as Template..." }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Save as Template"); }));
    // Return ends the name's editing and moves to OK; a second one presses it.
    runCommand("xdotool type Band && xdotool key Return");
    int presses = 0;
    peer::waitUntil([&] {
        if (++presses % 20 == 0) runCommand("xdotool key Return");
        return !windowShows("^Save as Template");
    });
    ASSERT_TRUE(peer::waitUntil([&] { return !findFile("Band.tpr").empty(); })) << "templates/Band.tpr";

    ASSERT_TRUE(choose({ "File", "New Project" }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^New Project$"); }));
    const std::string place =
        runCommand("xdotool search --onlyvisible --name '^New Project$' getwindowgeometry --shell 2>/dev/null");
    peer::click(numberIn(place, "X=") + listLeft, numberIn(place, "Y=") + firstRowMiddle + rowHeight);
    runCommand("sleep 0.5");
    keep("template-media-chosen.png");
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^New Project$"); }));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Set Project Folder"); }));
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^Set Project Folder"); }));
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 1 && !windowShows("^New Project$"); }));
    runCommand("sleep 1");
    keep("template-media-project.png");

    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type FromBand && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return !findFile("FromBand.tpr").empty(); })) << "the project was saved";
    const std::string file = findFile("FromBand.tpr");
    runCommand("sleep 1");
    quit(program);

    peer::HeadlessProgram reader(temporary.getPath());
    FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
    PArrangement* document = reader->loadDocument(path.get(), false);
    ASSERT_NE(document, nullptr) << file;
    const MDataNode* tracks = document->getRoot()->getNode();
    ASSERT_GE(tracks->getEventCount(), 1) << "the template's track";
    EXPECT_EQ(eventsBelow(*tracks), 0) << "no event plays the first project's sine";
    const PPool* pool = PPool::findForRoot(document->getRoot());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->countMedia(), 0) << "the first project's media";
}
