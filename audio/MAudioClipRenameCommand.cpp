#include "audio/MAudioClipRenameCommand.h"

#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "collect/FPath.h"
#include "media/PPool.h"

#include <string>

TARVEX_DEFINE_CLASS(MAudioClipRenameCommand, MCommand, 0)

namespace {

// The file's name without its extension: what the pool's rename takes.
std::string clipBaseName(const PAudioClip* clip) {
    const FPath* file = clip->getFile(0);
    CmText base;
    if (!file || !file->getBaseName(base)) return {};
    return base.getChars();
}

}  // namespace

MAudioClipRenameCommand::MAudioClipRenameCommand(PAudioClip* clip, const char* name) : name(name ? name : "") {
    if (clip) clip->retain();
    this->clip.reset(clip);
}

void MAudioClipRenameCommand::getAffectedObjects(NodeList* nodes, EventList*) const {
    if (nodes && clip) nodes->push_back(clip.get());
}

// A name that is not one plain file name ("../x") never reaches the file system.
void MAudioClipRenameCommand::doIt() {
    setFlag(keepForUndoFlag, false);
    PPool* pool = clip ? clip->getPool() : nullptr;
    if (!pool || !PPool::isPlainFileName(name.getChars())) return;
    const std::string former = clipBaseName(clip.get());
    if (!pool->renameMediaFile(clip.get(), name.getChars(), true)) return;
    setFlag(keepForUndoFlag, true);
    name.assign(former.c_str());
}
