// The program's time editor over project roots on the headless window
// system: "Zoom to Selection", the zoom floor, "Solo" and the play focus,
// project activation across two projects, and the window layouts of the
// window factory (versions 1, 2 and 3).
#include "timeedit/MTimeEditor.h"

#include "collect/CmArray.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MEditContext.h"
#include "engine/MEventPath.h"
#include "engine/MProject.h"
#include "engine/MRemoveCommand.h"
#include "engine/MReplaceCommand.h"
#include "engine/MVirtualGroupEvent.h"
#include "engine/tests/TestTree.h"
#include "graphed/GAction.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/MTimeView.h"
#include "timeedit/MWindowFactory.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class RangeTimeView : public MTimeView {
public:
    RangeTimeView(const URect& frame, MEditContext* context) : MTimeView(frame, context, nullptr) { }
    GSelection* createSelection() override { return new PRangeSelection(this, getVerticalScale()); }
};

// An editor that notes the project messages it hears.
class NotingEditor : public MTimeEditor {
public:
    NotingEditor(const URect& frame, MEditContext* context) : MTimeEditor(frame, 0, context) { }
    int handleMessage(FMessage* message) override {
        for (const char* name : { projectActivateMessage, projectDeactivateMessage })
            if (message->isNamed(name)) heard.push_back(name);
        return MTimeEditor::handleMessage(message);
    }
    std::vector<std::string> heard;
};

class MTimeEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        transport = std::make_unique<TGTransport>();
        ticker = std::thread([this] {
            while (!stopTicking) {
                transport->processCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        projects = new MProject;
        for (TestRoot* root : { &first, &second }) {
            root->setLength(100.0);
            projects->addRoot(root);
        }
        part = newPart("Part", 2.0, 4.0);
        first.listNode()->insertEvent(part);
    }
    void TearDown() override {
        WindowTest::TearDown();
        for (TestRoot* root : { &first, &second }) projects->removeRoot(root);
        projects->release();
        stopTicking = true;
        ticker.join();
        transport.reset();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }

    // An editor of the context with a ruler row and one program time view.
    NotingEditor* open(MEditContext* context, RangeTimeView** viewOut = nullptr) {
        auto* editor = new NotingEditor(URect(10, 10, 1110, 510), context);
        editor->setSize(UPoint(1100, 500));
        editor->createTimeScale(URect(0, 0, 1004, 440));
        auto* view = new RangeTimeView(URect(0, 0, 100, 300), context);
        editor->installTimeView(view, URect(0, 20, 1004, 324), 0);
        editor->attachTimeContext();
        editor->show();
        editor->setVisibleRange(seconds(0.0), seconds(10.0), true);
        settle();
        if (viewOut) *viewOut = view;
        return editor;
    }
    void settle() {
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }
    static int act(UWindow* target, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return target->handleMessage(&message);
    }
    double visible(bool start) const {
        TTime from;
        TTime to;
        lastEditor->getVisibleRange(from, to);
        return (start ? from : to).getValue();
    }

    std::unique_ptr<TGTransport> transport;
    std::thread ticker;
    std::atomic<bool> stopTicking { false };
    MProject* projects { nullptr };
    TestRoot first;
    TestRoot second;
    MPartEvent* part { nullptr };
    MTimeEditor* lastEditor { nullptr };
};

TEST_F(MTimeEditorTest, ZoomToSelectionLeavesFivePercentEachSide) {
    FSharedHolder<MEditContext> context(new MEditContext(&first));
    RangeTimeView* view = nullptr;
    lastEditor = open(context.get(), &view);
    EXPECT_EQ(act(lastEditor, "Zoom to Selection", true), -1) << "no selection";
    const struct {
        double start;
        double end;
        double shownStart;
        double shownEnd;
    } cases[] { { 1.0, 3.0, 0.9, 3.1 }, { 0.05, 2.05, 0.0, 2.15 } };
    for (const auto& test : cases) {
        static_cast<PRangeSelection*>(view->getSelection())->setRange(seconds(test.start), seconds(test.end));
        EXPECT_EQ(act(lastEditor, "Zoom to Selection", true), 1);
        EXPECT_EQ(act(lastEditor, "Zoom to Selection", false), 1);
        settle();
        EXPECT_NEAR(visible(true), test.shownStart, 0.011) << test.start;
        EXPECT_NEAR(visible(false), test.shownEnd, 0.011) << test.start;
    }
}

TEST_F(MTimeEditorTest, TheZoomFloorIsATwentiethOfASample) {
    first.setSampleRate(48000.0f);
    FSharedHolder<MEditContext> context(new MEditContext(&first));
    lastEditor = open(context.get());
    EXPECT_DOUBLE_EQ(lastEditor->getTimeScale()->getMinZoom(), 1.0 / (20.0 * 48000.0));
}

TEST_F(MTimeEditorTest, SoloTwiceReturnsThePlayFocusToTheRootsEditor) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    MTimeEditor* rootEditor = open(rootContext.get());
    FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), part));
    MTimeEditor* partEditor = open(partContext.get());
    partEditor->getSoloValue();
    EXPECT_EQ(act(partEditor, "Solo", true), 1);
    EXPECT_EQ(act(partEditor, "Solo", false), 1);
    EXPECT_EQ(projects->getPlayFocusHolder(), partEditor);
    EXPECT_EQ(partEditor->getSoloValue()->getValue(), 1) << "the focus message turns the switch on";
    EXPECT_EQ(act(partEditor, "Solo", false), 1);
    EXPECT_EQ(projects->getPlayFocusHolder(), rootEditor);
    EXPECT_EQ(partEditor->getSoloValue()->getValue(), 0);
    rootEditor->getSoloValue();
    act(rootEditor, "Solo", false);
    EXPECT_EQ(projects->getPlayFocusHolder(), rootEditor) << "without a parent context Solo is not the editor's";
}

