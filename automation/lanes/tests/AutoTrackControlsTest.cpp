// The automation lane's header: rows of one track and the parameter each keeps, the
// parameter menu and "Add Parameter", removing a parameter, the Lock button and the
// context menu.

#include "automation/MAutoTrackRemoveTagCommand.h"
#include "automation/MAutomationPlayer.h"
#include "automation/lanes/PAutoTagListValue.h"
#include "automation/lanes/PAutoTrackControls.h"
#include "automation/lanes/PSelectParamDialog.h"
#include "automation/lanes/tests/AutoLaneFixture.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "engine/MContext.h"
#include "engine/MProject.h"
#include "engine/tests/TestTree.h"
#include "graphed/GApplication.h"
#include "graphed/GCommandManager.h"
#include "graphed/GContextMenu.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/controls/USwitch.h"
#include "gui/grid/UStringList.h"
#include "gui/menus/UContextMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "timeedit/PParamDialog.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A header whose "Add Parameter" answers what the test says, as the dialog would.
class AnsweringControls : public PAutoTrackControls {
public:
    using PAutoTrackControls::PAutoTrackControls;
    std::int32_t answer { -1 };
    int asked { 0 };

protected:
    std::int32_t askForParameter() override {
        ++asked;
        if (answer >= 0) getAutomationTrack()->addParameter(answer, 0.0f);
        return answer;
    }
};

class AutoControlsTest : public AutoLaneTest {
protected:
    void SetUp() override {
        AutoLaneTest::SetUp();
        header = new AnsweringControls(automation);
        PTrackListEntry* entry = trackList->entryAt(0);
        header->setTrackListEntry(entry);
        entry->addView(header);
    }
    void TearDown() override {
        if (PTrackListEntry* entry = header->getTrackListEntry()) entry->removeView(header);
        header->release();
        AutoLaneTest::TearDown();
    }
    std::vector<std::string> menuTexts() {
        PAutoTagListValue* menu = header->getMenuValue();
        std::vector<std::string> texts;
        const int old = menu->getValue();
        for (int i = 0; i <= menu->getMax(); ++i) {
            menu->setValue(i);
            CmText text;
            menu->toString(text);
            texts.emplace_back(text.getChars());
        }
        menu->setValue(old);
        return texts;
    }
    int removeRowAnswer() {
        FMessage message(PAutoTrackControls::removeRowMessage);
        return header->handleMessage(&message);
    }

    AnsweringControls* header { nullptr };
};

}  // namespace

// A track without parameters offers "-" and "Add" only; nothing is chosen.
TEST(AutoTagList, AnEmptyTableOffersTheSeparatorAndAdd) {
    TestRoot root;
    FSharedHolder<MAutomationTrackEvent> track(new MAutomationTrackEvent(&root, PDeviceLink()));
    FSharedHolder<PAutoTagListValue> menu(new PAutoTagListValue(track.get()));
    EXPECT_EQ(menu->getValue(), -1);
    EXPECT_EQ(menu->getTagValue(), -1);
    EXPECT_EQ(menu->getMax(), 1);
    CmText text;
    menu->toString(text);
    EXPECT_STREQ(text.getChars(), "");
    const char* expected[] { "-", "Add" };
    for (int i = 0; i < 2; ++i) {
        menu->setValue(i);
        menu->toString(text);
        EXPECT_STREQ(text.getChars(), expected[i]) << i;
    }
    EXPECT_FALSE(menu->setTagValue(1025));
}

TEST_F(AutoControlsTest, TheMenuListsTheTableThenSeparatorAndAdd) {
    track().addParameter(muteTag, 0.0f);
    header->getMenuValue()->refreshRange();
    const std::vector<std::string> expected { "Volume", "Mute", "-", "Add" };
    EXPECT_EQ(menuTexts(), expected);
    EXPECT_EQ(header->getMenuValue()->getTagValue(), volumeTag);
}

