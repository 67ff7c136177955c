// The master insert patch editor: how a channel's patch entries read as pins, through flag and
// state, how OK writes them back numbered in channel order, pin drags, through toggles, Reset's
// routing, the insert switching off, and the rack strip's indicator.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "aoperator/AMasterInsert.h"
#include "aoperator/AOPatch.h"
#include "aoperator/AOperator.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBitmapDisplay.h"
#include "gui/controls/UControl.h"
#include "gui/controls/USwitch.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "mixerwindows/JQFXConnectionView.h"
#include "mixerwindows/JQFXPatchConnection.h"
#include "mixerwindows/JQFXPatchEdit.h"
#include "mixerwindows/JQFXPatchPinView.h"
#include "mixerwindows/JQFXRack.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr int patchSlot { 2 };
constexpr int none { AOPatch::none };
constexpr int through { AOPatch::passThrough };

class PatchEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName("Tarvex");
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ThreeParameters" });
        manager.emplace();
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        mixer = ZSPMixerDevice::global();
        createHostBusses();
        AMixerHostLink::startUp();
        (*manager)->setGraph(&graphClient);
        buildOperatorGraph();
        graph = AOperatorContainer::instance();
        ASSERT_NE(graph, nullptr);
        inserts = dynamic_cast<AMasterInsert*>(graph->findOperator(AMasterInsert::insertName));
        ASSERT_NE(inserts, nullptr);
        ASSERT_EQ(mixer->installEffect(ANEffect::slotMasterInsert, -1, patchSlot, manager->index("ThreeParameters")),
                  1);
        effect = (*manager)->getMasterEffect(patchSlot);
        ASSERT_NE(effect, nullptr);
        onValue = effect->getParameterValues()->getValue(ZSPContainerValue::onTag);
        ASSERT_NE(onValue, nullptr);
        onValue->setValue(1);
        pump();
    }
    void TearDown() override {
        if (AFxManager::global() != nullptr) (*manager)->setGraph(nullptr);
        destroyOperatorGraph();
        AMixerHostLink::shutDown();
        deleteHostBusses();
        ZSPMixerDevice::shutDown();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    AOperator* insertOperator() const { return graph->findOperatorByEffect(effect->getRecord()); }
    void storePatch(const std::vector<std::vector<int>>& entries) {
        AOPatch patch(AMasterInsert::defaultChannels, patchSlot);
        for (int c = 0; c < static_cast<int>(entries.size()); ++c) {
            patch.setInput(c, entries[c][0], entries[c][1]);
            patch.setOutput(c, entries[c][2], entries[c][3]);
        }
        ASSERT_TRUE(inserts->setPatch(patchSlot, patch));
    }
    std::vector<int> storedEntry(int channel) const {
        AOPatch patch;
        EXPECT_TRUE(inserts->getPatch(patchSlot, patch));
        int in = 0, inNumber = 0, out = 0, outNumber = 0;
        patch.getInput(channel, in, inNumber);
        patch.getOutput(channel, out, outNumber);
        return { in, inNumber, out, outNumber };
    }
    FSharedHolder<JQFXPatchEdit> editor(int channels) {
        return FSharedHolder<JQFXPatchEdit>(new JQFXPatchEdit(patchSlot, effect, channels, onValue));
    }
    // Presses the dialog's button of that tag as the user would.
    void press(JQFXPatchEdit& dialog, int tag) {
        for (UView* view = dialog.getFirstSubview(); view != nullptr; view = dialog.getNextSubview(view))
            if (auto* button = dynamic_cast<UControl*>(view);
                button != nullptr && button->getValueObject() != nullptr &&
                button->getValueObject()->getClient() == &dialog && button->getValueObject()->getTag() == tag) {
                button->getValueObject()->userSetValue(1);
                pump();
                return;
            }
        ADD_FAILURE() << "no button of tag " << tag;
    }
    static std::vector<int> shown(const JQFXPatchEdit& dialog, int channel) {
        return { dialog.getInputPin(channel)->getValue(), dialog.getOutputPin(channel)->getValue(),
                 dialog.getThrough(channel)->getValue(), dialog.getState(channel)->getValue() };
    }
    void arrangeSpeakers(int count) {
        ZSPSpeakerArrangement arrangement;
        arrangement.setSpeakerCount(count);
        mixer->getMasterOutputs().setSpeakerArrangement(arrangement,
                                                        mixer->getParameter(ZSPMixerDevice::masterFlagTag));
    }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    std::optional<ManagerSession> manager;
    AHostGraphClient graphClient;
    ZSPMixerDevice* mixer { nullptr };
    AOperatorContainer* graph { nullptr };
    AMasterInsert* inserts { nullptr };
    ANEffect* effect { nullptr };
    UValue* onValue { nullptr };
    const UResModule* savedModule { nullptr };
    std::string savedName;
};

}  // namespace

