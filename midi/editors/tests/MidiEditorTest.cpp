// The key editor window on the headless window system, opened from a MIDI
// part of a track view list: its title, panes and tool bar, the settings it
// opens with and writes on closing, the info line, the quantize menu on a
// seconds axis, its part's own undo history and its layout block.

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GToolGroup.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/UScrollView.h"
#include "gui/views/USeparatorView.h"
#include "gui/windows/UDesktop.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/PLengthSnapValue.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/editors/PMidiControllerSelectView.h"
#include "midi/editors/PMidiControllerView.h"
#include "midi/editors/PMidiEditor.h"
#include "midi/editors/PMidiEditorLayout.h"
#include "midi/editors/PMidiNoteInfoView.h"
#include "midi/editors/PMidiScaleView.h"
#include "midi/editors/PMidiTrackView.h"
#include "midi/editors/PMidiViewer.h"
#include "storage/FDefaults.h"
#include "testsupport/timeedit/TrackViewFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MidiEditorTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        studio = std::make_unique<PStudio>();
        PMidiSetup::startUp();
        PMidiTrackView::startUp();
        PMidiEditor::startUp();
        keys = new MMidiTrackEvent("Keys", new MMidiTrack());
        keys->setLength(100.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        verse = addPart("Verse", 10.0);
        chorus = addPart("Chorus", 40.0);
        tracksChanged();
        // As an open project's: changes reach the views.
        root->activate();
    }
    void TearDown() override {
        root->deactivate();
        TrackViewTest::TearDown();
        PMidiSetup::shutDown();
        studio.reset();
        UWindowManager::getInstance()->setFlag(UWindowManager::openingDocumentFlag, false);
    }
    MMidiPartEvent* addPart(const char* name, double start) {
        auto* part = new MMidiPartEvent(name, TTimeDomain());
        part->setStart(start);
        part->setLength(20.0);
        static_cast<MListNode*>(keys->getNode())->insertEvent(part);
        auto* note = new MMidiNote();
        note->setStart(2.0);
        note->setLength(1.0);
        note->setData1(60);
        note->setData2(100);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
        return part;
    }
    static int velocityOf(MMidiPartEvent* part) {
        return static_cast<MMidiNote*>(part->getNode()->getEventAt(0))->getData2();
    }
    // The key editor the list opens for the part ("Open" with the part), or null.
    PMidiEditor* open(MMidiPartEvent* part) {
        FSharedHolder<GAction> action(new GAction("Edit", "Open"));
        action->addObjectAttribute("Object", part, false);
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        list->handleMessage(&message);
        settle();
        return newestEditor();
    }
    PMidiEditor* newestEditor() const {
        const CmLinkedList& owned = editor->getOwnedWindows();
        for (int index = owned.getCount() - 1; index >= 0; --index)
            if (auto* window = dynamic_cast<PMidiEditor*>(owned.at(index))) return window;
        return nullptr;
    }
    void close(PMidiEditor* window) {
        window->destroy();
        settle();
    }
    FDefaults* section() const { return defaults->getSection(PMidiEditor::section, 0); }
    static int send(UWindow* window, const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return window->handleMessage(&message);
    }
    static void choose(UWindow* window, std::int32_t tag) {
        FMessage message(PMidiEditor::menuChosenMessage);
        message.addIntAttribute("Tag", tag);
        window->handleMessage(&message);
    }

    std::unique_ptr<PStudio> studio;
    MMidiTrackEvent* keys { nullptr };
    MMidiPartEvent* verse { nullptr };
    MMidiPartEvent* chorus { nullptr };
};

}  // namespace