// The last row of a track cannot be hidden; a second one can.
TEST_F(AutoControlsTest, TheLastRowStays) {
    EXPECT_EQ(removeRowAnswer(), -1);
    EXPECT_EQ(trackList->countEntriesOfTrack(automation), 1);
    track().addParameter(muteTag, 0.0f);
    header->appendRows(false);
    settle();
    ASSERT_EQ(trackList->countEntriesOfTrack(automation), 2);
    auto* second = dynamic_cast<PAutoTrackView*>(lane(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTag(), muteTag) << "the appended row shows the next parameter";
    EXPECT_EQ(removeRowAnswer(), 1);
    settle();
    EXPECT_EQ(trackList->countEntriesOfTrack(automation), 1);
}

// "Remove Parameter" takes the points and the table entry in one undo step; the only
// parameter keeps its entry.
TEST_F(AutoControlsTest, RemoveParameterIsOneStep) {
    struct Case {
        bool second;
        bool entryStays;
    };
    for (const Case& c : { Case { true, false }, Case { false, true } }) {
        addPoints(volumeTag, { { 10.0, 0.2f }, { 20.0, 0.4f }, { 30.0, 0.6f } });
        if (c.second) addPoints(muteTag, { { 15.0, 1.0f } });
        autoLane()->selectParameter(volumeTag);
        const int undosBefore = undoCount();
        header->removeParameter();
        settle();
        EXPECT_TRUE(pointsOf(volumeTag).empty()) << c.second;
        EXPECT_EQ(track().findParameter(volumeTag) >= 0, c.entryStays) << c.second;
        EXPECT_EQ(undoCount(), undosBefore + 1) << c.second;
        EXPECT_EQ(lastUndoTitle(), PAutoTrackControls::removeParameterTitle);
        root->getHistory()->undo();
        settle();
        EXPECT_EQ(pointsOf(volumeTag).size(), 3u) << c.second;
        EXPECT_GE(track().findParameter(volumeTag), 0) << c.second;
        if (c.second) {
            MAutoListNode* list = automation->getPointList();
            for (int i = list->getEventCount() - 1; i >= 0; --i) {
                MEvent* old = list->getEventAt(i);
                list->removeEvent(old);
                old->release();
            }
            track().removeParameter(muteTag);
            settle();
        }
    }
}

// Locking switches Write off and disables it; unlocking enables it again.
TEST_F(AutoControlsTest, LockSwitchesWriteOff) {
    track().getAutomation().setWrite(true);
    header->getLockValue()->userSetValue(1);
    settle();
    EXPECT_TRUE(automation->isLocked());
    EXPECT_TRUE(automation->hasFlag(MEvent::positionLockedFlag | MEvent::sizeLockedFlag));
    EXPECT_FALSE(track().getAutomation().getWrite());
    EXPECT_FALSE(header->getWriteSwitch()->isEnabled());
    header->getLockValue()->userSetValue(0);
    settle();
    EXPECT_FALSE(automation->isLocked());
    EXPECT_TRUE(header->getWriteSwitch()->isEnabled());
}

// Choosing "Add" and cancelling returns the menu to its item; an answer shows the new one.
TEST_F(AutoControlsTest, ACancelledAddReturns) {
    PAutoTagListValue* menu = header->getMenuValue();
    ASSERT_EQ(menu->getValue(), 0);
    menu->userSetValue(menu->getAddIndex());
    EXPECT_EQ(header->asked, 1);
    EXPECT_EQ(menu->getValue(), 0);
    EXPECT_EQ(autoLane()->getTag(), volumeTag);
    header->answer = depthTag;
    menu->userSetValue(menu->getAddIndex());
    EXPECT_EQ(header->asked, 2);
    EXPECT_EQ(menu->getTagValue(), depthTag);
    EXPECT_EQ(autoLane()->getTag(), depthTag);
}

// The dialog lists the controller's parameters; OK adds the chosen one with its value.
TEST_F(AutoControlsTest, TheDialogAddsTheChosenParameter) {
    device.getParameter(depthTag)->setValue(25);
    FSharedHolder<PSelectParamDialog> dialog(new PSelectParamDialog(automation));
    UStringList* list = dialog->getList();
    ASSERT_EQ(list->getCount(), 3);
    EXPECT_STREQ(list->getString(2), "Depth");
    EXPECT_EQ(dialog->getResult(), -1);
    list->selectRow(2);
    dialog->addChosen();
    EXPECT_EQ(dialog->getResult(), depthTag);
    ASSERT_GE(track().findParameter(depthTag), 0);
    EXPECT_FLOAT_EQ(track().getParameterValue(depthTag), 0.25f);
}

// A row keeps its parameter in its entry: the entry stores it with the project, and a lane
// and header made again for the entry show it, or the table's first parameter once the
// track lost it.
TEST_F(AutoControlsTest, ARowKeepsItsParameterInItsEntry) {
    track().addParameter(muteTag, 0.0f);
    track().addParameter(depthTag, 0.0f);
    header->getMenuValue()->userSetValue(1);
    settle();
    ASSERT_EQ(autoLane()->getTag(), muteTag);
    EXPECT_EQ(trackList->entryAt(0)->getReservedIndex(), muteTag);
    header->appendRows(false);
    settle();
    ASSERT_EQ(trackList->countEntriesOfTrack(automation), 2);
    EXPECT_EQ(trackList->entryAt(1)->getReservedIndex(), depthTag) << "the appended row keeps the next parameter";

    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(root->getNode()));
        ASSERT_TRUE(writer.writeSharedObject(trackList));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> tracks(reader.readSharedObject("MTrackList"));
    FSharedHolder<CmObject> back(reader.readSharedObject("PTrackList"));
    ASSERT_EQ(reader.getError(), 0);
    auto* read = dynamic_cast<PTrackList*>(back.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->countEntries(), 2);
    EXPECT_EQ(read->entryAt(0)->getReservedIndex(), muteTag);
    EXPECT_EQ(read->entryAt(1)->getReservedIndex(), depthTag);

    struct Case {
        std::int32_t kept;
        std::int32_t shown;
    };
    const Case cases[] { { depthTag, depthTag }, { muteTag, muteTag }, { 4242, volumeTag }, { -1, volumeTag } };
    PTrackListEntry* second = trackList->entryAt(1);
    for (const Case& c : cases) {
        // The row's lane goes and comes back, as when the project opens.
        FSharedHolder<PTrackListEntry> row(second);
        second->retain();
        ASSERT_TRUE(trackList->removeEntry(second));
        settle();
        second->setReservedIndex(c.kept);
        ASSERT_TRUE(trackList->insertEntry(1, second));
        settle();
        auto* lane = dynamic_cast<PAutoTrackView*>(this->lane(1));
        ASSERT_NE(lane, nullptr) << c.kept;
        EXPECT_EQ(lane->getTag(), c.shown) << c.kept;
        FSharedHolder<AnsweringControls> again(new AnsweringControls(automation));
        again->setTrackListEntry(second);
        EXPECT_EQ(again->getMenuValue()->getTagValue(), c.shown) << c.kept;
        EXPECT_EQ(second->getReservedIndex(), c.shown) << c.kept;
        again->setTrackListEntry(nullptr);
    }
}