TEST_F(MTimeEditorTest, AWindowInFrontOfTheEditorLeavesItThePlayFocus) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    MTimeEditor* rootEditor = open(rootContext.get());
    rootEditor->bindModel(true);
    ASSERT_EQ(projects->getPlayFocusHolder(), rootEditor);
    // What the window system does when a dialog comes to the front.
    static_cast<UWindow*>(rootEditor)->deactivate();
    EXPECT_EQ(projects->getPlayFocusHolder(), rootEditor);
    rootEditor->bindModel(false);
    EXPECT_EQ(projects->getPlayFocusHolder(), nullptr) << "unbinding the model lets it go";
}

TEST_F(MTimeEditorTest, ActivatingAnotherProjectSwitchesTheRulers) {
    FSharedHolder<MEditContext> firstContext(new MEditContext(&first));
    FSharedHolder<MEditContext> secondContext(new MEditContext(&second));
    NotingEditor* one = open(firstContext.get());
    NotingEditor* two = open(secondContext.get());
    one->bindModel(true);
    EXPECT_EQ(projects->getActiveRoot(), &first);
    one->heard.clear();
    two->heard.clear();
    two->bindModel(true);
    EXPECT_EQ(projects->getActiveRoot(), &second);
    EXPECT_EQ(one->heard, std::vector<std::string>({ MTimeEditor::projectDeactivateMessage }));
    EXPECT_EQ(two->heard, std::vector<std::string>({ MTimeEditor::projectActivateMessage }));
    auto* oneRuler = static_cast<PTimeScaleView*>(one->getTimeRuler());
    auto* twoRuler = static_cast<PTimeScaleView*>(two->getTimeRuler());
    EXPECT_EQ(oneRuler->getMode(), PTimeScaleView::inactiveMode);
    EXPECT_EQ(twoRuler->getMode(), PTimeScaleView::activeMode);
    EXPECT_EQ(projects->getPlayFocusHolder(), two);
}

