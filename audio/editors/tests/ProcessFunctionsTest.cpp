// The editors' offline processing over real pool clips: processes and
// analyses made by registry name (small stand-ins that note their runs),
// events that share a clip, the new-version question and mode, the
// zero-crossing switch, and the pool window's processing of its clips.

#include "audio/MAudioClipReplaceCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioEditData.h"
#include "audio/PAudioProcessCommand.h"
#include "audio/PClipAnalysis.h"
#include "audio/PClipPluginProcess.h"
#include "audio/PClipProcess.h"
#include "audio/editors/PAudioProcessFunctions.h"
#include "audio/editors/PAudioProcessPreferences.h"
#include "audio/editors/PEditHistoryPanel.h"
#include "audio/editors/PProcessHistoryDef.h"
#include "audio/tests/PoolClipProject.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeSelection.h"
#include "graphed/GTreeViewer.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/grid/UMatrixView.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UStringListValue.h"
#include "media/PPoolView.h"
#include "media/PPoolWindow.h"
#include "program/PComponentRegistry.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PZeroCrossingValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Run {
    PAudioClip* clip;
    std::int64_t start;
    std::int64_t length;
};

// A process that notes its runs and leaves the audio as it is.
class NotingProcess : public GModel, public PClipProcess {
public:
    static constexpr const char* name { "Noting Gain" };
    static inline std::vector<Run> runs;
    static inline int dialogs { 0 };
    static inline bool cancels { false };
    static inline std::function<void()> duringDialog;
    // Frames the result has beyond the range; a result of another length is inserted, not overwritten.
    static inline std::int64_t lengthChange { 0 };

    CmObject* clone() const override { return new NotingProcess(*this); }
    void setClip(PAudioClip* newClip) override { clip = newClip; }
    PAudioClip* getClip() const override { return clip; }
    void setRange(std::int64_t first, std::int64_t frames) override {
        start = first;
        length = frames;
    }
    std::int64_t getRangeStart() const override { return start; }
    std::int64_t getRangeLength() const override { return length; }
    bool runIntoFolder(FNPath*) override {
        runs.push_back({ clip, start, length });
        return true;
    }
    std::int64_t getResultLength() const override { return length + lengthChange; }
    bool overwritesInPlace() const override { return lengthChange == 0; }
    std::int64_t getExtentLength() const override { return length; }
    const char* getProcessName() const override { return name; }
    bool hasParameters() const override { return true; }
    bool runInteractively(int) override {
        ++dialogs;
        if (duringDialog) duringDialog();
        return !cancels;
    }

private:
    PAudioClip* clip { nullptr };
    std::int64_t start { 0 };
    std::int64_t length { 0 };
};

class NotingAnalysis : public GModel, public PClipAnalysis {
public:
    static constexpr const char* name { "Noting Statistics" };
    static inline std::vector<Run> runs;
    static inline int dialogs { 0 };

    CmObject* clone() const override { return new NotingAnalysis(*this); }
    void setAnalysisRange(PAudioClip* newClip, std::int64_t first, std::int64_t frames) override {
        clip = newClip;
        start = first;
        length = frames;
    }
    bool runAnalysisDialog() override { return ++dialogs > 0; }
    bool runAnalysis() override {
        runs.push_back({ clip, start, length });
        return true;
    }

private:
    PAudioClip* clip { nullptr };
    std::int64_t start { 0 };
    std::int64_t length { 0 };
};

void registerStandIns() {
    static bool registered = false;
    PComponentRegistry* registry = PComponentRegistry::get();
    if (registered || !registry) return;
    registry->registerComponent(PComponentRegistry::audioProcesses, NotingProcess::name, 0,
                                [](CmObject*) -> CmObject* { return new NotingProcess; });
    registry->registerComponent(PComponentRegistry::audioAnalyses, NotingAnalysis::name, 0,
                                [](CmObject*) -> CmObject* { return new NotingAnalysis; });
    registered = true;
}

