#pragma once

// The "Find media" finder: its candidates are the media of one pool, its one
// criterion the audio clip filter. Its search runs on the GUI thread and lets
// messages through between results, so it keeps its window for the search
// and stops when the window closes.

#include "gui/windows/UFinder.h"

#include <memory>

class GTreeIterator;
class PPool;
class UWindow;

class PMediaFinder : public UFinder {
    TARVEX_CLASS(PMediaFinder)

    static constexpr const char* windowTitle { "Find media" };
    static constexpr int windowFlags { 44 };
    static constexpr int nameWidth { 150 };
    static constexpr int infoWidth { 150 };
    static constexpr int pathWidth { 300 };
    static constexpr const char* regionSeparator { " / " };

    PMediaFinder() = default;
    explicit PMediaFinder(PPool* pool);
    ~PMediaFinder() override;

    void beginSearch(CmObjectFilter* criterion) override;
    CmObject* nextCandidate() override;
    void endSearch() override;
    UColumnList* createColumnList() override;
    UFinderDef* createDef() override;
    bool getResultText(CmObject* object, CmText& text) override;

    // The pool's "Find" command: selects an open finder window, else opens one.
    static UWindow* openFor(PPool* pool, UWindow* owner);
    PPool* getPool() const { return pool; }

private:
    std::unique_ptr<GTreeIterator> iterator;
    PPool* pool { nullptr };  // not owned
    UWindow* searchWindow { nullptr };  // retained during a search
};