TEST_F(MTimeEditorTest, LayoutVersionsTwoAndThreeRestoreTheSameWindow) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    MTimeEditor* rootEditor = open(rootContext.get());
    FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), part));
    MTimeEditor* partEditor = open(partContext.get());
    FSharedHolder<MWindowFactory> factory(new MWindowFactory("MTimeEditor", "MPartEvent"));
    EXPECT_TRUE(factory->isInScope(partEditor, &first));
    EXPECT_FALSE(factory->isInScope(partEditor, &second));

    FSharedHolder<FMemoryStream> third(new FMemoryStream);
    ASSERT_TRUE(factory->saveWindow(partEditor, third.get(), &first));
    third->seek(0, 0);
    EXPECT_EQ(factory->restoreWindow(third.get(), &first), partEditor);
    EXPECT_FALSE(factory->saveWindow(rootEditor, third.get(), &first)) << "a root editor has no parent context";

    FSharedHolder<FMemoryStream> secondVersion(new FMemoryStream);
    secondVersion->writeInt16(2);
    MEventPath path;
    ASSERT_TRUE(path.buildFromNode(first.listNode(), part));
    {
        FStreamArchive archive(secondVersion.get(), true);
        ASSERT_TRUE(path.writeTo(&archive));
    }
    partEditor->storeGeometry(secondVersion.get());
    secondVersion->seek(0, 0);
    EXPECT_EQ(factory->restoreWindow(secondVersion.get(), &first), partEditor);

    FSharedHolder<FMemoryStream> firstVersion(new FMemoryStream);
    firstVersion->writeInt16(1);
    firstVersion->writeInt32(1);
    firstVersion->seek(0, 0);
    EXPECT_EQ(factory->restoreWindow(firstVersion.get(), &first), nullptr);
    FSharedHolder<FMemoryStream> any(new FMemoryStream);
    EXPECT_EQ(factory->restoreWindow(any.get(), part), nullptr) << "the owner must be a root";
}

TEST_F(MTimeEditorTest, ModelCompareAnswersForTheEditedEvent) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), part));
    MTimeEditor* partEditor = open(partContext.get());
    FMessage same(MTimeEditor::modelCompareMessage);
    same.addObjectAttribute(MTimeEditor::modelAttribute, part, false);
    EXPECT_EQ(partEditor->handleMessage(&same), 1);
    FMessage other(MTimeEditor::modelCompareMessage);
    other.addObjectAttribute(MTimeEditor::modelAttribute, &first, false);
    EXPECT_EQ(partEditor->handleMessage(&other), 0);
    EXPECT_EQ(UDesktop::get()->findWindow("MTimeEditor", part), partEditor);
}

// With one editor per event, asking again brings the open editor to the front.
TEST_F(MTimeEditorTest, AnEventGetsOneEditorUnlessSeveralAreAllowed) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), part));
    NotingEditor* partEditor = open(partContext.get());
    open(rootContext.get());
    EXPECT_NE(UDesktop::get()->getFrontDocumentWindow(), partEditor);
    EXPECT_FALSE(PEventEdit::canOpenEditorFor(part));
    settle();
    EXPECT_EQ(UDesktop::get()->getFrontDocumentWindow(), partEditor) << "the open editor comes to the front";
    PEventEdit::setAllowMultipleEditors(true);
    EXPECT_TRUE(PEventEdit::canOpenEditorFor(part));
    PEventEdit::setAllowMultipleEditors(false);
}

// A switched-off event closes its editor from the message loop, not during the notice.
TEST_F(MTimeEditorTest, AnEditorWhoseEventIsSwitchedOffCloses) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    open(rootContext.get());
    FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), part));
    MTimeEditor* partEditor = open(partContext.get());
    partEditor->update(&first, 1);
    pump();
    ASSERT_EQ(UDesktop::get()->findWindow("MTimeEditor", part), partEditor) << "an enabled event keeps it";
    part->setDisabled(true);
    partEditor->update(&first, 1);
    EXPECT_EQ(UDesktop::get()->findWindow("MTimeEditor", part), partEditor) << "still open during the notice";
    pump();
    EXPECT_EQ(UDesktop::get()->findWindow("MTimeEditor", part), nullptr);
}

}  // namespace

