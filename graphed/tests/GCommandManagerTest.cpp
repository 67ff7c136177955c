#include "graphed/tests/ActionRecorder.h"

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "graphed/GWindowLayoutCommands.h"
#include "gui/application/UTimer.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/gui/WindowFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

const UKeyCode ctrlS('s', 0, UKeyCode::controlModifier);
const UKeyCode ctrlShiftS('s', 0, UKeyCode::controlModifier | UKeyCode::shiftModifier);
const UKeyCode ctrlK('k', 0, UKeyCode::controlModifier);
const UKeyCode ctrlL('l', 0, UKeyCode::controlModifier);

// "category/command=packed code" for each key command, in order.
std::vector<std::string> keysOf(const GCommandManager& table) {
    std::vector<std::string> keys;
    for (int i = 0; i < table.getKeyCommandCount(); ++i) {
        const GKeyCommand* key = table.getKeyCommandAt(i);
        keys.push_back(std::string(key->getCategory().getChars()) + "/" + key->getCommand().getChars() + "=" +
                       std::to_string(key->getPackedCode()));
    }
    return keys;
}

std::string packed(const UKeyCode& key) {
    return std::to_string(GKeyCommand::storedForm(key).getPackedValue());
}

std::vector<char> storedBytes(const GCommandManager& table) {
    FMemoryStream stream;
    FStreamArchive archive(&stream, true);
    table.writeTo(&archive);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getLength());
}

bool readInto(GCommandManager& table, std::vector<char> bytes) {
    FMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    FStreamArchive archive(&stream, false);
    return table.readFrom(&archive);
}

const GCommandManager::Entry fileCommands[] {
    { "File", "Save", 's', 0, UKeyCode::controlModifier },
    { "File", "Save As", 's', 0, UKeyCode::controlModifier | UKeyCode::shiftModifier },
    { "Edit", "Select All", 'S', 0, UKeyCode::controlModifier },
    { "Edit", "Nothing", 0, 0, 0 },
};

TEST(GCommandManagerTest, TheFirstCommandToGetAKeyKeepsIt) {
    GCommandManager table;
    table.addCommands(fileCommands, 4);
    EXPECT_EQ(table.getCategoryCount(), 2);
    ASSERT_NE(table.findKey(ctrlS), nullptr);
    EXPECT_EQ(table.findKey(ctrlS)->getCommand(), "Save");
    EXPECT_EQ(table.findKey(UKeyCode('S', 0, UKeyCode::controlModifier))->getCommand(), "Save")
        << "an upper-case letter is the same key";
    EXPECT_EQ(table.findKey(ctrlShiftS)->getCommand(), "Save As");
    const GCommand* selectAll = table.findCommand("Edit", "Select All");
    ASSERT_NE(selectAll, nullptr);
    EXPECT_EQ(selectAll->getKeyCount(), 1) << "the key stays among its defaults";
    EXPECT_TRUE(table.findKeysOfCommand("Edit", "Select All").empty());
    EXPECT_EQ(table.findCommand("Edit", "Nothing")->getKeyCount(), 0);
    EXPECT_EQ(table.getKeyCommandCount(), 2);
    EXPECT_LT(table.findCommand("File", "Save")->getId(), selectAll->getId());
    EXPECT_TRUE(table.removeKey(ctrlS));
    EXPECT_FALSE(table.removeKey(ctrlS));
    EXPECT_TRUE(table.registerKey("Edit", "Select All", ctrlS));
    EXPECT_EQ(table.findKey(ctrlS)->getCommand(), "Select All");
}

TEST(GCommandManagerTest, AStoredTableReadsBackTheSame) {
    GCommandManager stored;
    stored.addCommands(fileCommands, 4);
    stored.registerKey("File", "Save", ctrlK);
    stored.removeKey(ctrlShiftS);
    const std::vector<char> bytes = storedBytes(stored);

    GCommandManager restored;
    restored.addCommands(fileCommands, 4);
    ASSERT_TRUE(readInto(restored, bytes));
    EXPECT_EQ(keysOf(restored), keysOf(stored));
    EXPECT_TRUE(restored.findKeysOfCommand("File", "Save As").empty())
        << "a command stored without keys loses those its registration gave it";
    EXPECT_EQ(storedBytes(restored), bytes);
}

