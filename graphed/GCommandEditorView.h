#pragma once

// The editing area of the key commands dialog: categories, their commands,
// the keys of the chosen command, a field that records the next key typed,
// and the buttons that assign, remove and reset keys, list them all, and
// export or import them. Every change goes to the command table at once.

#include "gui/views/UView.h"

#include <cstdint>

class GCommand;
class GCommandManager;
class UKeyCode;
class UKeyCodeEdit;
class UStringList;
class UStringListWithTranslation;
class UWindow;
struct UTranslationRecord;

class GCommandEditorView : public UView {
    TARVEX_CLASS(GCommandEditorView)

    // Tags of the lists and buttons.
    static constexpr std::int32_t commandsTag { 1000 };
    static constexpr std::int32_t categoriesTag { 1001 };
    static constexpr std::int32_t keysTag { 1002 };
    static constexpr std::int32_t assignTag { 1003 };
    static constexpr std::int32_t removeTag { 1004 };
    static constexpr std::int32_t resetTag { 1005 };
    static constexpr std::int32_t importTag { 1006 };
    static constexpr std::int32_t exportTag { 1007 };
    static constexpr std::int32_t showListTag { 1008 };
    static constexpr int keysListHeight { 120 };
    static constexpr int listDialogWidth { 390 };
    static constexpr int listDialogHeight { 330 };

    static UTranslationRecord categoriesTitle;
    static UTranslationRecord commandsTitle;
    static UTranslationRecord keysTitle;
    static UTranslationRecord keyboardTitle;
    static UTranslationRecord typeKeyText;
    static UTranslationRecord assignText;
    static UTranslationRecord removeText;
    static UTranslationRecord resetText;
    static UTranslationRecord resetAllText;
    static UTranslationRecord showListText;
    static UTranslationRecord importText;
    static UTranslationRecord exportText;
    static UTranslationRecord addToText;
    static UTranslationRecord replaceText;
    static UTranslationRecord removeQuestion;
    static UTranslationRecord resetQuestion;
    static UTranslationRecord resetAllQuestion;
    static UTranslationRecord reassignQuestion;
    static UTranslationRecord replaceQuestion;
    static UTranslationRecord exportTitle;
    static UTranslationRecord importTitle;
    static UTranslationRecord listTitle;

    GCommandEditorView() = default;
    GCommandEditorView(const URect& frame, GCommandManager* table);
    ~GCommandEditorView() override;

    // The lists' selections and the buttons, by tag.
    void update(CmObject* sender, FChangeMessage message) override;

    void fillCategories();
    void fillCommands();
    void showCommandKeys();
    void assignTypedKey();
    // True when the key is free, or its command is gone, or the user lets it
    // go to the selected command (the other command then shows its last key).
    bool confirmReassign(const UKeyCode& key);
    void removeSelectedKey();
    void resetCommand();
    void resetAll(bool ask);
    void exportKeyCommands();
    void importKeyCommands();
    void showList();

    UStringListWithTranslation* getCategoriesList() const { return categories; }
    UStringListWithTranslation* getCommandsList() const { return commands; }
    UStringList* getKeysList() const { return keys; }
    UKeyCodeEdit* getKeyField() const { return keyField; }
    GCommand* getSelectedCommand() const { return command; }

private:
    void build();
    void addButtons(UView* group, int top, int width);
    void categoryChosen(int row);
    void commandChosen(int row);
    void keyRowChosen(int row);
    void askRemove();
    void askReset();
    const char* selectedCategoryName() const;
    const char* selectedCommandName() const;
    // The key as the dialogs show it, letters in upper case.
    static void displayText(const UKeyCode& key, CmText& text);
    void clearKeyField();

    GCommandManager* table { nullptr };
    int categoryRow { 0 };
    int commandRow { -1 };
    GCommand* command { nullptr };
    UStringListWithTranslation* categories { nullptr };
    UStringListWithTranslation* commands { nullptr };
    UStringList* keys { nullptr };
    int keyRow { -1 };
    UKeyCodeEdit* keyField { nullptr };
};