class ProcessFunctionsTest : public WindowTest {
protected:
    static constexpr double rate { 44100.0 };

    void SetUp() override {
        WindowTest::SetUp();
        registerStandIns();
        makeProject();
    }
    // A fresh project with the clip and a track, the stand-ins' notes cleared and the preferences read anew.
    void makeProject() {
        context.reset();
        project.reset();
        NotingProcess::runs.clear();
        NotingProcess::dialogs = 0;
        NotingProcess::cancels = false;
        NotingProcess::duringDialog = nullptr;
        NotingProcess::lengthChange = 0;
        NotingAnalysis::runs.clear();
        NotingAnalysis::dialogs = 0;
        PAudioProcessPreferences::startUp();
        PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::askMode);
        PAudioProcessPreferences::getZeroCrossingSnapValue()->setValue(0);
        project = std::make_unique<PoolClipProject>();
        ASSERT_NE(project->pool, nullptr);
        clip = project->importSox("Vox.wav", "synth 1 sine 300");
        ASSERT_NE(clip, nullptr);
        track = new MAudioTrackFolder(project->root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(project->root->getNode())->insertEvent(track);
        context.reset(new MEditContext(project->root.get(), track->getAudioTrackEvent()->getNode()));
    }
    void TearDown() override {
        if (window) window->release();
        context.reset();
        project.reset();
        PAudioProcessPreferences::shutDown();
        WindowTest::TearDown();
    }
    MAudioEvent* place(double start, double offset, double length) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset);
        event->setLength(length);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
        // Inserting by command counts the use; here it is counted by hand.
        event->addUse(nullptr);
        return event;
    }
    PAudioProcessFunctions::Request request(GAction* action, const std::vector<MAudioEvent*>& events) {
        PAudioProcessFunctions::Request made;
        made.action = action;
        made.perform = true;
        for (MAudioEvent* event : events) made.targets.push_back({ event, context.get() });
        return made;
    }
    int process(const std::vector<MAudioEvent*>& events, const char* category = "Process",
                const char* name = NotingProcess::name) {
        lastAction.reset(new GAction(category, name));
        lastAction->setTitle("Noting");
        return PAudioProcessFunctions::processEvents(request(lastAction.get(), events));
    }
    std::vector<const MCommand*> commandsOfLastAction() const {
        std::vector<const MCommand*> found;
        for (int i = 0; i < lastAction->countSubActions(false); ++i) {
            CmObject* command = lastAction->getSubActionAt(i)->getObjectAttribute(MCommand::commandAttribute);
            found.push_back(dynamic_cast<const MCommand*>(command));
        }
        return found;
    }
    PPoolView* poolView() {
        if (!window) window = new PPoolWindow(project->pool);
        return window->getPoolView();
    }
    int poolCommand(const char* category, const char* name, bool query) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return poolView()->handleMessage(&message);
    }
    void selectInPool(CmObject* object) {
        GTreeSelection* selection = poolView()->getTreeViewer()->getTreeSelection();
        selection->removeAll();
        selection->add(project->pool->getTree()->findEntryForObject(object));
    }

    std::unique_ptr<PoolClipProject> project;
    PAudioClip* clip { nullptr };
    MAudioTrackFolder* track { nullptr };
    FSharedHolder<MEditContext> context;
    FSharedHolder<GAction> lastAction;
    PPoolWindow* window { nullptr };
};

}  // namespace

TEST_F(ProcessFunctionsTest, AssumeSkippingProcessesASharedClipOnceWithoutAsking) {
    MAudioEvent* first = place(0.0, 0.0, 0.5 * rate);
    MAudioEvent* second = place(2.0, 0.25 * rate, 0.5 * rate);
    PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::skippingMode);
    EXPECT_EQ(process({ first, second }), PAudioProcessFunctions::done);
    ASSERT_EQ(NotingProcess::runs.size(), 1u);
    EXPECT_EQ(NotingProcess::runs[0].clip, clip);
    EXPECT_EQ(NotingProcess::runs[0].length, std::int64_t(0.5 * rate));
    EXPECT_TRUE(project->user.texts.empty()) << "the mode answers the question";
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(second->getClip(), clip);
    EXPECT_EQ(PClipProcess::getNewVersionDecision(), nullptr) << "the decision is withdrawn when the request ends";
}

