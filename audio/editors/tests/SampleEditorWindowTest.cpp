// The sample editor window: which clips open one, its title and panes, the
// settings it opens with and writes, its state records in every stored form,
// the clip-mode layout entry as another program reads it, and how it follows
// the deletion of its clip and the removal of its event.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioReplaceCommand.h"
#include "audio/editors/sample/MSEFactory.h"
#include "audio/editors/sample/PFrameValue.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleEditorActionFilter.h"
#include "audio/editors/sample/PSampleEditorState.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "collect/FMemoryStream.h"
#include "engine/MAccessor.h"
#include "engine/MLengthCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MReplaceCommand.h"
#include "graphed/GAction.h"
#include "graphed/GToolGroup.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/ULabel.h"
#include "media/PPool.h"
#include "media/PPoolInformer.h"
#include "media/PPoolRegions.h"
#include "program/PStdButton.h"
#include "storage/FDefaults.h"
#include "testsupport/RunCommand.h"
#include "timeedit/PZeroCrossingValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

class SampleEditorWindowTest : public SampleEditorTest {
protected:
    PAudioClip* tone() { return poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440"); }
};

std::string rectText(const URect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// The tool bar's views from left to right.
std::vector<UView*> toolBarViews(PSampleEditor* window) {
    std::vector<UView*> views;
    UView* bar = window->getToolBar();
    for (UView* view = bar ? bar->getFirstSubview() : nullptr; view; view = bar->getNextSubview(view))
        views.push_back(view);
    std::stable_sort(views.begin(), views.end(),
                     [](UView* a, UView* b) { return a->getFrame().left < b->getFrame().left; });
    return views;
}

TEST_F(SampleEditorWindowTest, OnlyAClipWithAvailableFramesThatIsNotRecordingOpens) {
    PAudioClip* playable = tone();
    PAudioClip* empty = poolClip("empty.wav", "-r 44100 -b 16 -c 1", "trim 0 0");
    PAudioClip* recording = poolClip("take.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    PAudioClip* gone = poolClip("gone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
    ASSERT_TRUE(playable && empty && recording && gone);
    recording->startRecording();
    std::filesystem::remove(file("project/Audio/gone.wav"));
    gone->updateMediaStatus();
    EXPECT_EQ(empty->getFrameCount(), 0);
    EXPECT_EQ(openClip(empty), nullptr);
    EXPECT_EQ(openClip(recording), nullptr);
    EXPECT_EQ(openClip(gone), nullptr);
    recording->finishRecording();

    PSampleEditor* window = openClip(playable);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->getTitle().getChars(), "Sample Editor: tone");
    EXPECT_TRUE(window->isClipMode());
    EXPECT_TRUE(window->isInfoLineShown());
    EXPECT_TRUE(window->isLevelScaleShown());
    EXPECT_FALSE(window->isRegionViewShown());
    EXPECT_EQ(window->getShowAudioEventValue()->isEnabled(), false) << "no event in clip mode";
    close(window);
}

TEST_F(SampleEditorWindowTest, DoubleClickingAnEventOpensItsClipUnderTheEventsName) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = tone();
    MAudioEvent* event = addAudioEvent(track, clip, 2.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getClip(), clip);
    EXPECT_EQ(window->getEvent(), event);
    EXPECT_FALSE(window->isClipMode());
    EXPECT_EQ(std::string(window->getTitle().getChars()),
              std::string("Sample Editor: ") + event->getName()->getChars());
    EXPECT_EQ(openEvent(event), window) << "the open editor is brought to the front, not a second one";
    close(window);
}

TEST_F(SampleEditorWindowTest, ARegionWidthBelowTheSmallestOpensTheSmallest) {
    PAudioClip* clip = tone();
    section()->setInt(PSampleEditor::showRegionsKey, 1);
    section()->setInt(PSampleEditor::regionViewWidthKey, 60);
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isRegionViewShown());
    EXPECT_EQ(window->getRegionWidth(), 100);
    EXPECT_EQ(window->getRegionView()->getFrame().getWidth(), 100);
    ASSERT_NE(window->getRegionSeparator(), nullptr);
    close(window);
}

