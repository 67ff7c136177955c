#pragma once

// The finder's criterion "Find File": file and folder names that contain a
// text (letter case ignored unless asked), below a base folder or on all
// fixed drives. The base folder is remembered under "Finder Base Path".

#include "collect/CmRegularExpression.h"
#include "gui/windows/CmObjectFilter.h"

class FNPath;
class UCheckBox;
class ULabel;
class UStringValue;
class UTextButton;
class UTextEdit;
class UValue;
struct UTranslationRecord;

class CmFileNameFilter : public CmObjectFilter {
    TARVEX_CLASS(CmFileNameFilter)

    static constexpr const char* basePathKey { "Finder Base Path" };
    static constexpr std::int32_t folderButtonTag { 1001 };
    static constexpr int viewWidth { 400 };
    static constexpr int viewHeight { 50 };
    static constexpr int editStyle { 49 };
    static constexpr int editTitleRoom { 50 };
    static UTranslationRecord findFileText;
    static UTranslationRecord nameText;
    static UTranslationRecord caseSensitiveText;
    static UTranslationRecord searchFolderText;
    static UTranslationRecord allText;
    static UTranslationRecord setSearchFolderText;

    explicit CmFileNameFilter(const char* text = nullptr);
    CmFileNameFilter(const CmFileNameFilter&) = delete;
    CmFileNameFilter& operator=(const CmFileNameFilter&) = delete;
    ~CmFileNameFilter() override;

    // An FNPath that is no shortcut, whose name matches the pattern.
    bool matches(CmObject* object) const override;
    const char* getName() const override;
    UView* createView() override;
    // Before a search the pattern is made from the name text: "*text*", or "*".
    void setSearching(UView* view, bool ended) override;
    void update(CmObject* sender, FChangeMessage message) override;

    const CmText& getNameText() const;
    void setNameText(const char* text);
    bool isCaseSensitive() const;
    void setCaseSensitive(bool on);
    // Not retained for the caller; null searches all fixed drives.
    FNPath* getBaseFolder() const { return baseFolder; }
    void setBaseFolder(FNPath* folder);
    const CmRegularExpression& getExpression() const { return expression; }
    // The base folder's text as the editor shows it.
    CmText describeBaseFolder() const;

private:
    void chooseBaseFolder();
    void loadBaseFolder();
    void setControlsEnabled(bool on);

    UStringValue* nameValue { nullptr };  // retained
    UValue* caseValue { nullptr };  // retained
    CmRegularExpression expression;
    UTextEdit* nameEdit { nullptr };  // the views belong to the editing view's tree
    UCheckBox* caseBox { nullptr };
    UTextButton* folderButton { nullptr };
    ULabel* folderLabel { nullptr };
    FNPath* baseFolder { nullptr };  // retained
};
