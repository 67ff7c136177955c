#pragma once

// A finder of files: walks the folders below the criterion's base folder, or
// all fixed drives, and offers every entry.

#include "gui/windows/UFinder.h"

#include <memory>

class FFolderWalker;

class UFileFinder : public UFinder {
    TARVEX_CLASS(UFileFinder)

    static constexpr int nameColumnWidth { 150 };
    static constexpr int pathColumnWidth { 300 };
    static constexpr int sizeColumnWidth { 100 };
    static constexpr int minimumColumnWidth { 10 };
    static UTranslationRecord nameTitle;
    static UTranslationRecord pathTitle;
    static UTranslationRecord sizeTitle;

    explicit UFileFinder(CmObjectFilter* criterion = nullptr);
    // With a new name criterion for the text.
    static UFileFinder* withName(const char* text);
    ~UFileFinder() override;

    void beginSearch(CmObjectFilter* criterion) override;
    void endSearch() override;
    CmObject* nextCandidate() override;
    // Keeps a copy: the walker refills its entry.
    bool addResult(CmObject* object) override;
    UFinderDef* createDef() override;
    UColumnList* createColumnList() override;
    bool getResultText(CmObject* object, CmText& text) override;

private:
    std::unique_ptr<FFolderWalker> walker;
};