TEST_F(ProcessFunctionsTest, AssumeNewVersionsGivesTheSecondEventANewVersionBeforeItIsProcessed) {
    MAudioEvent* first = place(0.0, 0.0, 0.5 * rate);
    MAudioEvent* second = place(2.0, 0.25 * rate, 0.5 * rate);
    PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::newVersionsMode);
    EXPECT_EQ(process({ first, second }), PAudioProcessFunctions::done);
    EXPECT_EQ(NotingProcess::dialogs, 1) << "the second work takes the first dialog's settings";
    ASSERT_EQ(NotingProcess::runs.size(), 2u);
    EXPECT_EQ(first->getClip(), clip);
    PAudioClip* version = second->getClip();
    ASSERT_NE(version, clip);
    EXPECT_EQ(NotingProcess::runs[0].clip, clip);
    EXPECT_EQ(NotingProcess::runs[1].clip, version);
    EXPECT_EQ(NotingProcess::runs[1].start, std::int64_t(0.25 * rate));
    EXPECT_NE(project->pool->getTree()->findEntryForObject(version), nullptr) << "the version joins the pool";
    const std::vector<const MCommand*> commands = commandsOfLastAction();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_TRUE(commands[0] && commands[0]->isKindOf("PAudioProcessCommand"));
    ASSERT_TRUE(commands[1] && commands[1]->isKindOf("MAudioClipReplaceCommand"));
    EXPECT_EQ(commands[1]->getFlags() & 0x81, 0x81);
    EXPECT_EQ(lastAction->getSubActionAt(1)->getTitle(), PAudioProcessFunctions::subActionTitle);
    EXPECT_TRUE(commands[2] && commands[2]->isKindOf("PAudioProcessCommand"));

    GActionProcessorBase* history = MCommand::processorOf(project->root.get());
    ASSERT_NE(history, nullptr);
    ASSERT_NE(history->peekUndo(), nullptr);
    history->undo();
    EXPECT_EQ(second->getClip(), clip) << "one undo step takes the version back";
    EXPECT_EQ(clip->getEditCount(), 0);
}

TEST_F(ProcessFunctionsTest, WithoutAModeTheUserIsAskedAndATickedBoxKeepsTheAnswer) {
    const struct {
        bool bothSelected;
        int button;
        bool tick;
        const char* question;
        int result;
        std::size_t runs;
        int modeAfter;
    } cases[] {
        { true, 2, true, PAudioProcessFunctions::sharedInSelectionQuestion, 1, 2,
          PAudioProcessPreferences::newVersionsMode },
        { true, 1, true, PAudioProcessFunctions::sharedInSelectionQuestion, 1, 1,
          PAudioProcessPreferences::skippingMode },
        { false, 1, false, PAudioProcessFunctions::usedElsewhereQuestion, 1, 1, PAudioProcessPreferences::askMode },
        { true, 3, true, PAudioProcessFunctions::sharedInSelectionQuestion, -1, 0, PAudioProcessPreferences::askMode },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        makeProject();
        MAudioEvent* first = place(0.0, 0.0, 0.5 * rate);
        MAudioEvent* second = place(2.0, 0.25 * rate, 0.5 * rate);
        project->user.buttons = { c.button };
        project->user.ticks = { c.tick };
        std::vector<MAudioEvent*> chosen { first };
        if (c.bothSelected) chosen.push_back(second);
        EXPECT_EQ(process(chosen), c.result);
        ASSERT_EQ(project->user.texts.size(), 1u);
        EXPECT_EQ(project->user.texts[0], c.question);
        EXPECT_EQ(NotingProcess::runs.size(), c.runs);
        EXPECT_EQ(PAudioProcessPreferences::getNewVersionMode(), c.modeAfter);
        PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::askMode);
    }
}