TEST_F(MidiEditorTest, ADoubleClickOnAMidiPartOpensItsKeyEditor) {
    ASSERT_EQ(registry->countViews(verse, PViewClass::editorWindow), 1);
    EXPECT_EQ(*registry->getViewName(verse, PViewClass::editorWindow, 0), "MIDI Editor");
    const UPoint at = onScreen(0, 150, 10);
    backend->click({ at.x, at.y }, win::MouseButton::left, 10 * ms);
    backend->click({ at.x, at.y }, win::MouseButton::left, 80 * ms);
    runFor(800 * ms);
    settle();
    PMidiEditor* window = newestEditor();
    ASSERT_NE(window, nullptr) << "the double click opened the part's editor";
    EXPECT_EQ(window->getPart(), verse);
    EXPECT_STREQ(window->getTitle().getChars(), "MIDI Editor: Verse");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getNoteDisplay()->getPartEvent(), verse);
    EXPECT_EQ(window->getLane()->getNoteDisplay(), window->getNoteDisplay());
    EXPECT_TRUE(window->isInfoShown()) << "shown by default";
    EXPECT_EQ(window->getInfoView(), window->getNoteInfoLine());
    const USeparatorView* separator = window->getSeparator();
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getFirstView(1), window->getKeyboardColumn());
    EXPECT_EQ(separator->getSecondView(1), window->getLaneSelector());
    EXPECT_EQ(window->getLaneHeight(), PMidiEditor::defaultLaneHeight);
    const UScrollView* notes = window->findScrollViewOf(window->getNoteDisplay());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->getVerticalScrollValue(), window->getKeyboardColumn()->getVerticalScrollValue())
        << "keyboard and notes scroll together";
    GToolGroup* tools = window->findToolGroup();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->countToolButtons(), 6) << "select, draw, erase, zoom, line and mute";
    EXPECT_TRUE(window->isMusicalAxis());

    // Opened once: a second "Open" of the same part brings no second editor.
    open(verse);
    int editors = 0;
    for (int index = 0; index < editor->getOwnedWindows().getCount(); ++index)
        editors += dynamic_cast<PMidiEditor*>(editor->getOwnedWindows().at(index)) ? 1 : 0;
    EXPECT_EQ(editors, 1);

    UWindowFactory* factory = UWindowManager::getInstance()->findFactoryByName("PMidiEditor");
    ASSERT_NE(factory, nullptr);
    CmText key;
    EXPECT_TRUE(factory->describeWindow(window, key));
    EXPECT_EQ(key, "PMidiEditor");
    close(window);
}

TEST_F(MidiEditorTest, TheSectionSetsUpTheEditorAndClosingWritesIt) {
    struct Case {
        int storedHeight;
        int openedHeight;
    };
    for (const Case& c : { Case { 20, 35 }, Case { 34, 35 }, Case { 35, 35 }, Case { 120, 120 } }) {
        SCOPED_TRACE(c.storedHeight);
        section()->setInt(PMidiEditor::laneHeightKey, c.storedHeight);
        section()->setInt(PMidiEditor::insertVelocityKey, 64);
        section()->setInt(PMidiEditor::noteColorsKey, 1);
        section()->setInt(PMidiEditor::lengthSnapKey, 4);
        section()->setInt(PMidiEditor::soloStateKey, 0);
        section()->setInt(PMidiEditor::showInfoKey, 0);
        section()->setInt(PMidiEditor::musicalAxisKey, 0);
        section()->setDouble(PMidiEditor::verticalZoomKey, 2.0);
        PMidiEditor* window = open(verse);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getLaneHeight(), c.openedHeight);
        EXPECT_EQ(window->getInsertVelocityValue()->getValue(), 64);
        EXPECT_EQ(window->getNoteColorsValue()->getValue(), 1);
        EXPECT_EQ(window->getLengthSnapValue()->getValue(), 4);
        EXPECT_FALSE(window->isInfoShown());
        EXPECT_EQ(window->getInfoView(), nullptr);
        EXPECT_FALSE(window->isMusicalAxis());
        EXPECT_DOUBLE_EQ(window->getNoteDisplay()->getZoom(), 2.0);
        window->getInsertVelocityValue()->setValue(90);
        window->getNoteColorsValue()->setValue(0);
        window->getLengthSnapValue()->setValue(6);
        window->getSoloValue()->setValue(1);
        window->setMusicalAxis(true);
        close(window);
        const int half = USeparatorView::minimumGap / 2;
        EXPECT_EQ(section()->getInt(PMidiEditor::laneHeightKey), c.openedHeight + half);
        EXPECT_EQ(section()->getInt(PMidiEditor::insertVelocityKey), 90);
        EXPECT_EQ(section()->getInt(PMidiEditor::noteColorsKey), 0);
        EXPECT_EQ(section()->getInt(PMidiEditor::lengthSnapKey), 6);
        EXPECT_EQ(section()->getInt(PMidiEditor::soloStateKey), 1);
        EXPECT_EQ(section()->getInt(PMidiEditor::showInfoKey), 0);
        EXPECT_EQ(section()->getInt(PMidiEditor::musicalAxisKey), 1);
        EXPECT_DOUBLE_EQ(section()->getDouble(PMidiEditor::verticalZoomKey), 2.0);
    }
}