namespace {

std::vector<std::string> autoMenuTexts(PAutoTrackControls* header, UWindow* window) {
    GContextMenu menu("Context", window);
    FMessage message(UContextMenu::contextMenuMessage);
    message.addObjectAttribute(UContextMenu::contextMenuAttribute, &menu, false);
    EXPECT_EQ(header->handleMessage(&message), 1);
    std::vector<std::string> texts;
    for (int index = 0; index < menu.getItemCount(); ++index)
        texts.emplace_back(menu.getMenu()->getItemAt(index)->getText().getChars());
    return texts;
}

int chooseAutoItem(PAutoTrackControls* header, std::int32_t item) {
    FMessage message(UController::menuChosenMessage);
    message.addIntAttribute("Tag", item);
    return header->handleMessage(&message);
}

}  // namespace

// The header's menu: "Select All Events" only while Read is on, "Remove Track" only while
// the transport does not record, "Close" with a second row, "Remove Parameter" with a
// second parameter.
TEST_F(AutoControlsTest, TheMenuFollowsReadRowsParametersAndRecording) {
    struct Case {
        bool read;
        bool recording;
        bool more;
        std::vector<std::string> items;
    };
    const Case cases[] {
        { true, false, false, { "Append Automation Track", "Select All Events", "Remove Track" } },
        { false, false, false, { "Append Automation Track", "Remove Track" } },
        { true, true, false, { "Append Automation Track", "Select All Events" } },
        { false, true, false, { "Append Automation Track" } },
        { true,
          false,
          true,
          { "Close Automation Track", "Append Automation Track", "Select All Events", "Remove Parameter",
            "Remove Track" } },
    };
    TGTransport* transport = TGTransport::get();
    ASSERT_NE(transport, nullptr);
    for (const Case& c : cases) {
        if (c.more && trackList->countEntriesOfTrack(automation) == 1) {
            track().addParameter(muteTag, 0.0f);
            header->appendRows(false);
            settle();
        }
        track().getAutomation().setRead(c.read);
        if (c.recording) transport->punchIn(0.0);
        settle();
        EXPECT_EQ(autoMenuTexts(header, editor), c.items) << "read " << c.read << " recording " << c.recording;
        if (c.recording) transport->punchOut(0.0);
        settle();
    }
}

