// Project templates in the real program on an X server of the test's own: File > Save as
// Template... of a project with an audio track writes templates/Band.tpr in the program's
// folder, and in a second run File > New Project offers it under "Empty": chosen with a
// click, it gives a new project that starts with the template's track. Screenshots are kept
// beside the test.

#include "app/tests/ProgramScreenTest.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

class ProjectTemplatePeerTest : public peer::ProgramScreenTest {
protected:
    // The first track's header, relative to the top-left pixel of the project window's
    // caption: dark over a track, the list's white without one.
    static constexpr int headerX { 60 };
    static constexpr int headerY { 124 };
    // The template list's rows in the "New Project" dialog, relative to its top-left corner.
    static constexpr int listLeft { 30 };
    static constexpr int firstRowMiddle { 40 };
    static constexpr int rowHeight { 17 };

    static bool windowShows(const std::string& title) {
        return !runCommand("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null").empty();
    }
    void start(peer::Program& program) {
        ASSERT_TRUE(program.start({}, errors, temporary.getPath()));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Tarvex$") && !windowShows("^Initializing"); }))
            << contentsOf(errors);
    }
    // File > New Project; a click chooses the list's entry (0 "Empty", the templates below
    // it), Return presses OK.
    void newProject(int entry) {
        ASSERT_TRUE(choose({ "File", "New Project" }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^New Project$"); }));
        const std::string place =
            runCommand("xdotool search --onlyvisible --name '^New Project$' getwindowgeometry --shell 2>/dev/null");
        const auto number = [&place](const char* key) {
            const std::size_t at = place.find(key);
            return at == std::string::npos ? 0 : std::stoi(place.substr(at + std::string(key).size()));
        };
        peer::click(number("X=") + listLeft, number("Y=") + firstRowMiddle + entry * rowHeight);
        runCommand("sleep 0.5");
        keep("template-new-project-" + std::to_string(entry) + ".png");
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^New Project$"); }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Set Project Folder"); }));
        runCommand("xdotool key Return");
        ASSERT_TRUE(peer::waitUntil([] { return !windowShows("^Set Project Folder"); }));
        ASSERT_TRUE(peer::waitUntil([&] { return findActiveCaption(left, top); })) << "the project window";
    }
    bool headerShows() {
        if (!screenshot()) return false;
        const std::uint32_t rgb = shot.pixel(left + headerX, top + headerY);
        return (rgb >> 16) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80;
    }
    // The template's file once it is written; empty while there is none.
    std::string templateFile() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temporary.getPath(), error))
            if (entry.path().filename() == "Band.tpr" && entry.path().parent_path().filename() == "templates")
                return entry.path().string();
        return {};
    }
    // Ctrl+Q; a question about a changed project is answered with its second button.
    void quit(peer::Program& program) {
        if (pressUntil("ctrl+q", [&] {
                return runCommand("xdotool search --name '^Tarvex$' 2>/dev/null | wc -l") == "2\n" ||
                       !program.running();
            }))
            runCommand("xdotool key Tab Return");
        EXPECT_EQ(program.wait(), 0) << contentsOf(errors);
    }

    int left { 0 };
    int top { 0 };
};

}  // namespace

TEST_F(ProjectTemplatePeerTest, ASavedTemplateIsOfferedInTheNextRunAndStartsTheNewProject) {
    {
        peer::Program program;
        start(program);
        if (HasFatalFailure()) return;
        newProject(0);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(headerShows()) << "an empty project";
        ASSERT_TRUE(choose({ "Project", "Add Track", "Audio" }));
        ASSERT_TRUE(peer::waitUntil([&] { return headerShows(); })) << "the track's header";
        ASSERT_TRUE(choose({ "File", "Save as Template..." }));
        ASSERT_TRUE(peer::waitUntil([] { return windowShows("^Save as Template"); }));
        // Return ends the name's editing and moves to OK; a second one presses it.
        runCommand("xdotool type Band && xdotool key Return");
        int presses = 0;
        peer::waitUntil([&] {
            if (++presses % 20 == 0) runCommand("xdotool key Return");
            return !windowShows("^Save as Template");
        });
        ASSERT_TRUE(peer::waitUntil([&] { return !templateFile().empty(); })) << "templates/Band.tpr";
        quit(program);
    }
    peer::Program again;
    start(again);
    if (HasFatalFailure()) return;
    newProject(1);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(peer::waitUntil([&] { return headerShows(); })) << "the template's track; " << contentsOf(errors);
    keep("template-project.png");
    quit(again);
}
