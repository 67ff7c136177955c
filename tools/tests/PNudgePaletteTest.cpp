// The nudge palette: its six buttons run the "Nudge" commands as their keys
// do, and its menu sets the time scale's snap value, which is the step.
#include "tools/PNudgePalette.h"

#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "testsupport/timeedit/TimeEditorFixture.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForTools;

namespace {

// Notes "category/name" of every action that reaches the command table's targets.
class ActionLog : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!action) return 0;
        actions.push_back(std::string(action->getCategory().getChars()) + "/" + action->getName().getChars());
        return 1;
    }
    std::vector<std::string> actions;
};

class PNudgePaletteTest : public TimeEditorTest {
protected:
    void SetUp() override {
        TimeEditorTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForTools);
        // The pictures again, now from the program's resources.
        PNudgePalette::shutDown();
        PNudgePalette::startUp();
        table.addCommandTarget(&log);
        palette = new PNudgePalette(UPoint(20, 4), editor->getTimeScale()->getSnapValue());
        editor->addSubview(palette);
        settle();
    }
    void TearDown() override {
        table.removeCommandTarget(&log);
        TimeEditorTest::TearDown();
        PNudgePalette::shutDown();
        UResLoader::getDefault()->setModule(savedModule);
    }
    UIconSwitch* button(int index) const {
        UView* view = palette->getFirstSubview();
        for (int i = 0; i < index && view; ++i) view = palette->getNextSubview(view);
        return dynamic_cast<UIconSwitch*>(view);
    }
    void click(UView* view) {
        UPoint centre(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(centre);
        clickAt(centre);
        settle();
    }

    const UResModule* savedModule { nullptr };
    GCommandManager table;
    ActionLog log;
    PNudgePalette* palette { nullptr };
};

TEST_F(PNudgePaletteTest, SixButtonsInARowThenTheSnapMenu) {
    EXPECT_EQ(palette->getFrame(), URect(20, 4, 220, 32));
    const char* commands[] { "Start Left", "Start Right", "Left", "Right", "End Left", "End Right" };
    const char* tips[] { "Trim Start Left", "Trim Start Right", "Move Left",
                         "Move Right",      "Trim End Left",    "Trim End Right" };
    for (int index = 0; index < PNudgePalette::buttonCount; ++index) {
        UIconSwitch* at = button(index);
        ASSERT_NE(at, nullptr) << index;
        const int left = 2 + 20 * index;
        EXPECT_EQ(at->getFrame(), URect(left, 2, left + 20, 22)) << index;
        EXPECT_EQ(at->getValueObject()->getTag(), 1000 + index);
        EXPECT_STREQ(at->getTooltip().getChars(), tips[index]);
        EXPECT_STREQ(PNudgePalette::commandOfTag(1000 + index), commands[index]);
    }
    EXPECT_EQ(PNudgePalette::commandOfTag(1006), nullptr);
    ASSERT_NE(palette->getMenu(), nullptr);
    // The menu fills the rest of the palette's inside, which its etched edge makes 196 by 24.
    EXPECT_EQ(palette->getMenu()->getFrame(), URect(124, 0, 196, 24));
    EXPECT_EQ(palette->getWidth(), 196);
    EXPECT_EQ(palette->getHeight(), 24);
    EXPECT_EQ(palette->getMenu()->getValueObject(), editor->getTimeScale()->getSnapValue());
}

TEST_F(PNudgePaletteTest, TheNudgeKeysAreRegisteredAndLeftAndRightHaveNone) {
    struct Case {
        const char* name;
        std::uint8_t code;
        std::uint8_t modifiers;
    };
    const Case keyed[] {
        { "Start Left", UKeyCode::codeLeft, UKeyCode::controlModifier },
        { "Start Right", UKeyCode::codeRight, UKeyCode::controlModifier },
        { "End Left", UKeyCode::codeLeft, UKeyCode::altModifier },
        { "End Right", UKeyCode::codeRight, UKeyCode::altModifier },
    };
    for (const Case& c : keyed) {
        GCommand* command = table.findCommand("Nudge", c.name);
        ASSERT_NE(command, nullptr) << c.name;
        ASSERT_EQ(command->getKeyCount(), 1) << c.name;
        EXPECT_TRUE(command->getKeyAt(0).isSameKey(UKeyCode(0, c.code, c.modifiers))) << c.name;
    }
    for (const char* name : { "Left", "Right" }) {
        GCommand* command = table.findCommand("Nudge", name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->getKeyCount(), 0) << name;
        EXPECT_TRUE(table.findKeysOfCommand("Nudge", name).empty()) << name;
    }
}

TEST_F(PNudgePaletteTest, AButtonRunsTheSameCommandAsItsKey) {
    ASSERT_TRUE(table.executeKey(UKeyCode(0, UKeyCode::codeLeft, UKeyCode::controlModifier)));
    click(button(0));
    click(button(3));
    EXPECT_EQ(log.actions, std::vector<std::string>({ "Nudge/Start Left", "Nudge/Start Left", "Nudge/Right" }));
    EXPECT_EQ(button(0)->getValueObject()->getValue(), 0) << "the button springs back without a second command";
}

TEST_F(PNudgePaletteTest, TheMenuChangesTheSnapValueAndWithItTheStep) {
    PTimeScale* scale = editor->getTimeScale();
    UValue* snap = palette->getMenu()->getValueObject();
    ASSERT_GT(snap->getMax(), snap->getMin());
    snap->userSetValue(snap->getMin());
    const double first = scale->getSnapLength();
    snap->userSetValue(snap->getMax());
    settle();
    EXPECT_NE(scale->getSnapLength(), first);
    EXPECT_GT(scale->getSnapLength(), 0.0);
}

}  // namespace