TEST_F(MidiEditorTest, TheInfoLineIsShownAndHiddenFromTheMenus) {
    PMidiEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    const URect keysShown = window->getKeyboardColumn()->getFrame();
    const int s = window->getScheme() ? window->getScheme()->getMetric(0) / 2 : 0;
    struct Step {
        std::int32_t tag;
        bool shown;
        const char* contextItem;
    };
    for (const Step& step : { Step { PMidiEditor::hideInfoItem, false, "Show Info" },
                              Step { PMidiEditor::hideInfoItem, false, "Show Info" },
                              Step { PMidiEditor::showInfoItem, true, "Hide Info" } }) {
        SCOPED_TRACE(step.tag);
        choose(window, step.tag);
        settle();
        EXPECT_EQ(window->isInfoShown(), step.shown);
        EXPECT_EQ(window->getShowInfoValue()->getValue(), step.shown ? 1 : 0);
        const URect keys = window->getKeyboardColumn()->getFrame();
        EXPECT_EQ(keys.top, keysShown.top - (step.shown ? 0 : s + PMidiEditor::infoLineHeight));
        EXPECT_EQ(keys.bottom, keysShown.bottom) << "the keyboard's bottom edge stays";
        GContextMenu menu("Context", window);
        FMessage message(PMidiEditor::contextMenuMessage);
        message.addObjectAttribute(PMidiEditor::contextMenuAttribute, &menu, false);
        window->handleMessage(&message);
        ASSERT_GT(menu.getItemCount(), 0);
        const UMenuItem* last = menu.getMenu()->getItemAt(menu.getItemCount() - 1);
        EXPECT_EQ(last->getText(), CmText(step.contextItem));
        EXPECT_EQ(last->getTag(), step.shown ? PMidiEditor::hideInfoItem : PMidiEditor::showInfoItem);
    }
    close(window);
}

TEST_F(MidiEditorTest, ASecondsAxisGreysTheQuantizeMenu) {
    PMidiEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    UOptionMenu* menu = window->getQuantizeMenu();
    ASSERT_TRUE(menu->getValueObject()->isKindOf("MQuantizePresetValue"));
    EXPECT_TRUE(menu->isEnabled());
    window->setMusicalAxis(false);
    CmText shown;
    menu->getValueObject()->toString(shown);
    EXPECT_EQ(shown, "Grid");
    EXPECT_FALSE(menu->isEnabled());
    window->setMusicalAxis(true);
    EXPECT_TRUE(menu->getValueObject()->isKindOf("MQuantizePresetValue"));
    EXPECT_TRUE(menu->isEnabled());
    close(window);
}

TEST_F(MidiEditorTest, UndoInTheEditorSkipsStepsOnOtherParts) {
    PMidiEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    for (auto [part, velocity] : { std::pair { verse, 50 }, std::pair { chorus, 40 } }) {
        FSharedHolder<PMidiVelocityCommand> command(new PMidiVelocityCommand(part, velocity));
        command->perform("Fixed Velocity", root.get());
    }
    ASSERT_EQ(undoCount(), 2);
    send(window, "Edit", "Undo");
    EXPECT_EQ(velocityOf(verse), 100);
    EXPECT_EQ(velocityOf(chorus), 40) << "the newer step of the other part stays";
    send(window, "Edit", "Redo");
    EXPECT_EQ(velocityOf(verse), 50);
    EXPECT_NE(window->getActionProcessor(), root->getHistory());
    close(window);
}

TEST_F(MidiEditorTest, AnotherPartsContextMovesThePartHistory) {
    PMidiEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    FSharedHolder<MEditContext> chorusContext(new MEditContext(window->getModel()->getParent(), chorus));
    ASSERT_TRUE(window->setModel(chorusContext.get()));
    EXPECT_EQ(window->getPart(), chorus);
    for (auto [part, velocity] : { std::pair { chorus, 40 }, std::pair { verse, 50 } }) {
        FSharedHolder<PMidiVelocityCommand> command(new PMidiVelocityCommand(part, velocity));
        command->perform("Fixed Velocity", root.get());
    }
    send(window, "Edit", "Undo");
    EXPECT_EQ(velocityOf(chorus), 100) << "the history follows the new part";
    EXPECT_EQ(velocityOf(verse), 50);
    close(window);
}

