#include "graphed/GCommandEditor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandEditorView.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "graphed/GKeyCommandsFile.h"
#include "graphed/UListKeyDialog.h"
#include "gui/application/UTimer.h"
#include "gui/controls/UKeyCodeEdit.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixKeyView.h"
#include "gui/grid/UStringListWithTranslation.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/tests/ScriptedFileDialog.h"
#include "gui/values/UValue.h"
#include "gui/views/USeparatorView.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UWindowPlane.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t editorCtrl = UKeyCode::controlModifier;
constexpr std::uint8_t editorShift = UKeyCode::shiftModifier;

const GCommandManager::Entry editedCommands[] {
    { "File", "Save", 's', 0, editorCtrl },
    { "File", "Close", 'w', 0, editorCtrl },
    { "File", "Close", 0, 43, 0 },
    { "File", "Revert", 0, 0, 0 },
    { "Edit", "Undo", 'z', 0, editorCtrl },
    { "Edit", "Redo", 'z', 0, editorCtrl | editorShift },
    { "Edit", "Select All", 'a', 0, editorCtrl },
};

// Answers each alert that comes to the front with the next button number
// (0 closes it without one) and keeps its text.
class AlertAnswers : public CmObject {
public:
    AlertAnswers(UController* controller, std::deque<int> answers) : controller(controller), answers(answers) {
        timer = controller->createTimer(this, 0, 10);
    }
    AlertAnswers(const AlertAnswers&) = delete;
    AlertAnswers& operator=(const AlertAnswers&) = delete;
    ~AlertAnswers() override { controller->destroyTimer(timer); }

    int handleMessage(FMessage*) override {
        UWindow* front = UDesktop::get()->getModalPlane()->getFrontWindow();
        auto* alert = dynamic_cast<UAlert*>(front);
        if (!alert || alert == last) return 1;
        last = alert;
        texts.emplace_back(alert->getText().getChars());
        const int answer = answers.empty() ? 0 : answers.front();
        if (!answers.empty()) answers.pop_front();
        UControl* button = alert->getButton(answer);
        if (button) {
            button->getValueObject()->userSetValue(button->getValueObject()->getMax());
        } else {
            alert->close();
        }
        return 1;
    }

    std::vector<std::string> texts;

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::deque<int> answers;
    UAlert* last { nullptr };
};

class GCommandEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        table = std::make_unique<GCommandManager>();
        table->addCommands(editedCommands, static_cast<int>(std::size(editedCommands)));
        auto* bar = new UMenuBar;
        auto* menu = new UMenu("File");
        for (const char* name : { "Save", "Close", "Revert" })
            items.push_back(menu->appendItem(name, 0, table->findCommand("File", name)));
        bar->addMenu(menu);
        controller->setMenuBar(bar);
        bar->release();
        window = openWindow(URect(50, 50, 700, 450));
        view = new GCommandEditorView(URect(0, 0, 600, 330), table.get());
        window->addSubview(view);
    }

    void TearDown() override {
        controller->setMenuBar(nullptr);
        WindowTest::TearDown();
    }

    std::vector<std::string> shownKeys() const {
        std::vector<std::string> shown;
        for (int i = 0; i < view->getKeysList()->getCount(); ++i) shown.emplace_back(view->getKeysList()->getString(i));
        return shown;
    }

    std::string keysOf(const char* category, const char* name) const {
        std::string all;
        for (const GKeyCommand* key : table->findKeysOfCommand(category, name)) {
            CmText text;
            key->getKey().toText(text, false);
            all += std::string(all.empty() ? "" : " ") + text.getChars();
        }
        return all;
    }

    std::string menuKey(int item) const {
        CmText text;
        items[static_cast<std::size_t>(item)]->getKey().toText(text, false);
        return text.getChars();
    }

    void choose(int categoryRow, int commandRow) {
        view->getCategoriesList()->setSelection(categoryRow);
        view->getCommandsList()->setSelection(commandRow);
    }

    // Types the key into the field and presses Assign.
    void assign(const char* text) {
        view->getKeyField()->setText(text);
        view->assignTypedKey();
    }

    std::unique_ptr<GCommandManager> table;
    std::vector<UMenuItem*> items;
    TestWindow* window { nullptr };
    GCommandEditorView* view { nullptr };
};

