// The program's pictures from its own resources: the standard buttons and the
// editor framework's tool buttons get them when the pictures hook loads them
// and lose them when it releases them; a tool bar of the framework's four
// tools on a real screen shows exactly the frames and icons in resources/.

#include "program/PStdButton.h"
#include "program/ProgramBitmaps.h"

#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDrawTool.h"
#include "graphed/GEditor.h"
#include "graphed/GLineTool.h"
#include "graphed/GMultiToolButton.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSizeTool.h"
#include "graphed/GToolButton.h"
#include "graphed/GToolGroup.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/windows/UDocWindow.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

extern const UResModule programTestResources;

using testsupport::runCommand;

namespace {

constexpr const char* buttonsFolder { TARVEX_SOURCE_DIR "/resources/buttons/" };

// The program's resources served while it lives; the pictures released at the end.
class ProgramResourcesScope {
public:
    ProgramResourcesScope() : saved(UResLoader::getDefault()->getModule()) {
        UResLoader::getDefault()->setModule(&programTestResources);
    }
    ~ProgramResourcesScope() {
        ProgramBitmaps::release();
        UResLoader::getDefault()->setModule(saved);
    }
    ProgramResourcesScope(const ProgramResourcesScope&) = delete;
    ProgramResourcesScope& operator=(const ProgramResourcesScope&) = delete;

private:
    const UResModule* saved { nullptr };
};

struct ToolIconCase {
    GTool::Icon tool;
    int id;
    const char* toolClass;
};
const ToolIconCase toolIconCases[] { { GTool::Icon::select, ProgramBitmaps::selectToolIconId, "GSelectTool" },
                                     { GTool::Icon::size, ProgramBitmaps::sizeToolIconId, "GSizeTool" },
                                     { GTool::Icon::draw, ProgramBitmaps::drawToolIconId, "GDrawTool" },
                                     { GTool::Icon::line, ProgramBitmaps::lineToolIconId, "GLineTool" } };

UBitmap* iconOfNewTool(const char* toolClass) {
    FSharedHolder<GTool> tool(static_cast<GTool*>(FClassRegistry::newInstance(toolClass)));
    return tool ? tool->getIcon() : nullptr;
}

}  // namespace

TEST(ProgramPicturesTest, LoadingHandsTheFramesAndToolIconsToTheFrameworkAndReleasingTakesThemBack) {
    ProgramResourcesScope resources;
    ASSERT_TRUE(ProgramBitmaps::load());
    ASSERT_NE(ProgramBitmaps::getStandardFrame(), nullptr);
    ASSERT_NE(ProgramBitmaps::getToolFrame(), nullptr);
    EXPECT_EQ(GToolButton::getButtonFrame(), ProgramBitmaps::getStandardFrame());
    EXPECT_EQ(GToolButton::getOptionFrame(), ProgramBitmaps::getToolFrame());
    EXPECT_EQ(GToolButton::getCellWidth(), 30);
    EXPECT_EQ(GToolButton::getCellHeight(), 28);
    EXPECT_EQ(PStdButton::getStandardWidth(), GToolButton::getCellWidth()) << "one button size on every tool bar";
    EXPECT_EQ(PStdButton::getStandardHeight(), GToolButton::getCellHeight());
    for (const ToolIconCase& c : toolIconCases) {
        UBitmap* icon = ProgramBitmaps::getToolIcon(c.id);
        ASSERT_NE(icon, nullptr) << c.toolClass;
        EXPECT_EQ(icon->getWidth(), 18) << c.toolClass;
        EXPECT_EQ(GTool::getStandardIcon(c.tool), icon) << c.toolClass;
        EXPECT_EQ(iconOfNewTool(c.toolClass), icon) << c.toolClass;
    }
    EXPECT_EQ(ProgramBitmaps::getToolIcon(ProgramBitmaps::toolFrameId), nullptr);

    // Every standard button finds its frame and its own icon.
    for (std::int32_t kind = PStdButton::openPool; kind <= PStdButton::autoscroll; ++kind) {
        PStdButton button(0, kind, static_cast<CmObject*>(nullptr), 1, nullptr);
        EXPECT_EQ(button.getBitmap(), ProgramBitmaps::getStandardFrame()) << kind;
        EXPECT_NE(button.getIcon(), nullptr) << kind;
    }
    PStdButton browser(0, PStdButton::openBrowser, static_cast<CmObject*>(nullptr), 3, nullptr);
    PStdButton mixer(0, PStdButton::openTrackmixer, static_cast<CmObject*>(nullptr), 3, nullptr);
    EXPECT_EQ(browser.getBitmap(), ProgramBitmaps::getAlternativeFrame());
    EXPECT_NE(browser.getIcon(), mixer.getIcon()) << "two copies of one picture";

    // A frame someone else set after the load stays when the pictures go.
    FSharedHolder<UBitmap> ownOption(new UBitmap(UPoint(32, 100)));
    GToolButton::setOptionFrame(ownOption.get());
    ProgramBitmaps::release();
    EXPECT_EQ(GToolButton::getButtonFrame(), nullptr);
    EXPECT_EQ(GToolButton::getOptionFrame(), ownOption.get());
    for (const ToolIconCase& c : toolIconCases) EXPECT_EQ(GTool::getStandardIcon(c.tool), nullptr) << c.toolClass;
    EXPECT_EQ(GToolButton::getCellWidth(), GToolButton::defaultCellWidth);
    GToolButton::setOptionFrame(nullptr);
}