// "Remove Selected Tracks" is offered only when its command can run now: a command that
// exists but that nothing in reach can carry out offers nothing.
TEST_F(AutoControlsTest, RemoveSelectedTracksIsOfferedOnlyWhenItsCommandCanRun) {
    auto* editorApplication = new GApplication;
    controller->setApplication(editorApplication);
    GCommandManager::getGlobal()->findOrAddCommand("Project", "Remove Track", nullptr);
    const std::vector<std::string> shown = autoMenuTexts(header, editor);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Remove Selected Tracks"), 0);
    controller->setApplication(application);
    editorApplication->release();
}

// An item chosen from a menu that stayed open does nothing once Read went off or
// recording began.
TEST_F(AutoControlsTest, StaleMenuItemsDoNothing) {
    addPoints(volumeTag, { { 10.0, 0.2f }, { 20.0, 0.4f } });
    GSelection* selection = list->getSelection();
    struct Case {
        bool read;
        std::size_t selected;
    };
    for (const Case& c : { Case { false, 0 }, Case { true, 2 } }) {
        selection->removeAll();
        selection->changeDone();
        track().getAutomation().setRead(c.read);
        settle();
        chooseAutoItem(header, PTrackControls::selectAllEventsItem);
        settle();
        std::size_t selected = 0;
        for (MParamEvent* point : autoLane()->tagPoints()) selected += selection->includes(point) ? 1 : 0;
        EXPECT_EQ(selected, c.selected) << "read " << c.read;
    }
    TGTransport::get()->punchIn(0.0);
    settle();
    const int undos = undoCount();
    chooseAutoItem(header, PTrackControls::removeTrackItem);
    settle();
    TGTransport::get()->punchOut(0.0);
    settle();
    EXPECT_EQ(automation->getParent(), root->getNode()) << "a recording project kept the track";
    EXPECT_EQ(undoCount(), undos);
}

// "Add Parameter" adds every chosen parameter in one go, in list order, and the row shows
// the first of them; a cancelled dialog, or OK with nothing chosen, adds nothing and the
// menu goes back to its item.
TEST_F(AutoControlsTest, AddParameterTakesEveryChosenRowAndCancelNone) {
    struct Case {
        std::vector<int> rows;
        bool ok;
        std::vector<std::int32_t> table;
        std::int32_t shown;
    };
    const Case cases[] {
        { { 1, 2 }, false, { volumeTag }, volumeTag },
        { {}, true, { volumeTag }, volumeTag },
        { { 2, 1 }, true, { volumeTag, muteTag, depthTag }, muteTag },
    };
    FSharedHolder<PAutoTrackControls> real(new PAutoTrackControls(automation));
    real->setTrackListEntry(trackList->entryAt(0));
    for (const Case& c : cases) {
        PAutoTagListValue* menu = real->getMenuValue();
        bool asked = false;
        ModalScript script(controller, [&](UWindow* front) {
            auto* dialog = dynamic_cast<PSelectParamDialog*>(front);
            ASSERT_NE(dialog, nullptr);
            asked = true;
            for (int row : c.rows) dialog->getList()->selectRow(row);
            const std::int32_t button = c.ok ? PParamDialog::okTag : PParamDialog::cancelTag;
            for (UView* each = front->getFirstSubview(); each; each = front->getNextSubview(each)) {
                auto* control = dynamic_cast<UControl*>(each);
                UValue* value = control ? control->getValueObject() : nullptr;
                if (value && value->getTag() == button && value->getClient() == front) {
                    value->userSetValue(1);
                    return;
                }
            }
            ADD_FAILURE() << "no button " << button;
        });
        menu->userSetValue(menu->getAddIndex());
        settle();
        EXPECT_TRUE(asked);
        std::vector<std::int32_t> table;
        for (int i = 0; i < track().getParameterCount(); ++i) {
            std::int32_t tag = -1;
            track().getParameterTag(i, tag);
            table.push_back(tag);
        }
        EXPECT_EQ(table, c.table) << "ok " << c.ok << " rows " << c.rows.size();
        EXPECT_EQ(menu->getTagValue(), c.shown) << "ok " << c.ok << " rows " << c.rows.size();
        EXPECT_EQ(autoLane()->getTag(), c.shown) << "ok " << c.ok << " rows " << c.rows.size();
    }
    real->setTrackListEntry(nullptr);
}

