#pragma once

// A test editor on the headless window system: an editor window with one
// viewer whose objects are three boxes, a processor for its undo history,
// and helpers that press, drag and click through the scripted backend.

#include "collect/FSharedHolder.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GEditor.h"
#include "graphed/GViewViewer.h"
#include "testsupport/gui/WindowFixture.h"

#include <functional>
#include <string>
#include <vector>

class GManipulator;
class GTool;

// A viewer of boxes that notes the actions sent to it and the phases of its
// manipulations, and builds sizing or axis-locked manipulators on request.
class BoxViewer : public GViewViewer {
public:
    explicit BoxViewer(const URect& frame);

    int handleMessage(FMessage* message) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool manipulationPhase(GManipulator* manipulator, const UPoint& point) override;
    bool trackObject(GManipulator* manipulator, const UPoint& point) override;

    // "Category/Name" of every action submitted to the viewer.
    std::vector<std::string> submitted;
    std::vector<int> phases;
    std::vector<UPoint> tracked;
    std::vector<URect> sizedTo;
    // "Start" and "End" of each line.
    std::vector<UPoint> lineEnds;
    int bandsSeen { 0 };
    int openAnswer { 1 };
    // Context menus: the items added (null: none) and the answer.
    std::vector<const char*> contextItems;
    int contextAnswer { 0 };
    // Modes of the manipulators built here for the size and draw tools.
    std::uint32_t sizeMode { 0 };
    std::uint32_t directMode { 0 };
    // Lines get a text-feedback hook, whose text source notes the points it was asked for.
    bool lineTextHook { false };
    std::vector<UPoint> textAsked;
};

// An editor that notes manipulation brackets, "ToolConfigure" and the items of
// every context menu it fills.
class TestEditor : public GEditor {
public:
    TestEditor(const URect& frame);

    int handleMessage(FMessage* message) override;
    void setManipulating(bool on) override { manipulating.push_back(on); }

    std::vector<bool> manipulating;
    std::vector<int> configured;
    int configureAnswer { 1 };
    std::vector<std::string> lastMenu;
    // Direction and modifiers of each "Navigation".
    std::vector<std::pair<int, int>> navigated;
};

class EditorTest : public WindowTest {
protected:
    EditorTest() { noMdi = 1; }
    void SetUp() override;
    void TearDown() override;

    // A point of the viewer on the screen.
    UPoint onScreen(const UView* view, int x, int y) const;
    // The mouse goes there, is pressed, follows the points 20 ms apart and is released.
    void gesture(const std::vector<UPoint>& points);
    // A click and enough time for it not to become a double click.
    void clickAt(const UPoint& point);
    std::vector<UView*> selected() const;
    // Holds the key while the function runs.
    void holding(int virtualKey, const std::function<void()>& run);

    FSharedHolder<GActionProcessor> processor;
    TestEditor* editor { nullptr };
    BoxViewer* viewer { nullptr };
    UView* boxes[3] {};
};