TEST(PatchEditorReading, EachEntryPairReadsAsItsStateFlagAndPins) {
    constexpr int fx { 7 };
    struct Case {
        int input;
        int output;
        JQFXPatchEdit::Reading expected;
    };
    const Case cases[] {
        { fx, through, { JQFXPatchEdit::feedsAndPasses, true, true, false } },
        { none, through, { JQFXPatchEdit::unpatched, true, false, false } },
        { through, through, { JQFXPatchEdit::unpatched, true, false, false } },
        { none, fx, { JQFXPatchEdit::returnsOnly, false, false, true } },
        { through, fx, { JQFXPatchEdit::passesAndReturns, true, false, true } },
        { fx, fx, { JQFXPatchEdit::fullInsert, false, true, true } },
        { fx, none, { JQFXPatchEdit::feedsOnly, false, true, false } },
        { none, none, { JQFXPatchEdit::unpatched, false, false, false } },
        { through, none, { JQFXPatchEdit::unpatched, false, false, false } },
    };
    for (const Case& c : cases) {
        const JQFXPatchEdit::Reading read = JQFXPatchEdit::readChannel(c.input, c.output);
        EXPECT_EQ(read.state, c.expected.state) << c.input << "/" << c.output;
        EXPECT_EQ(read.through, c.expected.through) << c.input << "/" << c.output;
        EXPECT_EQ(read.inputPin, c.expected.inputPin) << c.input << "/" << c.output;
        EXPECT_EQ(read.outputPin, c.expected.outputPin) << c.input << "/" << c.output;
        // What the pins and flag read say is the state they give back (the both-off reading
        // with its flag on is cleared by the editor before anything is written).
        if (read.inputPin || read.outputPin) {
            EXPECT_EQ(JQFXPatchEdit::stateOf(read.inputPin, read.outputPin, read.through), read.state);
        }
    }
    EXPECT_EQ(JQFXPatchEdit::stateOf(false, false, true), JQFXPatchEdit::unpatched);
}

TEST_F(PatchEditorTest, ColumnsAndIndicatorStepsFollowTheChannelCount) {
    struct Case {
        int channels;
        int column;
        int step;
    };
    for (const Case& c : { Case { 2, 147, 27 }, Case { 6, 49, 9 }, Case { 8, 36, 7 } }) {
        FSharedHolder<JQFXPatchEdit> dialog = editor(c.channels);
        EXPECT_EQ(dialog->getColumnWidth(), c.column) << c.channels;
        EXPECT_EQ(dialog->getInputView()->getStep(), c.column);
        EXPECT_EQ(dialog->getInputView()->getOrigin().x, c.column / 2 + 3);
        JQFXPatchConnection indicator(URect(3, 4, 64, 38), patchSlot, effect, c.channels, onValue);
        EXPECT_EQ(indicator.getStep(), c.step) << c.channels;
        std::vector<UBitmapDisplay*> marks;
        for (UView* view = indicator.getFirstSubview(); view != nullptr; view = indicator.getNextSubview(view))
            if (auto* mark = dynamic_cast<UBitmapDisplay*>(view)) marks.push_back(mark);
        ASSERT_EQ(static_cast<int>(marks.size()), c.channels);
        EXPECT_EQ(marks[1]->getFrame().left, 1 + c.step / 2 + c.step);
        EXPECT_EQ(marks[1]->getFrame().getWidth(), 5);
    }
}

