#include "graphed/GCommandEditorView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "graphed/GKeyCommandsFile.h"
#include "graphed/UListKeyDialog.h"
#include "gui/controls/UKeyCodeEdit.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UStringListWithTranslation.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/views/USeparatorView.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "gui/windows/UModalDialog.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(GCommandEditorView, UView, 0)

UTranslationRecord GCommandEditorView::categoriesTitle { "Categories" };
UTranslationRecord GCommandEditorView::commandsTitle { "Commands" };
UTranslationRecord GCommandEditorView::keysTitle { "Keys" };
UTranslationRecord GCommandEditorView::keyboardTitle { "Keyboard" };
UTranslationRecord GCommandEditorView::typeKeyText { "Type new Key Command" };
UTranslationRecord GCommandEditorView::assignText { "Assign" };
UTranslationRecord GCommandEditorView::removeText { "Remove" };
UTranslationRecord GCommandEditorView::resetText { "Reset" };
UTranslationRecord GCommandEditorView::resetAllText { "Reset All" };
UTranslationRecord GCommandEditorView::showListText { "Show List" };
UTranslationRecord GCommandEditorView::importText { "Import" };
UTranslationRecord GCommandEditorView::exportText { "Export" };
UTranslationRecord GCommandEditorView::addToText { "Add to" };
UTranslationRecord GCommandEditorView::replaceText { "Replace" };
UTranslationRecord GCommandEditorView::removeQuestion { "Do you want to remove this key command\n\"%s\" ?" };
UTranslationRecord GCommandEditorView::resetQuestion { "Do you want to reset this key command\n\"%s->%s\" ?" };
UTranslationRecord GCommandEditorView::resetAllQuestion { "Do you want to reset all key commands?" };
UTranslationRecord GCommandEditorView::reassignQuestion {
    "\"%s\" is already used as key command by \"%s->%s\".\nDo you want to reassign this existing key command?"
};
UTranslationRecord GCommandEditorView::replaceQuestion { "Do you want to replace the current key commands?" };
UTranslationRecord GCommandEditorView::exportTitle { "Export Key Commands" };
UTranslationRecord GCommandEditorView::importTitle { "Import Key Commands" };
UTranslationRecord GCommandEditorView::listTitle { "List of key commands" };

namespace {

// Set while a category's commands are listed anew: the commands list's
// selection changes then are the refill's, not the user's.
bool commandsRefilling { false };

constexpr const char* commandEditorCancelKey { "Cancel" };

// A translated question with its texts in the places of %s.
std::string commandEditorQuestion(UTranslationRecord* format, const char* first, const char* second = "",
                                  const char* third = "") {
    const char* pattern = getTranslatedString(format);
    const int length = std::snprintf(nullptr, 0, pattern, first, second, third);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, first, second, third);
    text.resize(text.size() - 1);
    return text;
}

const char* commandEditorCancelText() {
    static UTranslationRecord cancel { commandEditorCancelKey };
    return getTranslatedString(&cancel);
}

const char* translatedName(const char* name, CmText& holder) {
    UTranslationRecord record { name };
    holder.assignTranslation(&record);
    return holder.getChars();
}

}  // namespace

GCommandEditorView::GCommandEditorView(const URect& frame, GCommandManager* table)
    : UView(frame, nullptr), table(table) {
    build();
    fillCategories();
    categories->selectRow(0);
}

GCommandEditorView::~GCommandEditorView() {
    if (categories) categories->setClient(nullptr, 0);
    if (commands) commands->setClient(nullptr, 0);
    if (keys) keys->setClient(nullptr, 0);
}

// Two lists side by side over the left two thirds, the keyboard group in the last.
void GCommandEditorView::build() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 8;
    const int row = scheme ? scheme->getMetric(UModalDialog::buttonHeightMetric) : 22;
    const int third = (getWidth() - 2 * m) / 3;
    const int height = getHeight();
    categories = new UStringListWithTranslation(URect(0, 0, third, height), 0, getTranslatedString(&categoriesTitle));
    categories->setClient(this, categoriesTag);
    addSubview(categories);
    commands = new UStringListWithTranslation(URect(third + m, 0, 2 * third + m, height), 0,
                                              getTranslatedString(&commandsTitle));
    commands->setClient(this, commandsTag);
    addSubview(commands);
    addSubview(new USeparatorView(categories, commands, 0));

    const int groupLeft = 2 * (third + m);
    auto* group =
        new UFrame(URect(groupLeft, 0, getWidth(), height), UFrame::groupStyle, getTranslatedString(&keyboardTitle));
    addSubview(group);
    const int inner = group->getWidth() - 2 * m;
    int top = m + row / 2;
    keys = new UStringList(URect(m, top, m + inner, top + keysListHeight), 0, getTranslatedString(&keysTitle));
    keys->setClient(this, keysTag);
    group->addSubview(keys);
    top = keys->getFrame().bottom + m / 2;
    group->addSubview(
        new ULabel(URect(m, top, m + inner, top + row), getTranslatedString(&typeKeyText), ULabel::alignLeft, 0));
    top += row;
    keyField = new UKeyCodeEdit(URect(m, top, m + inner, top + row), UTextDisplay::framed, "", nullptr);
    group->addSubview(keyField);
    addButtons(group, top + row + m, inner);
}

