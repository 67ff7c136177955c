#pragma once

// The sample editor's view of the project's undo history: actions whose
// command changed one of the editor's clips or its event, never those that
// also moved track events.

#include "graphed/GActionFilter.h"

#include <vector>

class MCommand;
class MEvent;
class PAudioClip;

class PSampleEditorActionFilter : public GActionFilter {
public:
    // The clip is retained; the event (may be null) too.
    PSampleEditorActionFilter(PAudioClip* clip, MEvent* event);
    ~PSampleEditorActionFilter() override;
    PSampleEditorActionFilter(const PSampleEditorActionFilter&) = delete;
    PSampleEditorActionFilter& operator=(const PSampleEditorActionFilter&) = delete;

    bool accept(GAction* action) override;
    // Adds a clip the editor switched to; true when it was not listed yet.
    bool addClip(PAudioClip* clip);
    bool hasClip(const PAudioClip* clip) const;

private:
    // 1 accepted, -1 refused, 0 no match.
    int judge(MCommand* command) const;
    static void collect(GAction* action, std::vector<GAction*>& out);

    std::vector<PAudioClip*> clips;  // retained
    MEvent* event { nullptr };  // retained
};