TEST_F(MidiEditorTest, TheLayoutBlockRoundTripsAndTheOlderOneKeepsZoomAndScroll) {
    UWindowManager::getInstance()->setFlag(UWindowManager::openingDocumentFlag, true);
    PMidiEditor* first = open(verse);
    ASSERT_NE(first, nullptr);
    first->getSoloValue()->setValue(1);
    first->getInsertVelocityValue()->setValue(90);
    first->getNoteColorsValue()->setValue(1);
    first->getLengthSnapValue()->setValue(5);
    choose(first, PMidiEditor::hideInfoItem);
    first->setMusicalAxis(false);
    first->getNoteDisplay()->getVerticalScale()->setFactor(2.0);
    settle();
    first->findScrollViewOf(first->getNoteDisplay())->setVerticalPosition(300);
    first->getSeparator()->moveSeparator(-30, false);
    const int laneHeight = first->getLaneHeight();
    FMemoryStream stream;
    ASSERT_TRUE(first->storeGeometry(&stream));
    close(first);

    section()->setInt(PMidiEditor::showInfoKey, 1);
    section()->setInt(PMidiEditor::soloStateKey, 0);
    section()->setInt(PMidiEditor::musicalAxisKey, 1);
    section()->setDouble(PMidiEditor::verticalZoomKey, 1.0);
    section()->setInt(PMidiEditor::laneHeightKey, PMidiEditor::defaultLaneHeight);
    const auto expectRestored = [&](PMidiEditor* window, bool zoomAndScroll) {
        EXPECT_EQ(window->getSoloValue()->getValue(), 1);
        EXPECT_EQ(window->getInsertVelocityValue()->getValue(), 90);
        EXPECT_EQ(window->getNoteColorsValue()->getValue(), 1);
        EXPECT_EQ(window->getLengthSnapValue()->getValue(), 5);
        EXPECT_FALSE(window->isInfoShown());
        EXPECT_FALSE(window->isMusicalAxis());
        EXPECT_EQ(window->getLaneHeight(), laneHeight);
        const int scroll = window->findScrollViewOf(window->getNoteDisplay())->getVerticalPosition();
        if (zoomAndScroll) {
            EXPECT_DOUBLE_EQ(window->getNoteDisplay()->getZoom(), 2.0);
            EXPECT_EQ(scroll, 300);
        } else {
            EXPECT_DOUBLE_EQ(window->getNoteDisplay()->getZoom(), 1.0);
            EXPECT_NE(scroll, 300);
        }
    };
    PMidiEditor* second = open(verse);
    ASSERT_NE(second, nullptr);
    stream.rewind();
    ASSERT_TRUE(second->restoreGeometry(&stream));
    settle();
    expectRestored(second, true);
    close(second);

    // The older block: the same time editor part, the block without its last two fields.
    constexpr int currentSize { 32 };
    FMemoryStream older;
    older.write(stream.getData(), stream.getLength() - currentSize);
    FMemoryStream block(stream.getData() + stream.getLength() - currentSize, currentSize);
    std::uint32_t tag = 0;
    block.readUInt32(tag);
    ASSERT_EQ(tag, PMidiEditorLayout::currentTag);
    older.writeUInt32(PMidiEditorLayout::olderTag);
    older.write(stream.getData() + stream.getLength() - currentSize + 4, currentSize - 4 - 12);
    section()->setInt(PMidiEditor::showInfoKey, 1);
    section()->setInt(PMidiEditor::soloStateKey, 0);
    section()->setInt(PMidiEditor::musicalAxisKey, 1);
    section()->setDouble(PMidiEditor::verticalZoomKey, 1.0);
    section()->setInt(PMidiEditor::verticalScrollKey, 0);
    section()->setInt(PMidiEditor::laneHeightKey, PMidiEditor::defaultLaneHeight);
    PMidiEditor* third = open(verse);
    ASSERT_NE(third, nullptr);
    older.rewind();
    ASSERT_TRUE(third->restoreGeometry(&older));
    settle();
    expectRestored(third, false);

    // Another tag is refused after the time editor's part.
    FMemoryStream foreign;
    foreign.write(stream.getData(), stream.getLength() - currentSize);
    foreign.writeUInt32(0x12345678);
    foreign.rewind();
    EXPECT_FALSE(third->restoreGeometry(&foreign));
    close(third);
}

