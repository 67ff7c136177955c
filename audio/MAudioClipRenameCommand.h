#pragma once

// The undoable renaming of an audio clip: its pool renames the clip's file
// (keeping the extension) and every descriptor of that file follows.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class PAudioClip;

class MAudioClipRenameCommand : public MCommand {
    TARVEX_CLASS(MAudioClipRenameCommand)

    MAudioClipRenameCommand() = default;
    // The name is one plain file name without extension; the clip is retained.
    MAudioClipRenameCommand(PAudioClip* clip, const char* name);

    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    FSharedHolder<PAudioClip> clip;
    CmText name;  // the name the clip takes at the next swap
};