// Right column Assign, Remove, Reset; left column Show List, Import, Export;
// all as wide as the widest title needs, at least the standard width.
void GCommandEditorView::addButtons(UView* group, int top, int width) {
    struct Button {
        UTranslationRecord* title;
        std::int32_t tag;
        int column;
        int row;
    };
    const Button buttons[] {
        { &assignText, assignTag, 1, 0 },     { &removeText, removeTag, 1, 1 }, { &resetText, resetTag, 1, 2 },
        { &showListText, showListTag, 0, 0 }, { &importText, importTag, 0, 1 }, { &exportText, exportTag, 0, 2 },
    };
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(UModalDialog::marginMetric) : 8;
    const int height = scheme ? scheme->getMetric(UModalDialog::buttonHeightMetric) : 22;
    int buttonWidth = scheme ? scheme->getMetric(UModalDialog::buttonWidthMetric) : 80;
    for (const Button& button : buttons) {
        if (scheme)
            buttonWidth = std::max(buttonWidth, measureTextWidth(scheme->getFont(UAlert::buttonFontIndex),
                                                                 getTranslatedString(button.title)) +
                                                    UTextButton::titlePadding);
    }
    buttonWidth = std::min(buttonWidth, (width - m) / 2);
    const int pitch = height + m / 2;
    for (const Button& button : buttons) {
        const int left = button.column == 1 ? m + width - buttonWidth : m;
        const int y = top + button.row * pitch;
        auto* control = new UTextButton(URect(left, y, left + buttonWidth, y + height), 0, nullptr,
                                        getTranslatedString(button.title));
        control->setClient(this, button.tag);
        group->addSubview(control);
    }
}

void GCommandEditorView::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue") || !table) {
        UView::update(sender, message);
        return;
    }
    const auto* value = static_cast<const UValue*>(sender);
    const int number = value->getValue();
    switch (value->getTag()) {
    case categoriesTag: return categoryChosen(number);
    case commandsTag: return commandChosen(number);
    case keysTag: return keyRowChosen(number);
    case assignTag:
        if (command) assignTypedKey();
        return;
    case removeTag: return askRemove();
    case resetTag: return askReset();
    case importTag: return importKeyCommands();
    case exportTag: return exportKeyCommands();
    case showListTag: return showList();
    default: UView::update(sender, message);
    }
}

void GCommandEditorView::categoryChosen(int row) {
    commandsRefilling = true;
    if (row >= 0) categoryRow = row;
    fillCommands();
    commandRow = 0;
    if (commands->getCount() > 0) commands->selectRow(0);
    showCommandKeys();
    commandsRefilling = false;
}

void GCommandEditorView::commandChosen(int row) {
    if (commandsRefilling) return;
    commandRow = row;
    showCommandKeys();
}

void GCommandEditorView::keyRowChosen(int row) {
    keyRow = row;
    if (row >= 0) keyField->setText(keys->getString(row));
}

void GCommandEditorView::askRemove() {
    if (keyRow < 0 || !command || !keys->getString(keyRow)) return;
    const std::string question = commandEditorQuestion(&removeQuestion, keys->getString(keyRow));
    if (UAlert::show(question.c_str(), getTranslatedString(&removeText), commandEditorCancelText()) == 1)
        removeSelectedKey();
}

void GCommandEditorView::askReset() {
    if (!command) return;
    const char* category = categories->getText(categoryRow, true);
    const std::string question =
        commandEditorQuestion(&resetQuestion, category ? category : "", command->getTitle().getChars());
    if (UAlert::show(question.c_str(), getTranslatedString(&resetText), commandEditorCancelText()) == 1) resetCommand();
}