TEST_F(MidiEditorTest, AFunctionOnThePartRepaintsItsNotes) {
    PMidiEditor* window = open(verse);
    ASSERT_NE(window, nullptr);
    PMidiViewer* viewer = window->getNoteDisplay();
    window->setVisibleRange(TTime(TTimeDomain(), 10.0), TTime(TTimeDomain(), 30.0), true);
    static_cast<UScrollView*>(viewer->findAncestorOfKind("UScrollView"))->setVerticalPosition(viewer->pitchToY(75));
    settle();
    auto* note = static_cast<MMidiNote*>(verse->getNode()->getEventAt(0));
    URect box;
    viewer->getEventRect(note, box);
    UPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    viewer->localToWindow(centre);
    const std::uint32_t loud = clientPixelAt(window, centre.x, centre.y);
    FSharedHolder<PMidiVelocityCommand> command(new PMidiVelocityCommand(verse, 10));
    command->perform("Fixed Velocity", root.get());
    settle();
    runFor(500 * ms);
    const std::uint32_t soft = clientPixelAt(window, centre.x, centre.y);
    EXPECT_NE(soft, loud) << "the velocity colour follows";
    viewer->invalidate();
    settle();
    runFor(500 * ms);
    EXPECT_EQ(clientPixelAt(window, centre.x, centre.y), soft) << "nothing was left to paint";
    close(window);
}

// The MIDI menu as the program builds it: items bound to the "MIDI" commands,
// asked for their state the way an opening menu asks. The settings items work
// with nothing selected and in the key editor; the cycle modes show their mark.
TEST_F(MidiEditorTest, TheMidiMenusSettingsItemsAreEnabledEverywhere) {
    const char* const settings[] { "Quantize Setup",
                                   PMidiSetup::cycleMergeCommand,
                                   PMidiSetup::cycleOverwriteCommand,
                                   PMidiSetup::mergePartsCommand,
                                   PMidiSetup::autoQuantizeCommand,
                                   "Reset" };
    auto* menu = new UMenu("MIDI");
    GCommandManager* table = GCommandManager::getGlobal();
    for (const char* name : settings) menu->appendItem(name, 0, table->findOrAddCommand("MIDI", name, name));
    UMenuItem* quantize = menu->appendItem("Quantize", 0, table->findOrAddCommand("MIDI", "Quantize", "Quantize"));
    auto* bar = new UMenuBar();
    bar->addMenu(menu);
    UMenuBar* before = controller->getMenuBar();
    if (before) before->retain();
    controller->setMenuBar(bar);
    bar->release();
    const auto enabled = [&](const char* name) { return menu->findItemByText(name)->queryEnabled(); };
    const auto checked = [&](const char* name) { return menu->findItemByText(name)->isChecked(); };

    ASSERT_EQ(list->getSelection()->getCount(), 0);
    for (const char* name : settings) EXPECT_TRUE(enabled(name)) << name << " with nothing selected";
    EXPECT_TRUE(checked(PMidiSetup::cycleMergeCommand));
    EXPECT_FALSE(checked(PMidiSetup::cycleOverwriteCommand));

    PMidiEditor* keyEditor = open(verse);
    ASSERT_NE(keyEditor, nullptr);
    ASSERT_EQ(UDesktop::get()->getFrontDocumentWindow(), keyEditor) << "the menu asks the key editor first";
    for (const char* name : settings) EXPECT_TRUE(enabled(name)) << name << " in the key editor";
    EXPECT_TRUE(quantize->queryEnabled()) << "the key editor's part has a note";
    // Chosen from the menu, Overwrite moves the mark.
    menu->findItemByText(PMidiSetup::cycleOverwriteCommand)->choose();
    EXPECT_TRUE(enabled(PMidiSetup::cycleOverwriteCommand));
    EXPECT_TRUE(checked(PMidiSetup::cycleOverwriteCommand));
    EXPECT_FALSE(checked(PMidiSetup::cycleMergeCommand));
    close(keyEditor);
    controller->setMenuBar(before);
    if (before) before->release();
}