TEST_F(GCommandEditorTest, OpeningListsTheFirstCategorysCommandsAndTheKeysOfTheChosenOne) {
    EXPECT_EQ(view->getCategoriesList()->getCount(), 2);
    EXPECT_STREQ(view->getCategoriesList()->getText(1, false), "Edit");
    ASSERT_EQ(view->getCommandsList()->getCount(), 3);
    EXPECT_STREQ(view->getCommandsList()->getText(1, false), "Close");
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+S" }));
    choose(0, 1);
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+W", "F4" }));
    view->getKeysList()->setSelection(1);
    CmText field;
    view->getKeyField()->getText(field);
    EXPECT_EQ(field, "F4") << "a chosen key row goes into the key field";
    choose(1, 0);
    EXPECT_EQ(view->getCommandsList()->getCount(), 3);
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+Z" }));
}

TEST_F(GCommandEditorTest, AssigningAFreeKeyRegistersItAndShowsItInTheMenu) {
    choose(0, 2);
    assign("Ctrl+Shift+K");
    EXPECT_EQ(keysOf("File", "Revert"), "Ctrl+Shift+K");
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+Shift+K" }));
    EXPECT_EQ(menuKey(2), "Ctrl+Shift+K");
}

TEST_F(GCommandEditorTest, AKeyOfAnotherCommandMovesOnlyWhenTheUserSaysAssign) {
    choose(0, 2);
    {
        AlertAnswers answers(controller, { 2 });
        assign("Ctrl+W");
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "\"Ctrl+W\" is already used as key command by \"File->Close\".\n"
                                    "Do you want to reassign this existing key command?");
    }
    EXPECT_EQ(keysOf("File", "Close"), "Ctrl+W F4") << "Cancel leaves everything unchanged";
    EXPECT_TRUE(shownKeys().empty());
    {
        AlertAnswers answers(controller, { 1 });
        assign("Ctrl+W");
        EXPECT_EQ(answers.texts.size(), 1u);
    }
    EXPECT_EQ(keysOf("File", "Revert"), "Ctrl+W");
    EXPECT_EQ(keysOf("File", "Close"), "F4");
    EXPECT_EQ(menuKey(1), "F4") << "the other command shows its last remaining key";
    EXPECT_EQ(menuKey(2), "Ctrl+W");
}

TEST_F(GCommandEditorTest, AssigningAKeyTheCommandShowsMovesItToTheEndWithoutAsking) {
    choose(0, 1);
    AlertAnswers answers(controller, {});
    assign("Ctrl+W");
    EXPECT_TRUE(answers.texts.empty());
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "F4", "Ctrl+W" }));
    EXPECT_EQ(keysOf("File", "Close"), "F4 Ctrl+W");
    EXPECT_EQ(menuKey(1), "Ctrl+W");
}

TEST_F(GCommandEditorTest, RemovingTheLastRowShowsThePreviousKeyAndResetBringsTheDefaultsBack) {
    choose(0, 1);
    view->getKeysList()->setSelection(1);
    view->removeSelectedKey();
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+W" }));
    EXPECT_EQ(menuKey(1), "Ctrl+W");
    view->getKeysList()->setSelection(0);
    view->removeSelectedKey();
    EXPECT_EQ(menuKey(1), "");
    EXPECT_EQ(keysOf("File", "Close"), "");
    view->resetCommand();
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+W", "F4" }));
    EXPECT_EQ(menuKey(1), "F4");

    choose(0, 0);
    assign("Ctrl+Q");
    table->removeKey(UKeyCode('z', 0, editorCtrl));
    view->resetAll(false);
    EXPECT_EQ(keysOf("File", "Save"), "Ctrl+S");
    EXPECT_EQ(keysOf("Edit", "Undo"), "Ctrl+Z");
    EXPECT_EQ(menuKey(0), "Ctrl+S");
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "Ctrl+S" }));
}

TEST_F(GCommandEditorTest, ImportTellsWhyAFileIsRefusedAndReplacesAfterTheQuestion) {
    testsupport::TemporaryFolder folder;
    ScriptedFileDialog files(folder.getPath());
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> alerts;
    };
    const std::string rule = "#---\r\n";
    const Case cases[] {
        { "plain.key", "Hello\r\nWorld\r\n", { "This is not a key commands file!" } },
        { "future.key",
          rule + "# Key Commands File\r\n# Version: 2.0\r\n",
          { "Can not import this version of key commands file!" } },
    };
    for (const Case& c : cases) {
        testsupport::writeFile(folder.file(c.name), c.bytes);
        files.name = c.name;
        AlertAnswers answers(controller, { 1 });
        view->importKeyCommands();
        EXPECT_EQ(answers.texts, c.alerts) << c.name;
    }
    EXPECT_EQ(keysOf("File", "Save"), "Ctrl+S");

    testsupport::writeFile(folder.file("good.key"),
                           rule + "# Key Commands File\r\n# Version: 1.1\r\n#\r\n\"File\" \"Revert\" \"Ctrl+R\"\r\n");
    files.name = "good.key";
    AlertAnswers answers(controller, { 1 });
    view->importKeyCommands();
    EXPECT_EQ(answers.texts, (std::vector<std::string> { "Do you want to replace the current key commands?" }));
    EXPECT_EQ(table->getKeyCommandCount(), 1) << "Replace";
    EXPECT_EQ(keysOf("File", "Revert"), "Ctrl+R");
    EXPECT_EQ(menuKey(2), "Ctrl+R");
}