const char* GCommandEditorView::selectedCategoryName() const {
    return categories ? categories->getText(categoryRow, false) : nullptr;
}

const char* GCommandEditorView::selectedCommandName() const {
    return commands ? commands->getText(commandRow, false) : nullptr;
}

void GCommandEditorView::displayText(const UKeyCode& key, CmText& text) {
    GKeyCommand::shownForm(key).toText(text, true);
}

void GCommandEditorView::clearKeyField() {
    keyField->setText("");
}

// ---- Filling -------------------------------------------------------------------------------

void GCommandEditorView::fillCategories() {
    categories->removeAll();
    for (int i = 0; table && i < table->getCategoryCount(); ++i) {
        const char* name = table->getCategoryAt(i)->getName().getChars();
        categories->addString(name, true, name);
    }
}

void GCommandEditorView::fillCommands() {
    if (categoryRow < 0) return;
    commands->removeAll();
    const char* name = selectedCategoryName();
    const GCommandCategory* category = name ? table->findCategory(name) : nullptr;
    for (int i = 0; category && i < category->getCommandCount(); ++i) {
        const GCommand* each = category->getCommandAt(i);
        commands->addString(each->getTitle().getChars(), false, each->getName().getChars());
    }
}

void GCommandEditorView::showCommandKeys() {
    const char* categoryName = selectedCategoryName();
    const char* commandName = selectedCommandName();
    if (!categoryName || !commandName) return;
    command = table->findCommand(categoryName, commandName);
    keys->removeAll();
    clearKeyField();
    keyRow = -1;
    for (const GKeyCommand* keyCommand : table->findKeysOfCommand(categoryName, commandName)) {
        CmText text;
        displayText(keyCommand->getKey(), text);
        keys->addString(text.getChars());
    }
}

// ---- Editing -------------------------------------------------------------------------------

bool GCommandEditorView::confirmReassign(const UKeyCode& key) {
    const GKeyCommand* owner = table->findKey(key);
    if (!owner) return true;
    const FSharedHolder<GKeyCommand> held(static_cast<GKeyCommand*>(owner->clone()));
    GCommand* other = table->findCommand(held->getCategory().getChars(), held->getCommand().getChars());
    if (!other) return true;
    CmText keyText;
    CmText categoryText;
    CmText commandText;
    displayText(key, keyText);
    const std::string question = commandEditorQuestion(&reassignQuestion, keyText.getChars(),
                                                       translatedName(held->getCategory().getChars(), categoryText),
                                                       translatedName(held->getCommand().getChars(), commandText));
    if (UAlert::show(question.c_str(), getTranslatedString(&assignText), commandEditorCancelText()) != 1) return false;
    table->removeKey(key);
    const std::vector<GKeyCommand*> left =
        table->findKeysOfCommand(held->getCategory().getChars(), held->getCommand().getChars());
    table->updateMenuShortcuts(other, left.empty() ? UKeyCode() : left.back()->getKey());
    return true;
}

void GCommandEditorView::assignTypedKey() {
    CmText text;
    keyField->getText(text);
    if (text.isEmpty() || !command) return;
    UKeyCode key;
    key.fromText(text.getChars(), true);
    bool shown = false;
    for (int row = 0; row < keys->getCount(); ++row) {
        if (text == keys->getString(row)) {
            table->removeKey(key);
            keys->removeAt(row);
            shown = true;
            break;
        }
    }
    if (!shown && !confirmReassign(key)) return;
    keys->addString(text.getChars());
    table->registerKey(selectedCategoryName(), selectedCommandName(), key);
    table->updateMenuShortcuts(command, key);
}

void GCommandEditorView::removeSelectedKey() {
    const char* text = keys->getString(keyRow);
    if (!text || !command) return;
    UKeyCode key;
    key.fromText(text, true);
    // Taking the row away deselects it, which the key row follows.
    const int row = keyRow;
    if (table->removeKey(key)) {
        const bool last = row == keys->getCount() - 1;
        keys->removeAt(row);
        if (last) {
            UKeyCode previous;
            if (row > 0) previous.fromText(keys->getString(row - 1), true);
            table->updateMenuShortcuts(command, previous);
        }
    }
    clearKeyField();
    keyRow = 0;
}