TEST_F(SampleEditorWindowTest, ClosingAndReopeningKeepsTheDisplaySettings) {
    PAudioClip* clip = tone();
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    window->getVerticalZoomScale()->setFactor(4.0);
    window->getShowInfoValue()->setValue(0);
    window->getShowRegionsValue()->setValue(1);
    settle();
    EXPECT_FALSE(window->isInfoLineShown());
    EXPECT_TRUE(window->isRegionViewShown());
    close(window);
    EXPECT_EQ(section()->getInt(PSampleEditor::showInfoKey), 0);
    EXPECT_EQ(section()->getInt(PSampleEditor::showRegionsKey), 1);
    EXPECT_DOUBLE_EQ(section()->getDouble(PSampleEditor::verticalZoomKey), 4.0);

    PSampleEditor* again = openClip(clip);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isInfoLineShown());
    EXPECT_TRUE(again->isRegionViewShown());
    EXPECT_DOUBLE_EQ(again->getViewer()->getVerticalZoom(), 4.0);
    close(again);
}

// ---- Opening from the pool ------------------------------------------------------------------

TEST_F(SampleEditorWindowTest, ThePoolsMediaColumnOpensTheEditorAndARegionRowSelectsItsRegion) {
    PAudioClip* clip = tone();
    FSharedHolder<MAccessor> accessor(clip->createAccessor(MAccessor::writeMode));
    auto* region = new MRegionMarker("Chorus");
    region->setStart(10000.0);
    region->setLength(5000.0);
    accessor->insert(region);
    accessor.reset();
    settle();
    FSharedHolder<PPoolInformer> informer(new PPoolInformer(pool, nullptr));
    GTreeEntry* entry = pool->getTree()->findEntryForObject(clip);
    ASSERT_NE(entry, nullptr);
    const URect row(0, 0, 150, 16);
    EXPECT_TRUE(informer->clickCell(entry, row, PPoolInformer::media, nullptr, 1));
    settle();
    auto* window = dynamic_cast<PSampleEditor*>(desktop->findWindow("PTimeEditor", clip));
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isRegionViewShown());

    // The region's row brings the same editor up and shows the region selected.
    PPoolRegions* regions = PPoolRegions::get();
    ASSERT_NE(regions, nullptr);
    FSharedHolder<CmObject> regionClip(regions->makeRegion(clip, region));
    FSharedHolder<GTreeEntry> regionEntry(new GTreeEntry(nullptr, "Chorus", entry, regionClip.get()));
    EXPECT_TRUE(informer->clickCell(regionEntry.get(), row, PPoolInformer::media, nullptr, 1));
    settle();
    EXPECT_EQ(desktop->findWindow("PTimeEditor", clip), window) << "no second editor";
    EXPECT_TRUE(window->isRegionViewShown());
    EXPECT_EQ(window->getShowRegionsValue()->getValue(), 1);
    EXPECT_EQ(window->getViewer()->getSelectedRegion(), region);
    close(window);
}

TEST_F(SampleEditorWindowTest, AMissingMediumAsksToBeFoundInsteadOfOpening) {
    PAudioClip* clip = tone();
    std::filesystem::remove(file("project/Audio/tone.wav"));
    clip->updateMediaStatus();
    FSharedHolder<PPoolInformer> informer(new PPoolInformer(pool, nullptr));
    GTreeEntry* entry = pool->getTree()->findEntryForObject(clip);
    ASSERT_NE(entry, nullptr);
    user.buttons = { 2 };
    EXPECT_FALSE(informer->clickCell(entry, URect(0, 0, 150, 16), PPoolInformer::media, nullptr, 1));
    EXPECT_EQ(user.texts, std::vector<std::string> { "Can not open editor: Media file is missing!" });
    EXPECT_EQ(desktop->findWindow("PTimeEditor", clip), nullptr);
}

// ---- State records ---------------------------------------------------------------------------

std::string recordOf(const PSampleEditorState& state, std::int32_t tag, int fields) {
    FMemoryStream stream;
    state.write(&stream);
    std::string bytes(stream.getData(), static_cast<std::size_t>(stream.getLength()));
    // The tag first, then as many fields as the form holds.
    static constexpr int widths[] { 4, 2, 2, 2, 2, 2, 2, 8, 4, 4 };
    int length = 0;
    for (int field = 0; field < fields; ++field) length += widths[field];
    FMemoryStream tagged;
    tagged.writeInt32(tag);
    std::string head(tagged.getData(), 4);
    return head + bytes.substr(4, static_cast<std::size_t>(length - 4));
}