TEST_F(PatchEditorTest, AChannelPassingOnBothSidesReadsUnpatchedAndOkWritesItNotConnected) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr) << "the graph hosts the insert";
    const int a = insert->getId();
    // Channel 0 passes on both sides; channels 2 and 4 feed the insert's inputs 1 and 0 and
    // channel 5 takes its output 1, numbered out of channel order.
    storePatch({ { through, -1, through, -1 },
                 { none, -1, none, -1 },
                 { a, 1, a, 1 },
                 { none, -1, none, -1 },
                 { a, 0, through, -1 },
                 { through, -1, a, 0 } });
    FSharedHolder<JQFXPatchEdit> dialog = editor(6);
    EXPECT_EQ(shown(*dialog, 0), (std::vector<int> { 0, 0, 0, JQFXPatchEdit::unpatched }));
    EXPECT_EQ(shown(*dialog, 2), (std::vector<int> { 1, 1, 1, JQFXPatchEdit::fullInsert }));
    EXPECT_EQ(shown(*dialog, 4), (std::vector<int> { 1, 0, 1, JQFXPatchEdit::feedsAndPasses }));
    EXPECT_EQ(shown(*dialog, 5), (std::vector<int> { 0, 1, 1, JQFXPatchEdit::passesAndReturns }));

    press(*dialog, JQFXPatchEdit::okTag);
    EXPECT_EQ(storedEntry(0), (std::vector<int> { none, -1, none, -1 }));
    EXPECT_EQ(storedEntry(2), (std::vector<int> { a, 0, a, 0 })) << "numbered in channel order";
    EXPECT_EQ(storedEntry(4), (std::vector<int> { a, 1, through, -1 }));
    EXPECT_EQ(storedEntry(5), (std::vector<int> { through, -1, a, 1 }));
}

TEST_F(PatchEditorTest, CancelLeavesTheGraphAndTheCopyAsTheyWere) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr);
    storePatch({ { insert->getId(), 0, insert->getId(), 0 } });
    FSharedHolder<JQFXPatchEdit> dialog = editor(2);
    dialog->getInputView()->drop(0, 1);
    EXPECT_EQ(dialog->getInputPin(1)->getValue(), 1);
    press(*dialog, JQFXPatchEdit::cancelTag);
    EXPECT_EQ(storedEntry(0), (std::vector<int> { insert->getId(), 0, insert->getId(), 0 }));
    EXPECT_EQ(dialog->getInputPin(0)->getValue(), 1) << "the controls read the patch again";
    EXPECT_EQ(dialog->getInputPin(1)->getValue(), 0);
}

TEST_F(PatchEditorTest, APinMovesOnlyOntoAnOffPinOfAnotherChannel) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr);
    const int a = insert->getId();
    storePatch({ { a, 0, none, -1 }, { a, 1, none, -1 }, { none, -1, none, -1 }, { none, -1, none, -1 } });
    struct Case {
        const char* what;
        int pressed;
        int target;
        std::vector<int> pins;
    };
    const Case cases[] {
        { "onto an off pin", 0, 2, { 0, 1, 1, 0 } }, { "onto an on pin", 0, 1, { 1, 1, 0, 0 } },
        { "onto itself", 0, 0, { 1, 1, 0, 0 } },     { "without a target", 0, JQFXPatchPinView::noPin, { 1, 1, 0, 0 } },
        { "an off pin", 3, 2, { 1, 1, 0, 0 } },
    };
    for (const Case& c : cases) {
        FSharedHolder<JQFXPatchEdit> dialog = editor(4);
        dialog->getInputView()->drop(c.pressed, c.target);
        std::vector<int> pins;
        for (int i = 0; i < 4; ++i) pins.push_back(dialog->getInputPin(i)->getValue());
        EXPECT_EQ(pins, c.pins) << c.what;
    }
    // Moved off a full insert, a channel keeps only its output: the flag stays as it was.
    storePatch({ { a, 0, a, 0 } });
    FSharedHolder<JQFXPatchEdit> dialog = editor(2);
    dialog->getInputView()->drop(0, 1);
    EXPECT_EQ(shown(*dialog, 0), (std::vector<int> { 0, 1, 1, JQFXPatchEdit::fullInsert }));
    EXPECT_EQ(shown(*dialog, 1), (std::vector<int> { 1, 0, 0, JQFXPatchEdit::unpatched }));
}