TEST_F(ProcessFunctionsTest, TheProcessDialogsNewVersionBoxSetsTheMode) {
    MAudioEvent* first = place(0.0, 0.0, 0.5 * rate);
    MAudioEvent* second = place(2.0, 0.25 * rate, 0.5 * rate);
    PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::skippingMode);
    bool* shown = nullptr;
    NotingProcess::duringDialog = [&shown] {
        shown = PClipProcess::getNewVersionDecision();
        if (shown) *shown = true;
    };
    EXPECT_EQ(process({ first, second }), PAudioProcessFunctions::done);
    ASSERT_NE(shown, nullptr) << "the dialog sees the decision";
    EXPECT_EQ(PAudioProcessPreferences::getNewVersionMode(), PAudioProcessPreferences::newVersionsMode);
    EXPECT_EQ(NotingProcess::runs.size(), 2u);
    EXPECT_NE(second->getClip(), clip);

    // A cancelled dialog ends the request and withdraws the decision all the same.
    NotingProcess::duringDialog = nullptr;
    NotingProcess::cancels = true;
    EXPECT_EQ(process({ first }), PAudioProcessFunctions::refused);
    EXPECT_EQ(PClipProcess::getNewVersionDecision(), nullptr);
    EXPECT_EQ(NotingProcess::runs.size(), 2u);
}

TEST_F(ProcessFunctionsTest, AnAnalysisOfAOneFrameEventCoversTheClipAndShowsOneDialog) {
    MAudioEvent* tiny = place(0.0, 100.0, 1.0);
    MAudioEvent* other = place(2.0, 0.25 * rate, 0.5 * rate);
    EXPECT_EQ(process({ tiny, other }, "Analyze", NotingAnalysis::name), PAudioProcessFunctions::done);
    ASSERT_EQ(NotingAnalysis::runs.size(), 2u);
    EXPECT_EQ(NotingAnalysis::runs[0].start, 0);
    EXPECT_EQ(NotingAnalysis::runs[0].length, clip->getFrameCount());
    EXPECT_EQ(NotingAnalysis::runs[1].start, std::int64_t(0.25 * rate));
    EXPECT_EQ(NotingAnalysis::dialogs, 1);
    EXPECT_EQ(lastAction->countSubActions(false), 0) << "an analysis changes nothing";
    EXPECT_EQ(process({ other }, "Analyze", "No Such Analysis"), PAudioProcessFunctions::refused);
}

TEST_F(ProcessFunctionsTest, ARangeSelectionCutsTheWorkToItsPartOfTheEvent) {
    MAudioEvent* event = place(2.0, 0.1 * rate, 0.5 * rate);
    FSharedHolder<GAction> action(new GAction("Process", NotingProcess::name));
    PAudioProcessFunctions::Request made = request(action.get(), { event });
    made.hasRange = true;
    made.rangeStart = 2.25;
    made.rangeEnd = 3.0;
    EXPECT_EQ(PAudioProcessFunctions::processEvents(made), PAudioProcessFunctions::done);
    ASSERT_EQ(NotingProcess::runs.size(), 1u);
    EXPECT_EQ(NotingProcess::runs[0].start, 4410 + 11025);
    EXPECT_EQ(NotingProcess::runs[0].length, std::int64_t(0.25 * rate));
}

