// The mixer's track kinds through the real program on an X server and a jackd of the test's
// own: a new project, Project > Add Track > Group Channel, then Master Automation twice, the
// second time answered by the program's alert. Saved, the project holds one group channel
// track that owns a group channel of the "ZSP Multitrack" device and one master automation
// track of the "ZSP Mixer" (read back in this process).

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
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

class TrackKindsPeerTest : public peer::AudioRoadTest {
protected:
    struct Kinds {
        int groups { 0 };
        int masters { 0 };
        bool read { false };
    };
    // The automation tracks of the saved project, by the device their link names.
    Kinds kindsIn(const std::string& file) {
        peer::HeadlessProgram program(temporary.getPath());
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        PArrangement* document = program->loadDocument(path.get(), false);
        Kinds kinds;
        if (!document) return kinds;
        kinds.read = true;
        const MDataNode* tracks = document->getRoot()->getNode();
        for (int i = 0; i < tracks->getEventCount(); ++i) {
            const MEvent* event = tracks->getEventAt(i);
            if (!event->isClass("MAutomationTrackEvent") || event->getTrack() == nullptr) continue;
            const PDeviceLink& link = event->getTrack()->getLink();
            if (link.name == "ZSP Multitrack" && link.kind == PDeviceLink::kindDeviceNumber && link.number == 4)
                ++kinds.groups;
            if (link.name == "ZSP Mixer") ++kinds.masters;
        }
        return kinds;
    }
};

}  // namespace

TEST_F(TrackKindsPeerTest, AddTrackMakesAGroupChannelAndOneMasterAutomationTrack) {
    peer::Program program;
    ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
    ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
        << contentsOf(errors);
    ASSERT_TRUE(choose({ "File", "New Project" }));
    for (const char* dialog : { "^New Project$", "^Set Project Folder" }) {
        ASSERT_TRUE(peer::waitUntil([&] { return windowShows(dialog); })) << dialog;
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([&] { return !windowShows(dialog); })) << dialog;
    }
    int left = 0;
    int top = 0;
    ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";

    ASSERT_TRUE(choose({ "Project", "Add Track", "Group Channel" })) << contentsOf(errors);
    ASSERT_TRUE(choose({ "Project", "Add Track", "Master Automation" })) << contentsOf(errors);
    ASSERT_TRUE(choose({ "Project", "Add Track", "Master Automation" })) << contentsOf(errors);
    // The refusal is an alert of the program's own title beside its main window.
    const bool refused = peer::waitUntil([] { return windowsNamed("^Tarvex$") == 2; });
    keep("track-kinds-refusal.png");
    ASSERT_TRUE(refused) << "the alert of a second master automation track";
    runCommand("xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([] { return windowsNamed("^Tarvex$") == 1; }));

    const std::string file = temporary.file("Kinds.tpr");
    ASSERT_TRUE(pressUntil("ctrl+s", [] { return windowShows("^Save As"); })) << contentsOf(errors);
    runCommand("xdotool type Kinds && xdotool key Return");
    ASSERT_TRUE(peer::waitUntil([&] { return std::filesystem::exists(file); })) << "the project was saved";
    quit(program);

    const Kinds kinds = kindsIn(file);
    ASSERT_TRUE(kinds.read);
    EXPECT_EQ(kinds.groups, 1) << "one group channel track owning a group channel";
    EXPECT_EQ(kinds.masters, 1) << "the second master automation track was refused";
}