TEST(GCommandManagerTest, StoredKeysOfLaterCommandsComeBeforeTheirDefaults) {
    GCommandManager stored;
    stored.addCommand("Late", "Open", ctrlL);
    stored.addCommand("Late", "Gone", ctrlS);
    stored.removeKey(ctrlS);
    const std::vector<char> bytes = storedBytes(stored);

    GCommandManager table;
    table.addCommand("Other", "Taken", ctrlK);
    ASSERT_TRUE(readInto(table, bytes));
    EXPECT_EQ(table.getKeyCommandCount(), 1) << "keys of unknown commands wait";
    EXPECT_EQ(table.findPendingKeys("Late", "Open").size(), 1u);
    EXPECT_TRUE(table.findPendingKeys("Late", "Gone").empty()) << "an empty key of an unknown command is dropped";
    table.addCommand("Late", "Open", ctrlK);
    const std::vector<GKeyCommand*> keys = table.findKeysOfCommand("Late", "Open");
    ASSERT_EQ(keys.size(), 1u) << "its default was taken already";
    EXPECT_EQ(keys[0]->getPackedCode(), GKeyCommand::storedForm(ctrlL).getPackedValue());
    table.addCommand("Late", "Gone", ctrlS);
    EXPECT_EQ(table.findKeysOfCommand("Late", "Gone").size(), 1u);

    table.clearKeys();
    EXPECT_EQ(table.getKeyCommandCount(), 0);
    EXPECT_TRUE(table.findPendingKeys("Late", "Open").empty());
}

TEST(GCommandManagerTest, AStoredKeyTakesItsKeyFromWhicheverCommandHadIt) {
    GCommandManager stored;
    stored.addCommand("File", "Save", ctrlK);
    stored.addCommand("File", "Close", ctrlS);
    GCommandManager table;
    table.addCommand("File", "Save", ctrlS);
    table.addCommand("File", "Close", UKeyCode());
    ASSERT_TRUE(readInto(table, storedBytes(stored)));
    EXPECT_EQ(keysOf(table),
              (std::vector<std::string> { "File/Save=" + packed(ctrlK), "File/Close=" + packed(ctrlS) }));

    std::vector<char> none(4, 0);
    ASSERT_TRUE(readInto(table, none));
    EXPECT_EQ(table.getKeyCommandCount(), 2) << "a stored count of 0 changes nothing";
}

TEST(GCommandManagerTest, CategoriesAndCommandsAreFoundAndRemovedWithTheirKeys) {
    GCommandManager table;
    table.addCommands(fileCommands, 4);
    GCommand* titled = table.findOrAddCommand("Tools", "Metronome", "Click");
    EXPECT_EQ(titled->getTitle(), "Click");
    EXPECT_EQ(table.findOrAddCommand("Tools", "Metronome", "Other"), titled);
    EXPECT_EQ(table.findOrAddCommand("Tools", "Tempo", nullptr)->getTitle(), "Tempo");
    EXPECT_EQ(table.findCategory("Tools")->getCommandCount(), 2);
    EXPECT_TRUE(table.removeCommand("File", "Save"));
    EXPECT_EQ(table.findKey(ctrlS), nullptr);
    EXPECT_FALSE(table.removeCommand("File", "Save"));
    EXPECT_TRUE(table.removeCategory("Tools"));
    EXPECT_EQ(table.findCommand("Tools", "Tempo"), nullptr);
    EXPECT_EQ(table.getCategoryAt(table.getCategoryCount()), nullptr);
}

class GCommandWindowTest : public WindowTest { };