TEST_F(ProcessFunctionsTest, QueriesAnswerForTheFirstTargetWithoutChangingAnything) {
    MAudioEvent* event = place(0.0, 0.0, 0.5 * rate);
    const struct {
        const char* category;
        const char* name;
        bool beingEdited;
        bool withTarget;
        int answer;
    } cases[] {
        { "Process", NotingProcess::name, false, true, 1 },
        { "Process", NotingProcess::name, true, true, -1 },
        { "Process Plugin", "Direct X/Reverb", false, true, -1 },
        { "Analyze", NotingAnalysis::name, false, false, -1 },
        { "Audio", "Crossfade", false, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clip->setMediaFlag(PMediaDescriptor::beingEditedFlag, c.beingEdited);
        FSharedHolder<GAction> action(new GAction(c.category, c.name));
        PAudioProcessFunctions::Request made =
            request(action.get(), c.withTarget ? std::vector<MAudioEvent*> { event } : std::vector<MAudioEvent*> {});
        made.query = true;
        EXPECT_EQ(PAudioProcessFunctions::processEvents(made), c.answer);
    }
    EXPECT_EQ(NotingProcess::dialogs, 0);
    EXPECT_TRUE(NotingProcess::runs.empty());

    // A plug-in host that serves the foreign name makes the same query answer.
    PClipPluginProcess::setUsableTest([](const char* name) { return std::string(name) == "Direct X/Reverb"; });
    clip->setMediaFlag(PMediaDescriptor::beingEditedFlag, false);
    FSharedHolder<GAction> served(new GAction("Process Plugin", "Direct X/Reverb"));
    PAudioProcessFunctions::Request asked = request(served.get(), { event });
    asked.query = true;
    EXPECT_EQ(PAudioProcessFunctions::processEvents(asked), 1);
    PClipPluginProcess::setUsableTest(nullptr);
}

TEST_F(ProcessFunctionsTest, TheZeroCrossingSwitchSnappingAndTheStoreAgree) {
    PZeroCrossingValue* value = PAudioProcessPreferences::getZeroCrossingSnapValue();
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(PZeroCrossingValue::getProgramValue(), value) << "the tool bar shows this value";
    for (const bool on : { true, false, true }) {
        value->userSetValue(on ? 1 : 0);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(PSnapper::isSnapToZeroCrossing(), on);
        EXPECT_EQ(PAudioProcessPreferences::isZeroCrossingSnapOn(), on);
        std::int32_t stored = -1;
        ASSERT_TRUE(FDefaultPool::getGlobal()->readInt("Audio", "Snap to Zero Crossing", stored));
        EXPECT_EQ(stored, on ? 1 : 0);
    }
    PSnapper::setSnapToZeroCrossing(false);
    EXPECT_EQ(value->getValue(), 0) << "snapping's switch moves the button too";
    PAudioProcessPreferences::setNewVersionMode(PAudioProcessPreferences::skippingMode);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    std::int32_t mode = -1;
    ASSERT_TRUE(FDefaultPool::getGlobal()->readInt("Audio", "New Version Mode", mode));
    EXPECT_EQ(mode, PAudioProcessPreferences::skippingMode);
    PAudioProcessPreferences::startUp();
    EXPECT_EQ(PAudioProcessPreferences::getNewVersionMode(), PAudioProcessPreferences::skippingMode)
        << "a new run reads the stored mode";
    EXPECT_FALSE(PAudioProcessPreferences::isZeroCrossingSnapOn());
}

TEST_F(ProcessFunctionsTest, ThePoolProcessesItsSelectedClipAsOneUndoStep) {
    selectInPool(clip);
    EXPECT_EQ(poolCommand("Process", NotingProcess::name, true), PPoolView::enabled);
    EXPECT_EQ(poolCommand("Process Plugin", "Direct X/Reverb", true), PPoolView::disabled);
    EXPECT_EQ(poolCommand("Process", NotingProcess::name, false), PPoolView::enabled);
    ASSERT_EQ(NotingProcess::runs.size(), 1u);
    EXPECT_EQ(NotingProcess::runs[0].start, 0);
    EXPECT_EQ(NotingProcess::runs[0].length, clip->getFrameCount());
    EXPECT_EQ(clip->getEditCount(), 1);
    GActionProcessorBase* history = MCommand::processorOf(project->root.get());
    ASSERT_NE(history, nullptr);
    ASSERT_NE(history->peekUndo(), nullptr);
    history->undo();
    EXPECT_EQ(clip->getEditCount(), 0);
}

// ---- The process history window ---------------------------------------------------------------

extern const UResModule tarvexProgramResourcesForAudioEditors;

namespace {

// A time editor that notes the "Select" actions it is sent.
class SelectNotingEditor : public PTimeEditor {
public:
    SelectNotingEditor() : PTimeEditor(URect(0, 0, 300, 200), 0) { }
    int handleMessage(FMessage* message) override {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (message->isId(GAction::submitMessage) && action && action->is("Edit", "Select"))
            selections.push_back({ action->getIntAttribute(PProcessHistoryDef::startFrameAttribute),
                                   action->getIntAttribute(PProcessHistoryDef::numFramesAttribute),
                                   action->getObjectAttribute(PProcessHistoryDef::clipAttribute) });
        return PTimeEditor::handleMessage(message);
    }
    struct Selection {
        std::intptr_t start;
        std::intptr_t frames;
        CmObject* clip;
    };
    std::vector<Selection> selections;
};

class EditHistoryPanelTest : public ProcessFunctionsTest {
protected:
    void SetUp() override {
        ProcessFunctionsTest::SetUp();
        // The status icons come from the program's resources.
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForAudioEditors);
        PEditHistoryPanel::startUp();
    }
    void TearDown() override {
        PEditHistoryPanel::shutDown();
        UResLoader::getDefault()->setModule(savedModule);
        ProcessFunctionsTest::TearDown();
    }
    // The clip's history gains one entry over the frames.
    void processClip(std::int64_t start, std::int64_t length) {
        FSharedHolder<GAction> action(new GAction("Process", NotingProcess::name));
        action->setTitle("Noting");
        ASSERT_EQ(PAudioProcessFunctions::processClip(clip, action.get(), start, length, false, true),
                  PAudioProcessFunctions::done);
        MCommand::processorOf(project->root.get())->perform(action.get());
    }
    PEditHistoryPanel* open() {
        auto* panel = dynamic_cast<PEditHistoryPanel*>(clip->openWindow(PAudioClip::processHistoryWindow));
        settle();
        return panel;
    }
    // The root delivers its nodes' changes at the idle tick.
    const UResModule* savedModule { nullptr };

    void settle() {
        FMessage tick(UController::idleTickMessage);
        project->root->handleMessage(&tick);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        pump();
    }
};

}  // namespace