TEST_F(PatchEditorTest, ADragAimsAtThePinWithinHalfAColumnAndKeepsTheLastOneOutsideTheRow) {
    FSharedHolder<JQFXPatchEdit> dialog = editor(2);
    const JQFXPatchPinView& row = *dialog->getInputView();
    // Two channels: columns of 147, the first pin's left edge at 76.
    const int first = row.getOrigin().x + JQFXPatchPinView::pinWidth / 2;
    struct Case {
        int x;
        int previous;
        int target;
    };
    // Less than half a column (73) either side of a pin aims at it; the two pixels between
    // the odd columns and anything past the row's ends keep the last target.
    const Case cases[] {
        { first, JQFXPatchPinView::noPin, 0 },
        { first + 147, JQFXPatchPinView::noPin, 1 },
        { first + 72, 1, 0 },
        { first + 75, 0, 1 },
        { first + 73, 1, 1 },
        { first + 74, 0, 0 },
        { 5000, 0, 0 },
        { -5000, 1, 1 },
        { 5000, JQFXPatchPinView::noPin, JQFXPatchPinView::noPin },
    };
    for (const Case& c : cases) EXPECT_EQ(row.dragTarget(c.x, c.previous), c.target) << c.x;
    FSharedHolder<JQFXPatchEdit> wide = editor(8);
    // Between two of eight 36-wide columns no pin is within reach: the last target stays.
    const JQFXPatchPinView& eight = *wide->getInputView();
    const int between = eight.getOrigin().x + JQFXPatchPinView::pinWidth / 2 + 18;
    EXPECT_EQ(eight.dragTarget(between, 5), 5);
}

TEST_F(PatchEditorTest, AThroughToggleSticksOnlyWithExactlyOnePin) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr);
    const int a = insert->getId();
    storePatch({ { a, 0, a, 0 }, { none, -1, none, -1 }, { a, 1, none, -1 }, { none, -1, a, 1 } });
    FSharedHolder<JQFXPatchEdit> dialog = editor(4);
    JQFXConnectionView& row = *dialog->getConnectionView();
    struct Case {
        int channel;
        int before;
        int after;
    };
    for (const Case& c : { Case { 0, 1, 1 }, Case { 1, 0, 0 }, Case { 2, 0, 1 }, Case { 3, 0, 1 } }) {
        EXPECT_EQ(dialog->getThrough(c.channel)->getValue(), c.before) << c.channel;
        const int markCentre = dialog->getColumnWidth() / 2 + 3 + c.channel * dialog->getColumnWidth() + 8;
        EXPECT_EQ(row.channelAt(markCentre + 12), c.channel);
        row.mouseDown(UPoint(markCentre + 12, 200));
        EXPECT_EQ(dialog->getThrough(c.channel)->getValue(), c.after) << c.channel;
    }
    EXPECT_EQ(row.channelAt(dialog->getColumnWidth() / 2 + 3 + 8 + 13), JQFXConnectionView::noChannel);
    press(*dialog, JQFXPatchEdit::okTag);
    EXPECT_EQ(storedEntry(2), (std::vector<int> { a, 1, through, -1 })) << "a fed channel now passes too";
    EXPECT_EQ(storedEntry(3), (std::vector<int> { through, -1, a, 1 }));
}