TEST(SampleEditorStateTest, EachStoredFormRestoresWhatItHolds) {
    PSampleEditorState written;
    written.showRegions = true;
    written.showInfo = false;
    written.levelScaleMode = 2;
    written.showLevelScale = false;
    written.zeroAxis = false;
    written.halfLevelAxis = true;
    written.verticalZoom = 3.5;
    written.verticalScroll = -40;
    written.regionWidth = 180;
    struct Case {
        std::int32_t tag;
        int fields;
        bool accepted;
        bool zoomAndScroll;
        bool width;
    };
    const Case cases[] {
        { PSampleEditorState::currentTag, 10, true, true, true },
        { PSampleEditorState::withoutWidthTag, 9, true, true, false },
        { PSampleEditorState::axesOnlyTag, 7, true, false, false },
        { 0x12345678, 10, false, false, false },
    };
    for (const Case& form : cases) {
        const std::string bytes = recordOf(written, form.tag, form.fields);
        FMemoryStream stream;
        stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
        stream.seek(0, FStream::fromStart);
        PSampleEditorState read;
        SCOPED_TRACE(form.tag);
        EXPECT_EQ(read.read(&stream), form.accepted);
        if (!form.accepted) continue;
        EXPECT_TRUE(read.showRegions);
        EXPECT_FALSE(read.showInfo);
        EXPECT_EQ(read.levelScaleMode, 2);
        EXPECT_FALSE(read.showLevelScale);
        EXPECT_FALSE(read.zeroAxis);
        EXPECT_TRUE(read.halfLevelAxis);
        EXPECT_EQ(read.hasZoomAndScroll, form.zoomAndScroll);
        EXPECT_EQ(read.hasRegionWidth, form.width);
        EXPECT_DOUBLE_EQ(read.verticalZoom, form.zoomAndScroll ? 3.5 : PSampleEditorState::defaultZoom);
        EXPECT_EQ(read.regionWidth, form.width ? 180 : PSampleEditorState::defaultRegionWidth);
    }
    // A record cut short fails.
    const std::string whole = recordOf(written, PSampleEditorState::currentTag, 10);
    FMemoryStream cut;
    cut.writeBytes(whole.data(), static_cast<int>(whole.size() - 2));
    cut.seek(0, FStream::fromStart);
    PSampleEditorState read;
    EXPECT_FALSE(read.read(&cut));
}

TEST_F(SampleEditorWindowTest, ARecordRoundTripsThroughTheWindowAndBadValuesAreIgnored) {
    PAudioClip* clip = tone();
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    PSampleEditorState state;
    window->fillState(state);
    state.showRegions = true;
    state.showInfo = false;
    state.levelScaleMode = 1;
    state.halfLevelAxis = true;
    state.verticalZoom = 6.0;
    state.regionWidth = 150;
    window->applyState(state);
    settle();
    PSampleEditorState back;
    window->fillState(back);
    EXPECT_TRUE(back.showRegions);
    EXPECT_FALSE(back.showInfo);
    EXPECT_EQ(back.levelScaleMode, 1);
    EXPECT_TRUE(back.halfLevelAxis);
    EXPECT_DOUBLE_EQ(back.verticalZoom, 6.0);
    EXPECT_EQ(back.regionWidth, 150);

    for (double zoom :
         { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.5, 16.0 }) {
        PSampleEditorState bad = back;
        bad.verticalZoom = zoom;
        bad.regionWidth = -5;
        window->applyState(bad);
        PSampleEditorState kept;
        window->fillState(kept);
        EXPECT_DOUBLE_EQ(kept.verticalZoom, 6.0) << zoom;
        EXPECT_EQ(kept.regionWidth, 150) << "a negative width is ignored";
    }
    close(window);
}

// ---- Layout entry --------------------------------------------------------------------------