TEST_F(EditHistoryPanelTest, WithoutHistoryEveryButtonIsEnabledAndAsksForAnAction) {
    PEditHistoryPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getList()->getRowCount(), 0);
    EXPECT_EQ(open(), panel) << "one window per clip";
    for (const std::int32_t tag :
         { PEditHistoryPanel::modifyTag, PEditHistoryPanel::replaceTag, PEditHistoryPanel::removeTag }) {
        SCOPED_TRACE(tag);
        UTextButton* button = panel->getButton(tag);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        project->user.texts.clear();
        project->user.buttons = { 1 };
        button->press();
        settle();
        EXPECT_EQ(project->user.texts, std::vector<std::string> { PEditHistoryPanel::noActionText });
    }
    EXPECT_EQ(panel->getProcessList().size(),
              static_cast<std::size_t>(PComponentRegistry::get()->getCount(PComponentRegistry::audioProcesses)));
    panel->close();
}

TEST_F(EditHistoryPanelTest, RemovingTheNewestEntryDropsItsRowAndLeavesNoneSelected) {
    processClip(0, 1000);
    processClip(500, 2000);
    PEditHistoryPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getList()->getRowCount(), 2);
    auto* def = static_cast<PProcessHistoryDef*>(panel->getList()->getDef());
    EXPECT_EQ(def->cellText(PProcessHistoryDef::numberColumn, 1), "2");
    EXPECT_EQ(def->cellText(PProcessHistoryDef::actionColumn, 1), NotingProcess::name);
    panel->getList()->selectRow(1);
    settle();
    project->user.buttons = { 1 };
    panel->getButton(PEditHistoryPanel::removeTag)->press();
    settle();
    EXPECT_EQ(clip->getEditCount(), 1);
    EXPECT_EQ(panel->getList()->getRowCount(), 1);
    EXPECT_EQ(panel->firstSelectedRow(), -1);
    panel->close();
}