// A tool bar is one standard button high: a button of any mode, push buttons on
// the alternative frame included, is that size and holds its whole icon.
TEST(ProgramPicturesTest, AStandardButtonOfEveryModeIsTheStandardSizeAndHoldsItsIcon) {
    ProgramResourcesScope resources;
    ASSERT_TRUE(ProgramBitmaps::load());
    for (const std::uint16_t mode : { 0, 1, 2, 3 }) {
        for (const std::int32_t kind : { PStdButton::openPool, PStdButton::openBrowser, PStdButton::showInfo }) {
            PStdButton button(0, kind, static_cast<CmObject*>(nullptr), mode, nullptr);
            EXPECT_EQ(button.getWidth(), PStdButton::getStandardWidth()) << "mode " << mode << " kind " << kind;
            EXPECT_EQ(button.getHeight(), PStdButton::getStandardHeight()) << "mode " << mode << " kind " << kind;
            ASSERT_NE(button.getIcon(), nullptr);
            EXPECT_LE(button.getIcon()->getHeight(), button.getHeight()) << "mode " << mode << " kind " << kind;
            EXPECT_LE(button.getIcon()->getWidth(), button.getWidth()) << "mode " << mode << " kind " << kind;
        }
    }
}

// The framework's four tools in an editor's tool bar on an Xvfb screen: the
// select and size tools as plain buttons, the draw tool with options and the
// line tool carrying a second tool, so the last two wear the option frame.
class ProgramPicturesPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        processor.reset(new GActionProcessor);
        GActionProcessor::setApplicationProcessor(processor.get());
        resources = std::make_unique<ProgramResourcesScope>();
        ASSERT_TRUE(ProgramBitmaps::load());
    }

    void TearDown() override {
        GActionProcessor::setApplicationProcessor(nullptr);
        SdlScreenFixture::TearDown();
        resources.reset();
        processor.reset();
    }

    GToolGroup* showToolBar() {
        auto* editor = new GEditor(URect(100, 100, 420, 260), UDocWindow::defaultStyle());
        editor->setTitle("Tools Peer");
        auto* group = new GToolGroup(0);
        group->addTool(new GSelectTool);
        group->addTool(new GSizeTool);
        group->addOptionTool(new GDrawTool)->addOption("Fine", 1);
        group->addMultiTool(new GLineTool)->addTool(new GSizeTool);
        auto* toolBar = new UView(URect(), "Tools");
        toolBar->addSubview(group);
        editor->setToolBar(toolBar);
        editor->show();
        return group;
    }

    // The group's cells as the screen shows them, in the test's folder.
    std::string shootGroup(GToolGroup* group, const std::string& name) {
        UPoint origin(0, 0);
        group->localToScreen(origin);
        runCommand("import -window root " + folder.file("screen.png") + " 2>&1");
        const std::string file = folder.file(name);
        runCommand("convert " + folder.file("screen.png") + " -crop 120x28+" + std::to_string(origin.x) + "+" +
                   std::to_string(origin.y) + " +repage " + file + " 2>&1");
        return file;
    }

    // The four cells made from the resource files: each button's frame in its
    // state with the tool's icon centred on it, white being the key colour.
    std::string expectedCells(const int states[4], const std::string& name) {
        const char* frames[4] { "frame.png", "frame.png", "frame-tool.png", "frame-tool.png" };
        const char* icons[4] { "tool-select.png", "tool-size.png", "tool-draw.png", "tool-line.png" };
        std::string command = "convert";
        for (int i = 0; i < 4; ++i) {
            command += std::string(" \\( ") + buttonsFolder + frames[i] + " -crop 30x28+0+" +
                       std::to_string(28 * states[i]) + " +repage " + buttonsFolder + icons[i] +
                       " -transparent white -geometry +6+5 -composite \\)";
        }
        const std::string file = folder.file(name);
        runCommand(command + " +append -alpha off " + file + " 2>&1");
        return file;
    }

    // Pixels that differ by more than rounding between the two pictures.
    int differingPixels(const std::string& expected, const std::string& actual) {
        const std::string answer = runCommand("compare -metric AE -fuzz 4% " + expected + " " + actual + " null: 2>&1");
        try {
            return std::stoi(answer);
        } catch (const std::exception&) {
            ADD_FAILURE() << "compare said: " << answer;
            return -1;
        }
    }

    bool waitForWindow() {
        return pumpUntil(
            [&] { return !runCommand("xdotool search --onlyvisible --name '^Tools Peer$' 2>/dev/null").empty(); });
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<GActionProcessor> processor;
    std::unique_ptr<ProgramResourcesScope> resources;
};

TEST_F(ProgramPicturesPeerTest, TheToolBarShowsTheResourceFramesAndIconsAndFollowsAClick) {
    GToolGroup* group = showToolBar();
    ASSERT_TRUE(waitForWindow());
    pumpFor(300);
    const int selectOn[4] { 2, 0, 0, 0 };
    const std::string first = shootGroup(group, "tools-select.png");
    EXPECT_EQ(differingPixels(expectedCells(selectOn, "expected-select.png"), first), 0);

    UPoint sizeButton(45, 14);
    group->localToScreen(sizeButton);
    ASSERT_TRUE(runBeside("xdotool mousemove " + std::to_string(sizeButton.x) + " " + std::to_string(sizeButton.y) +
                          " sleep 0.2 click 1"));
    ASSERT_TRUE(pumpUntil([&] { return group->getSelectedToolIndex() == 1; }));
    pumpFor(300);
    const int sizeOn[4] { 0, 2, 0, 0 };
    const std::string second = shootGroup(group, "tools-size.png");
    EXPECT_EQ(differingPixels(expectedCells(sizeOn, "expected-size.png"), second), 0);
    runCommand("cp " + first + " " + second + " . 2>&1");
}
