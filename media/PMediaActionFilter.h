#pragma once

// Picks the actions that refer to any of a set of media: tree edits that
// affect one of them, and edit commands that change one of them or an event
// that plays one. From a macro of several commands it takes out only the
// parts that refer to the media, and picks the macro once nothing is left,
// so an undo step that also changed other media stays undoable for them.
// The pool's deleting operations use it to find the undo steps they must drop.

#include "graphed/GActionFilter.h"

#include <vector>

class CmObject;
class MCommand;
class MMacroCommand;
class PMediaDescriptor;

class PMediaActionFilter : public GActionFilter {
public:
    // The media are not retained: they outlive the filter.
    explicit PMediaActionFilter(std::vector<PMediaDescriptor*> media) : media(std::move(media)) { }
    PMediaActionFilter(const PMediaActionFilter&) = delete;
    PMediaActionFilter& operator=(const PMediaActionFilter&) = delete;
    // Releases the parts taken out of macros.
    ~PMediaActionFilter() override;

    bool accept(GAction* action) override;
    // The command changes one of the media or an event whose data node is one of them.
    bool commandAffectsMedia(const MCommand* command) const;
    // The parts taken out of macros so far.
    int countTakenParts() const { return static_cast<int>(taken.size()); }

private:
    bool treeCommandAffectsMedia(CmObject* treeCommand) const;
    bool isOneOfTheMedia(const CmObject* object) const;
    bool emptiesMacro(MMacroCommand* macro);

    std::vector<PMediaDescriptor*> media;
    std::vector<MCommand*> taken;  // owned
};
