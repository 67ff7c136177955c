#pragma once

// The "Resolve Missing Files" dialog: the missing files of a pool, one row
// each, and the buttons Locate, Folder and Search that find them. It closes
// itself when the last row has been found.

#include "gui/windows/UModalDialog.h"
#include "media/PMissingFilesList.h"

class FNPath;
class PPool;
class UStringList;
struct UTranslationRecord;

class PMissingFilesPanel : public UModalDialog {
    TARVEX_CLASS(PMissingFilesPanel)

    static constexpr std::int32_t closeTag { 1999 };
    static constexpr std::int32_t locateTag { 2000 };
    static constexpr std::int32_t folderTag { 2001 };
    static constexpr std::int32_t searchTag { 2002 };
    static constexpr int frameLeft { 625 };
    static constexpr int frameTop { 225 };
    static constexpr int frameRight { 1125 };
    static constexpr int frameBottom { 525 };
    static constexpr int dialogStyle { 1 };
    static constexpr int minimumHeight { 200 };
    static constexpr int maximumWidth { 5000 };
    static constexpr int maximumHeight { 8000 };
    static constexpr int rowMetric { 3 };
    static constexpr const char* helpTopic { "pool/missing files" };
    static UTranslationRecord titleText;
    static UTranslationRecord missingFilesText;
    static UTranslationRecord closeText;
    static UTranslationRecord searchText;
    static UTranslationRecord folderText;
    static UTranslationRecord locateText;

    PMissingFilesPanel() = default;
    PMissingFilesPanel(const URect& frame, PPool* pool);

    void update(CmObject* sender, FChangeMessage message) override;

    // The path is the pool's own reference: neither retained nor released.
    void addMissingFile(FNPath* path);
    // Locate, Folder or Search on the selected row (the first when none is).
    void resolveSelected(std::int32_t buttonTag);

    const PMissingFilesList& getList() const { return files; }
    UStringList* getRows() const { return rows; }

private:
    void addButtons(int margin, int buttonWidth, int buttonHeight);
    void showRows();

    PMissingFilesList files { nullptr };
    UStringList* rows { nullptr };
};