// A device's new track shows its first parameter, here Volume, before anything is written.
// Writing another parameter while the transport runs, as a plug-in's editor does, leaves
// that parameter in the row: the lane shows the move, not a flat line of the untouched
// first one. A parameter the user chose stays, written or not.
TEST_F(AutoControlsTest, AWrittenParameterIsShownInPlaceOfTheUntouchedFirstOne) {
    ASSERT_EQ(header->getMenuValue()->getTagValue(), volumeTag);
    ASSERT_FALSE(track().hasParameterData(volumeTag));
    TGTransport* transport = TGTransport::get();
    ASSERT_NE(transport, nullptr);
    if (!MAutomationPlayer::get()) MAutomationPlayer::startUp();
    // The root plays, as a project's does: writing records into its tracks.
    std::unique_ptr<MProject> ownProject;
    if (!MProject::get()) ownProject = std::make_unique<MProject>();
    FSharedHolder<MContext> playing(new MContext(root.get()));
    MProject::get()->setPlayFocus(nullptr, playing.get(), root.get());
    const auto write = [&](std::int32_t tag, const std::vector<LanePoint>& moves) {
        transport->setPlayMode(TGTransport::offlinePlayMode);
        transport->locate(TTime(TTimeDomain::secondsDomain, 0.0));
        transport->start();
        transport->waitForCommands();
        track().getAutomation().setWrite(true);
        for (const LanePoint& move : moves) {
            transport->advanceTo(TTime(TTimeDomain::secondsDomain, move.time));
            device.recordParameter(move.time, tag, move.value, true);
        }
        // Let go, as the mouse's release ends the touch.
        device.recordParameter(moves.back().time, tag, moves.back().value, false);
        transport->stop();
        transport->waitForCommands();
        FMessage idle(MAutomationTrack::idleMessage);
        track().handleMessage(&idle);
        track().getAutomation().setWrite(false);
        transport->setPlayMode(0);
        settle();
    };
    write(depthTag, { { 0.1, 0.5f }, { 0.2, 0.3f }, { 0.3, 0.1f } });
    ASSERT_TRUE(track().hasParameterData(depthTag)) << "the move was written";
    EXPECT_EQ(header->getMenuValue()->getTagValue(), depthTag);
    EXPECT_EQ(autoLane()->getTag(), depthTag);

    // Chosen by the user, Mute stays shown while Depth is written again.
    track().addParameter(muteTag, 0.0f);
    header->getMenuValue()->refreshRange();
    header->getMenuValue()->userSetValue(track().findParameter(muteTag));
    settle();
    ASSERT_EQ(autoLane()->getTag(), muteTag);
    write(depthTag, { { 0.4, 0.7f }, { 0.5, 0.9f } });
    EXPECT_EQ(header->getMenuValue()->getTagValue(), muteTag);
    EXPECT_EQ(autoLane()->getTag(), muteTag);
    MProject::get()->setPlayFocus(nullptr, nullptr, nullptr);
}