TEST_F(GCommandEditorTest, ExportWritesTheTableToTheChosenFile) {
    testsupport::TemporaryFolder folder;
    ScriptedFileDialog files(folder.getPath());
    files.name = "mine.key";
    view->exportKeyCommands();
    const std::string written = testsupport::contentsOf(folder.file("mine.key"));
    EXPECT_NE(written.find("\"Edit\"           \"Redo\"                  \"Ctrl+Shift+Z\"\r\n"), std::string::npos)
        << written;
    EXPECT_EQ(files.captions, (std::vector<std::string> { "Export Key Commands" }));
}

TEST_F(GCommandEditorTest, TheListJumpsToTheRowOfAPressedKey) {
    std::vector<UListKeyDialog::Row> rows {
        { "Ctrl+S", "File", "Save", UKeyCode('s', 0, editorCtrl).getPackedValue() },
        { "Ctrl+Z", "Edit", "Undo", UKeyCode('z', 0, editorCtrl).getPackedValue() },
    };
    auto* dialog = new UListKeyDialog(URect(0, 0, 390, 330), 0, "List of key commands", rows);
    UMatrixKeyView* grid = dialog->getGrid();
    EXPECT_EQ(grid->getRowCount(), 2);
    EXPECT_TRUE(grid->jumpToKey(UKeyCode('Z', 0, editorCtrl)));
    EXPECT_TRUE(grid->isRowSelected(1));
    EXPECT_FALSE(grid->isRowSelected(0));
    EXPECT_FALSE(grid->jumpToKey(UKeyCode('q', 0, editorCtrl)));
    EXPECT_EQ(grid->getColumnList()->getColumnAt(2)->getWidth(), 150);
    grid->getColumnList()->setWidth(grid->getColumnList()->getColumnAt(0)->getId(), 180);
    dialog->destroy();
    dialog->release();

    dialog = new UListKeyDialog(URect(0, 0, 390, 330), 0, "List of key commands", rows);
    EXPECT_EQ(dialog->getGrid()->getColumnList()->getColumnAt(0)->getWidth(), 180) << "the layout is kept";
    dialog->release();
}

TEST_F(GCommandEditorTest, TheBarBetweenTheListsSharesTheirRoom) {
    USeparatorView* bar = nullptr;
    for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each))
        if (auto* found = dynamic_cast<USeparatorView*>(each)) bar = found;
    ASSERT_NE(bar, nullptr);
    const int categoriesWidth = view->getCategoriesList()->getFrame().getWidth();
    const int commandsLeft = view->getCommandsList()->getFrame().left;
    bar->moveSeparator(30, false);
    EXPECT_EQ(view->getCategoriesList()->getFrame().getWidth(), categoriesWidth + 30);
    EXPECT_EQ(view->getCommandsList()->getFrame().left, commandsLeft + 30);
}

TEST_F(GCommandEditorTest, TheDialogRunsOverTheTableAndResetAllAsksFirst) {
    table->registerKey("File", "Revert", UKeyCode('r', 0, editorCtrl));
    ModalScript script(controller, [](UWindow* front) {
        auto* editor = dynamic_cast<GCommandEditor*>(front);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getTitle(), "Key Commands");
        EXPECT_GE(editor->getWidth(), GCommandEditor::minimumWidth);
        EXPECT_GE(editor->getHeight(), GCommandEditor::minimumHeight);
    });
    table->openWindow(false);
    EXPECT_EQ(keysOf("File", "Revert"), "Ctrl+R") << "closing keeps what was edited";

    for (const int answer : { 2, 1 }) {
        AlertAnswers answers(controller, { answer });
        view->resetAll(true);
        EXPECT_EQ(answers.texts, (std::vector<std::string> { "Do you want to reset all key commands?" }));
        EXPECT_EQ(keysOf("File", "Revert"), answer == 1 ? "" : "Ctrl+R") << answer;
    }
    EXPECT_EQ(menuKey(2), "");
}

}  // namespace
