#pragma once

// Picks the actions that refer to any of a set of media: tree edits that
// affect one of them, and edit commands that change one of them or an event
// that plays one. The pool's deleting operations use it to find the undo
// steps they must drop.

#include "graphed/GActionFilter.h"

#include <vector>

class CmObject;
class MCommand;
class PMediaDescriptor;

class PMediaActionFilter : public GActionFilter {
public:
    // The media are not retained: they outlive the filter.
    explicit PMediaActionFilter(std::vector<PMediaDescriptor*> media) : media(std::move(media)) { }

    bool accept(GAction* action) override;
    // The command changes one of the media or an event whose data node is one of them.
    bool commandAffectsMedia(const MCommand* command) const;

private:
    bool treeCommandAffectsMedia(CmObject* treeCommand) const;
    bool isOneOfTheMedia(const CmObject* object) const;

    std::vector<PMediaDescriptor*> media;
};