TEST_F(EditHistoryPanelTest, AClickSelectsTheEntrysRangeInEveryTimeEditor) {
    processClip(4410, 22050);
    auto* editor = new SelectNotingEditor;
    PEditHistoryPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    auto* def = static_cast<PProcessHistoryDef*>(panel->getList()->getDef());
    EXPECT_TRUE(def->cellClicked(nullptr, URect(), PProcessHistoryDef::actionColumn, 0, false));
    EXPECT_FALSE(def->cellClicked(nullptr, URect(), PProcessHistoryDef::actionColumn, 0, true)) << "keys do not";
    ASSERT_EQ(editor->selections.size(), 1u);
    EXPECT_EQ(editor->selections[0].start, 4410);
    EXPECT_EQ(editor->selections[0].frames, 22050);
    EXPECT_EQ(editor->selections[0].clip, clip);
    panel->close();
    editor->close();
}

TEST_F(EditHistoryPanelTest, TheWindowClosesWhenItsClipLeavesThePool) {
    processClip(0, 1000);
    ASSERT_NE(open(), nullptr);
    clip->retain();
    ASSERT_TRUE(project->pool->removeMediaDescriptor(clip));
    settle();
    EXPECT_EQ(PEditHistoryPanel::findFor(clip), nullptr);
    clip->release();
}

TEST_F(EditHistoryPanelTest, ThePoolWindowOpensTheHistoryOfItsSelectedClip) {
    processClip(0, 1000);
    selectInPool(clip);
    EXPECT_EQ(poolCommand("Audio", "Open Process History", true), PPoolView::enabled);
    EXPECT_EQ(PEditHistoryPanel::findFor(clip), nullptr) << "a query opens nothing";
    EXPECT_EQ(poolCommand("Audio", "Open Process History", false), PPoolView::enabled);
    PEditHistoryPanel* panel = PEditHistoryPanel::findFor(clip);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOwnerWindow(), window);
    EXPECT_EQ(panel->getList()->getRowCount(), 1);
    panel->close();
}

TEST_F(EditHistoryPanelTest, AnEarlierEntryThatChangedTheLengthCanBeNeitherModifiedNorRemoved) {
    ASSERT_NE(PProcessHistoryDef::cannotModifyIcon, nullptr);
    ASSERT_NE(PProcessHistoryDef::cannotRemoveIcon, nullptr);
    EXPECT_EQ(PProcessHistoryDef::cannotModifyIcon->getWidth(), 13);
    EXPECT_EQ(PProcessHistoryDef::cannotModifyIcon->getHeight(), 12);
    EXPECT_EQ(PProcessHistoryDef::cannotRemoveIcon->getWidth(), 12);
    EXPECT_EQ(PProcessHistoryDef::cannotRemoveIcon->getHeight(), 14);
    NotingProcess::lengthChange = 100;
    processClip(0, 1000);
    NotingProcess::lengthChange = 0;
    processClip(5000, 1000);
    PEditHistoryPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    const struct {
        int row;
        bool enabled;
    } cases[] { { 0, false }, { 1, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        panel->getList()->deselectAll();
        panel->getList()->selectRow(c.row);
        settle();
        for (const std::int32_t tag :
             { PEditHistoryPanel::modifyTag, PEditHistoryPanel::replaceTag, PEditHistoryPanel::removeTag })
            EXPECT_EQ(panel->getButton(tag)->isEnabled(), c.enabled) << tag;
    }
    panel->close();
}