void GCommandEditorView::resetCommand() {
    if (!command) return;
    for (int row = 0; row < keys->getCount(); ++row) {
        UKeyCode key;
        key.fromText(keys->getString(row), true);
        table->removeKey(key);
    }
    keys->removeAll();
    clearKeyField();
    keyRow = -1;
    UKeyCode shortcut;
    for (int i = 0; i < command->getKeyCount(); ++i) {
        const UKeyCode key = command->getKeyAt(i);
        if (!confirmReassign(key)) continue;
        CmText text;
        displayText(key, text);
        keys->addString(text.getChars());
        table->registerKey(command->getCategory().getChars(), command->getName().getChars(), key);
        shortcut = key;
    }
    table->updateMenuShortcuts(command, shortcut);
}

void GCommandEditorView::resetAll(bool ask) {
    if (ask && UAlert::show(getTranslatedString(&resetAllQuestion), getTranslatedString(&resetAllText),
                            commandEditorCancelText()) != 1)
        return;
    table->clearKeys();
    for (int c = 0; c < table->getCategoryCount(); ++c) {
        const GCommandCategory* category = table->getCategoryAt(c);
        for (int i = 0; i < category->getCommandCount(); ++i) {
            GCommand* each = category->getCommandAt(i);
            UKeyCode shortcut;
            for (int k = 0; k < each->getKeyCount(); ++k) {
                const UKeyCode key = each->getKeyAt(k);
                table->registerKey(each->getCategory().getChars(), each->getName().getChars(), key);
                if (!GKeyCommand::isEmptyKey(key)) shortcut = key;
            }
            table->updateMenuShortcuts(each, shortcut);
        }
    }
    keys->removeAll();
    clearKeyField();
    showCommandKeys();
}

// ---- Exchange ------------------------------------------------------------------------------

void GCommandEditorView::exportKeyCommands() {
    UFileSelector selector(UFileSelectorFilter::save, getTranslatedString(&exportTitle), &GKeyCommandsFile::fileType(),
                           nullptr);
    if (selector.run() < 1 || !selector.getPath(0)) return;
    FFileSystem* files = FFileSystem::getCurrent();
    FFileStream* stream = files ? files->createFile(selector.getPath(0), FFileStream::writeAccess) : nullptr;
    if (!stream) return;
    GKeyCommandsFile::write(*table, *stream);
    files->closeFile(stream);
}

void GCommandEditorView::importKeyCommands() {
    UFileSelector selector(UFileSelectorFilter::openOne, getTranslatedString(&importTitle),
                           &GKeyCommandsFile::fileType(), nullptr);
    if (selector.run() < 1 || !selector.getPath(0)) return;
    FFileSystem* files = FFileSystem::getCurrent();
    FFileStream* stream = files ? files->openFile(selector.getPath(0), FFileStream::readAccess) : nullptr;
    if (!stream) return;
    GKeyCommandsFile file(*stream);
    const GKeyCommandsFile::Header header = file.readHeader();
    if (header != GKeyCommandsFile::Header::valid) {
        files->closeFile(stream);
        UAlert::show(getTranslatedString(header == GKeyCommandsFile::Header::notKeyCommands
                                             ? &GKeyCommandsFile::notKeyCommandsText
                                             : &GKeyCommandsFile::unsupportedVersionText));
        return;
    }
    const int answer = UAlert::show(getTranslatedString(&replaceQuestion), getTranslatedString(&replaceText),
                                    getTranslatedString(&addToText), commandEditorCancelText());
    if (answer == 1 || answer == 2) file.apply(*table, answer == 1);
    files->closeFile(stream);
    if (answer == 1 || answer == 2) showCommandKeys();
}

void GCommandEditorView::showList() {
    std::vector<UListKeyDialog::Row> rows;
    for (int c = 0; c < table->getCategoryCount(); ++c) {
        const GCommandCategory* category = table->getCategoryAt(c);
        CmText categoryText;
        translatedName(category->getName().getChars(), categoryText);
        for (int i = 0; i < category->getCommandCount(); ++i) {
            const GCommand* each = category->getCommandAt(i);
            for (const GKeyCommand* keyCommand :
                 table->findKeysOfCommand(category->getName().getChars(), each->getName().getChars())) {
                if (GKeyCommand::isEmptyKey(keyCommand->getKey())) continue;
                CmText keyText;
                displayText(keyCommand->getKey(), keyText);
                rows.push_back({ keyText.getChars(), categoryText.getChars(), each->getTitle().getChars(),
                                 keyCommand->getPackedCode() });
            }
        }
    }
    auto* dialog =
        new UListKeyDialog(URect(0, 0, listDialogWidth, listDialogHeight), 0, getTranslatedString(&listTitle), rows);
    dialog->run();
    dialog->release();
}