TEST_F(GCommandWindowTest, AnUnreadableTableTellsTheUserAndKeepsWhatWasRead) {
    GCommandManager stored;
    stored.addCommand("File", "Save", ctrlK);
    stored.addCommand("File", "Close", ctrlL);
    std::vector<char> bytes = storedBytes(stored);
    bytes.resize(bytes.size() - 2);
    GCommandManager table;
    table.addCommand("File", "Save", UKeyCode());
    table.addCommand("File", "Close", UKeyCode());
    std::string shown;
    ModalScript script(controller, [&shown](UWindow* window) { shown = window->getClassName(); });
    EXPECT_FALSE(readInto(table, bytes));
    EXPECT_EQ(shown, "UAlert");
    EXPECT_EQ(keysOf(table), (std::vector<std::string> { "File/Save=" + packed(ctrlK) }));
}

TEST_F(GCommandWindowTest, KeysAndMenuItemsSubmitTheirCommandsActions) {
    ActionJournal journal;
    GCommandManager table;
    RecordingReceiver receiver("target", &journal, 1);
    table.addCommandTarget(&receiver);
    GCommand* save = table.addCommand("File", "Save", ctrlS);
    EXPECT_TRUE(table.executeKey(UKeyCode('S', 0, UKeyCode::controlModifier)));
    EXPECT_FALSE(table.executeKey(ctrlShiftS));
    EXPECT_EQ(journal, (ActionJournal { "target:submit Save" }));

    auto* bar = new UMenuBar;
    auto* menu = new UMenu("File");
    UMenuItem* item = menu->appendItem("Save", 0, save);
    bar->addMenu(menu);
    controller->setMenuBar(bar);
    bar->release();
    table.registerKey("File", "Save", UKeyCode('w', 0, UKeyCode::altModifier));
    EXPECT_EQ(item->getKey().getCharacter(), 'W') << "the last key of the command, shown in upper case";
    table.removeKey(UKeyCode('w', 0, UKeyCode::altModifier));
    EXPECT_EQ(item->getKey().getCharacter(), 'S');
    EXPECT_EQ(item->getKey().getModifiers(), UKeyCode::controlModifier);

    journal.clear();
    EXPECT_TRUE(item->choose());
    EXPECT_TRUE(item->queryEnabled());
    FSharedHolder<UValue> button(new UValue);
    button->addDependent(save);
    button->setImmediateNotify(true);
    button->setValue(1);
    button->setValue(0);
    button->removeDependent(save);
    EXPECT_EQ(journal, (ActionJournal { "target:submit Save", "target:query Save", "target:submit Save" }));

    journal.clear();
    ModalScript script(controller, [save](UWindow*) { save->execute(); });
    UAlert::show("A modal dialog is open.");
    EXPECT_TRUE(journal.empty()) << "a command does nothing while a modal window is in front";
    controller->setMenuBar(nullptr);
}

TEST_F(GCommandWindowTest, TheKeyOfToggleLockStateLocksTheCurrentWindowLayout) {
    GCommandManager table;
    GWindowLayoutCommands::install(&table);
    EXPECT_EQ(table.findCategory(UWindowManager::commandCategory)->getCommandCount(),
              static_cast<int>(UWindowManager::getCommands().size()));
    UWindowManager* manager = UWindowManager::getInstance();
    openWindow(URect(100, 100, 400, 300));
    manager->newLayout(false);
    manager->newLayout(false);
    const int current = manager->getCurrentIndex();
    ASSERT_FALSE(manager->isLayoutLocked(current));
    EXPECT_TRUE(table.executeKey(UKeyCode(0, UKeyCode::codePad0, UKeyCode::altModifier)));
    EXPECT_TRUE(manager->isLayoutLocked(current));
    EXPECT_TRUE(table.executeKey(UKeyCode(0, UKeyCode::codePad0 + 1, UKeyCode::altModifier)));
    EXPECT_EQ(manager->getCurrentIndex(), 0) << "Alt with the keypad's 1 activates the first layout";
    GCommand* lock = table.findCommand(UWindowManager::commandCategory, UWindowManager::toggleLockCommand);
    EXPECT_TRUE(lock->canExecute());
    UWindowManager::destroyInstance();
}

}  // namespace