TEST_F(PatchEditorTest, ResetRoutesTwoInputsAndOutputsAndLetsTheOtherChannelsPass) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr);
    ASSERT_EQ(insert->getNumInputs(), 2);
    ASSERT_EQ(insert->getNumOutputs(), 2);
    const int a = insert->getId();
    FSharedHolder<JQFXPatchEdit> dialog = editor(6);
    press(*dialog, JQFXPatchEdit::resetTag);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(storedEntry(c), (std::vector<int> { a, c, a, c }));
        EXPECT_EQ(shown(*dialog, c), (std::vector<int> { 1, 1, 1, JQFXPatchEdit::fullInsert }));
    }
    for (int c = 2; c < 6; ++c) {
        EXPECT_EQ(storedEntry(c), (std::vector<int> { through, -1, through, -1 }));
        EXPECT_EQ(shown(*dialog, c), (std::vector<int> { 0, 0, 0, JQFXPatchEdit::unpatched }));
    }
    EXPECT_TRUE(dialog->isInWindow() || dialog->getWindow() != nullptr) << "the dialog stays open";
}

TEST_F(PatchEditorTest, SwitchingTheInsertOffClearsEveryPinFlagAndState) {
    AOperator* insert = insertOperator();
    ASSERT_NE(insert, nullptr);
    const int a = insert->getId();
    storePatch({ { a, 0, a, 0 }, { a, 1, through, -1 } });
    FSharedHolder<JQFXPatchEdit> dialog = editor(2);
    JQFXPatchConnection indicator(URect(3, 4, 64, 38), patchSlot, effect, 2, onValue);
    EXPECT_EQ(indicator.getState(0)->getValue(), JQFXPatchEdit::fullInsert);
    EXPECT_EQ(indicator.getState(1)->getValue(), JQFXPatchEdit::feedsAndPasses);
    EXPECT_EQ(dialog->getInputView()->getPicture(1), JQFXPatchPinView::pinAndThrough);
    EXPECT_EQ(dialog->getOutputView()->getPicture(1), JQFXPatchPinView::throughOnly);

    onValue->setValue(0);
    pump();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(shown(*dialog, c), (std::vector<int> { 0, 0, 0, 0 })) << c;
        EXPECT_EQ(indicator.getState(c)->getValue(), 0) << c;
        EXPECT_EQ(dialog->getInputView()->getPicture(c), JQFXPatchPinView::neither);
    }
    onValue->setValue(1);
    pump();
    EXPECT_EQ(indicator.getState(0)->getValue(), JQFXPatchEdit::fullInsert) << "back on, the patch reads again";
    EXPECT_EQ(shown(*dialog, 1), (std::vector<int> { 1, 0, 1, JQFXPatchEdit::feedsAndPasses }));
}

TEST_F(PatchEditorTest, TheMasterInsertStripShowsTheIndicatorFromTwoSpeakersOn) {
    for (const int speakers : { 1, 2, 6 }) {
        arrangeSpeakers(speakers);
        JQFXRack strip(URect(0, 0, JQFXRack::width, JQFXRack::collapsedHeight), ANEffect::slotMasterInsert, nullptr,
                       patchSlot);
        strip.build(true);
        std::vector<JQFXPatchConnection*> found;
        for (UView* view = strip.getFirstSubview(); view != nullptr; view = strip.getNextSubview(view))
            if (auto* indicator = dynamic_cast<JQFXPatchConnection*>(view)) found.push_back(indicator);
        if (speakers < 2) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << speakers;
        EXPECT_TRUE(found[0]->getFrame().equals(URect(3, 4, 64, 38)));
        EXPECT_EQ(found[0]->getChannelCount(), speakers);
    }
}

TEST_F(PatchEditorTest, WithoutAGraphTheEditorOpensOnAFreshPatchAndOkChangesNothing) {
    destroyOperatorGraph();
    FSharedHolder<JQFXPatchEdit> dialog = editor(2);
    EXPECT_EQ(dialog->getPatch().getChannelCount(), AMasterInsert::defaultChannels);
    EXPECT_EQ(shown(*dialog, 0), (std::vector<int> { 0, 0, 0, 0 }));
    press(*dialog, JQFXPatchEdit::resetTag);
    press(*dialog, JQFXPatchEdit::okTag);
    EXPECT_EQ(AOperatorContainer::instance(), nullptr);
    buildOperatorGraph();
}

}  // namespace zsp::test