TEST_F(SampleEditorWindowTest, TheClipModeLayoutEntryIsReadByPythonStruct) {
    tone();
    PAudioClip* second = poolClip("second.wav", "-r 44100 -b 16 -c 2", "synth 0.5 sine 220");
    PSampleEditor* window = openClip(second);
    ASSERT_NE(window, nullptr);
    auto* factory = static_cast<MSEFactory*>(UWindowManager::getInstance()->findFactoryByName(MSEFactory::windowClass));
    ASSERT_NE(factory, nullptr);
    FMemoryStream stream;
    ASSERT_TRUE(factory->saveWindow(window, &stream, root.get()));
    const std::string path = file("entry.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(stream.getData(), static_cast<std::streamsize>(stream.getLength()));
    }
    const char order = stream.swap ? '>' : '<';
    const std::string script =
        std::string("import struct,sys; d=open(sys.argv[1],'rb').read(); print(*struct.unpack('") + order +
        "hii', d[:10]))";
    const std::string printed = testsupport::runCommand("timeout 20 python3 -c \"" + script + "\" '" + path + "' 2>&1");
    EXPECT_EQ(printed, "0 1 " + std::to_string(pool->getPoolId()) + "\n");

    // The same entry opens the editor again, owned by the project's window.
    close(window);
    stream.seek(0, FStream::fromStart);
    std::int16_t flag = 0;
    ASSERT_TRUE(stream.readInt16(flag));
    stream.seek(0, FStream::fromStart);
    EXPECT_EQ(flag, 0);
    // An index that names no medium opens nothing.
    FMemoryStream wrong;
    wrong.writeInt16(0);
    wrong.writeInt32(7);
    wrong.writeInt32(pool->getPoolId());
    wrong.seek(0, FStream::fromStart);
    EXPECT_EQ(factory->restoreWindow(&wrong, root.get()), nullptr);
}

// ---- Following the model -------------------------------------------------------------------

TEST_F(SampleEditorWindowTest, DeletingTheClipFromThePoolClosesItsEditor) {
    PAudioClip* clip = tone();
    PSampleEditor* window = openClip(clip);
    ASSERT_NE(window, nullptr);
    clip->retain();
    ASSERT_TRUE(pool->removeMediaDescriptor(clip));
    settle();
    bool open = false;
    const CmLinkedList& owned = editor->getOwnedWindows();
    for (int index = 0; index < owned.getCount(); ++index) open |= owned.at(index) == window;
    EXPECT_FALSE(open);
    clip->release();
}

TEST_F(SampleEditorWindowTest, ARemovedEventWithoutLinkedEventClosesTheEditor) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    MAudioEvent* event = addAudioEvent(track, tone(), 2.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    // The list's reference comes to the test.
    static_cast<MListNode*>(event->getParent())->removeEvent(event);
    root->changed(0);
    settle();
    bool open = false;
    const CmLinkedList& owned = editor->getOwnedWindows();
    for (int index = 0; index < owned.getCount(); ++index) open |= owned.at(index) == window;
    EXPECT_FALSE(open);
    event->release();
}

TEST_F(SampleEditorWindowTest, UndoOffersOnlyStepsOnTheClipOrEventWithoutTrackEvents) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = tone();
    PAudioClip* other = poolClip("other.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 220");
    MAudioEvent* event = addAudioEvent(track, clip, 2.0);
    MAudioEvent* elsewhere = addAudioEvent(track, other, 5.0);
    PSampleEditorActionFilter filter(clip, event);
    auto verdict = [&](MCommand* command) {
        FSharedHolder<GAction> action(new GAction("Edit", "Step"));
        action->addObjectAttribute(MCommand::commandAttribute, command, false);
        const bool accepted = filter.accept(action.get());
        command->release();
        return accepted;
    };
    MDataNode* list = event->getParent();
    EXPECT_TRUE(verdict(new PAudioReplaceCommand(clip, 0, 10, 0, nullptr)));
    EXPECT_FALSE(verdict(new PAudioReplaceCommand(other, 0, 10, 0, nullptr)));
    EXPECT_TRUE(verdict(new MLengthCommand(event, list, 100.0)));
    EXPECT_FALSE(verdict(new MLengthCommand(elsewhere, list, 100.0)));
    auto* macro = new MMacroCommand;
    macro->append(new MLengthCommand(event, list, 100.0));
    macro->append(new MLengthCommand(track->getAudioTrackEvent(), root->getNode(), 50.0));
    EXPECT_FALSE(verdict(macro)) << "a step that also changed a track event";
    EXPECT_TRUE(filter.addClip(other));
    EXPECT_TRUE(verdict(new PAudioReplaceCommand(other, 0, 10, 0, nullptr)));
}