namespace {

// An event that left its container hands its editor to the event of its class
// that replaced it (the views follow); without such a replacement the editor closes.
TEST_F(MTimeEditorTest, AnEditorFollowsTheEventThatReplacedItsOwn) {
    enum class Outcome { samePart, otherClass, removed };
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    open(rootContext.get());
    double start = 20.0;
    for (Outcome outcome : { Outcome::samePart, Outcome::otherClass, Outcome::removed }) {
        MPartEvent* edited = newPart("Edited", start += 10.0, 4.0);
        first.listNode()->insertEvent(edited);
        FSharedHolder<MEditContext> partContext(new MEditContext(rootContext.get(), edited));
        CmArray before;
        UDesktop::get()->collectWindows("MTimeEditor", &before);
        RangeTimeView* view = nullptr;
        MTimeEditor* partEditor = open(partContext.get(), &view);
        view->setModel(partContext->getNode());  // a view bound to the part's node
        view->getSelection()->add(edited);
        MReplaceCommand::clearLog();
        MEvent* replacement = nullptr;
        MCommand* command = nullptr;
        if (outcome == Outcome::removed) {
            command = new MRemoveCommand(edited, first.listNode());
        } else {
            replacement = outcome == Outcome::samePart ? static_cast<MEvent*>(newPart("Again", start, 4.0))
                                                       : new MVirtualGroupEvent("Group");
            // The command takes over the list's reference on the edited part.
            command = new MReplaceCommand(first.listNode(), edited, replacement);
        }
        command->perform("Edit", &first);
        command->release();
        partEditor->update(&first, 1);
        settle();
        if (outcome != Outcome::samePart) {
            CmArray editors;
            UDesktop::get()->collectWindows("MTimeEditor", &editors);
            EXPECT_EQ(editors.getCount(), before.getCount()) << "the part's editor closed, the others stay";
            continue;
        }
        ASSERT_EQ(UDesktop::get()->findWindow("MTimeEditor", replacement), partEditor) << "rebound, not closed";
        MEditContext* rebound = partEditor->getModel();
        EXPECT_EQ(rebound->getParent(), rootContext.get());
        EXPECT_EQ(view->getContext(), rebound);
        EXPECT_EQ(view->getModel(), rebound->getNode());
        EXPECT_TRUE(view->getSelection()->isEmpty());
    }
    MReplaceCommand::clearLog();
}

}  // namespace

namespace {

// A scheme that notes which of its fonts a drawing asks for.
class FontNotingScheme : public UScheme {
public:
    const UFont& getFont(int index) const override {
        asked.insert(index);
        return UScheme::getFont(index);
    }
    mutable std::set<int> asked;
};

// The program editor's ruler labels in the scheme's font 8; a bare ruler keeps font 2.
TEST_F(MTimeEditorTest, TheRulerOfAnEditorDrawsItsLabelsInFontEight) {
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    MTimeEditor* editor = open(rootContext.get());
    auto* ruler = static_cast<PTimeScaleView*>(editor->getTimeRuler());
    UScheme* previous = UScheme::getCurrent();
    FontNotingScheme noting;
    UScheme::setCurrent(&noting);
    ruler->invalidate();
    pump();
    const std::set<int> editorFonts = noting.asked;
    noting.asked.clear();
    ruler->setTextFont(PTimeScaleView::labelFont);
    ruler->invalidate();
    pump();
    UScheme::setCurrent(previous);
    EXPECT_TRUE(editorFonts.count(MTimeEditor::rulerFontIndex));
    EXPECT_FALSE(editorFonts.count(PTimeScaleView::labelFont));
    EXPECT_TRUE(noting.asked.count(PTimeScaleView::labelFont));
    EXPECT_FALSE(noting.asked.count(MTimeEditor::rulerFontIndex));
}

}  // namespace

namespace {

// In edit mode a stopped transport takes the start of a range drawn in a view
// of the editor as its song position; out of edit mode the range moves nothing.
TEST_F(MTimeEditorTest, ARangeDrawnInEditModeLocatesTheStoppedTransport) {
    auto* device = new TransportDevice;
    ASSERT_TRUE(device->activate());
    FSharedHolder<MEditContext> rootContext(new MEditContext(&first));
    RangeTimeView* view = nullptr;
    open(rootContext.get(), &view);
    auto* range = static_cast<PRangeSelection*>(view->getSelection());
    const struct {
        bool editMode;
        double start;
        double expected;
    } cases[] { { false, 3.0, 0.0 }, { true, 3.0, 3.0 }, { true, 5.5, 5.5 } };
    for (const auto& c : cases) {
        device->getParameter(TransportDevice::tagEditMode)->setValue(c.editMode ? 1 : 0);
        range->setRange(seconds(c.start), seconds(c.start + 1.0));
        EXPECT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == c.expected; },
                                           std::chrono::milliseconds(2000), std::chrono::milliseconds(5)))
            << "edit mode " << c.editMode << " range at " << c.start << " s: position "
            << device->getPosition().getValue();
    }
    device->getParameter(TransportDevice::tagEditMode)->setValue(0);
    device->deactivate();
    device->release();
}

}  // namespace