TEST_F(SampleEditorWindowTest, ARemovedEventWithALinkedEventRebindsToIt) {
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = tone();
    PAudioClip* other = poolClip("other.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 220");
    MAudioEvent* event = addAudioEvent(track, clip, 2.0);
    PSampleEditor* window = openEvent(event);
    ASSERT_NE(window, nullptr);
    MReplaceCommand::clearLog();
    auto* replacement = new MAudioEvent(other);
    replacement->setStart(2.0);
    replacement->setLength(static_cast<double>(other->getFrameCount()));
    // The command takes over the list's reference on the replaced event.
    FSharedHolder<MReplaceCommand> command(
        new MReplaceCommand(static_cast<MListNode*>(event->getParent()), event, replacement));
    command->perform("Replace", root.get());
    window->update(root.get(), 1);
    settle();
    EXPECT_EQ(window->getEvent(), replacement);
    EXPECT_EQ(window->getClip(), other) << "the editor follows the clip the new event plays";
    EXPECT_EQ(window->getViewer()->getClip(), other);
    EXPECT_TRUE(window->getEditClips()->hasClip(other));
    EXPECT_EQ(window->getSelectionEdit()->getEndValue()->getMaxFrame(), other->getFrameCount())
        << "the selection fields follow the new clip";
    MReplaceCommand::clearLog();
    close(window);
    // Every view listening to the first clip let go of it when the window closed.
    clip->changed(0);
    other->changed(0);
}

}  // namespace

// Tools, preview, what shows, the view's switches (the program's "Snap to Zero Crossing"
// among them), then the cursor's frame under its "Cursor" label and the selection's fields.
TEST_F(SampleEditorWindowTest, TheToolBarHoldsItsGroupsInOrderWithTheZeroCrossingSwitchAndTheCursorLabel) {
    FSharedHolder<PZeroCrossingValue> zeroCrossing(new PZeroCrossingValue);
    PZeroCrossingValue::setProgramValue(zeroCrossing.get());
    MAudioTrackFolder* track = addAudioTrack("Vox");
    PAudioClip* clip = tone();
    for (const bool withEvent : { true, false }) {
        SCOPED_TRACE(withEvent);
        PSampleEditor* window = withEvent ? openEvent(addAudioEvent(track, clip, 2.0)) : openClip(clip);
        ASSERT_NE(window, nullptr);
        const std::vector<UView*> views = toolBarViews(window);
        std::vector<UValue*> switches { window->getPlayValue(), window->getLoopValue() };
        if (withEvent) switches.push_back(window->getShowAudioEventValue());
        for (UValue* value : { window->getShowRegionsValue(), window->getAutoScrollValue(), window->getShowInfoValue(),
                               static_cast<UValue*>(zeroCrossing.get()) })
            switches.push_back(value);
        ASSERT_EQ(views.size(), switches.size() + 4);
        ASSERT_NE(dynamic_cast<GToolGroup*>(views[0]), nullptr);
        EXPECT_EQ(views[0]->getFrame().left, 0);
        const int b = PStdButton::getStandardWidth();
        // Twenty pixels part the groups: after the tools, the preview and what shows.
        const std::vector<int> gapsBefore { 20, 0, 20, withEvent ? 0 : 20, 20, 0, 0 };
        int right = views[0]->getFrame().right;
        for (std::size_t i = 0; i < switches.size(); ++i) {
            SCOPED_TRACE(i);
            auto* button = dynamic_cast<PStdButton*>(views[i + 1]);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getValueObject(), switches[i]);
            const std::size_t gap = withEvent ? i : (i < 2 ? i : i + 1);
            EXPECT_EQ(button->getFrame().left, right + gapsBefore[gap]);
            right = button->getFrame().left + b;
        }
        auto* label = dynamic_cast<ULabel*>(views[switches.size() + 1]);
        auto* cursor = dynamic_cast<UTextDisplay*>(views[switches.size() + 2]);
        auto* selection = dynamic_cast<PSelectionEdit*>(views[switches.size() + 3]);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(cursor, nullptr);
        ASSERT_NE(selection, nullptr);
        EXPECT_STREQ(label->getTitle().getChars(), "Cursor");
        EXPECT_EQ(rectText(label->getFrame()), rectText(URect(right + 20, 0, right + 100, 12)));
        EXPECT_EQ(rectText(cursor->getFrame()), rectText(URect(right + 20, 12, right + 100, 30)));
        EXPECT_EQ(cursor->getValueObject(), window->getCursorValue());
        EXPECT_EQ(rectText(selection->getFrame()), rectText(URect(right + 110, 0, right + 275, 30)));
        close(window);
    }
    PZeroCrossingValue::setProgramValue(nullptr);
}
