// "Bounce" of the sample viewer: the selected range becomes a new edit version
// of the clip or a new file in the project's audio folder, a new pool clip in
// the folder of the edited one, shown in a sample editor of its own.

#include "audio/PAudioClip.h"
#include "audio/PAudioQuestion.h"
#include "audio/editors/PBounceFunctions.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "engine/MEditContext.h"
#include "media/PPool.h"
#include "media/PPoolProgressTarget.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <string>

namespace {

bool sampleBounceFreeSpace(FPath* where, std::int64_t& bytes) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    return files && files->getFreeSpace(where, bytes);
}

PSampleViewer::FreeSpaceProbe& sampleBounceProbe() {
    static PSampleViewer::FreeSpaceProbe probe { &sampleBounceFreeSpace };
    return probe;
}

}  // namespace

void PSampleViewer::setFreeSpaceProbe(FreeSpaceProbe probe) {
    sampleBounceProbe() = probe ? probe : &sampleBounceFreeSpace;
}

int PSampleViewer::bounceSelection(bool query) {
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (!rangeOfAtLeast(1, start, count)) return -1;
    if (query) return 1;
    PAudioClip* clip = getClip();
    PPool* pool = clip->getPool();
    const int answer = PAudioQuestion::ask(bounceQuestion, "Edit Version", "File", "Cancel");
    if (answer != 1 && answer != 2) return 0;
    if (!pool) return -1;
    PAudioClip* made = answer == 1 ? new PAudioClip(*clip, start, count, nullptr) : bounceToFile(start, count);
    if (!made) return -1;
    if (!pool->addMediaDescriptor(made, pool->getFolderOf(clip))) {
        made->release();
        return -1;
    }
    if (answer == 1) pool->assignVersion(made);
    openBounced(made);
    return 1;
}

// The file is reserved under a unique name before it is written, and goes
// again when the writing fails, so nothing half-written stays behind.
PAudioClip* PSampleViewer::bounceToFile(std::int64_t start, std::int64_t count) {
    PAudioClip* clip = getClip();
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    auto* source = dynamic_cast<FNPath*>(clip->getFile(0));
    if (!files || !source) return nullptr;
    const FSharedHolder<FNPath> folder(clip->getPool() ? clip->getPool()->getAudioDirectory() : nullptr);
    FSharedHolder<FNPath> target(folder ? new FNPath(source->getNameText().getChars(), folder.get(), FNPath::fileKind)
                                        : static_cast<FNPath*>(source->clone()));
    const FFileType type = source->getFileType();
    target->setFileType(&type);
    target->applyTypeExtension(true);
    const std::int64_t frameBytes =
        static_cast<std::int64_t>(std::max(1, clip->getChannelCount())) * ((clip->getBitsPerSample() + 7) / 8);
    std::int64_t free = 0;
    if (sampleBounceProbe()(folder ? folder.get() : source, free) &&
        free < count * frameBytes + PBounceFunctions::spareBytes) {
        PAudioQuestion::alert(PBounceFunctions::noSpaceText);
        return nullptr;
    }
    FFileStream* reserved = files->createUniqueFile(target.get(), FFileStream::writeAccess);
    if (!reserved) return nullptr;
    files->closeFile(reserved);
    // A long range shows its copying, which the user may abort.
    const char* name = clip->getNameText().getChars() ? clip->getNameText().getChars() : "";
    PPoolProgressTarget progress(std::string(copyingTitle) + name, name);
    UProgressTarget* shown = count > progressFrames ? &progress : nullptr;
    auto* bounced = dynamic_cast<PAudioClip*>(clip->bounceRange(target.get(), start, count, shown));
    if (!bounced) files->deleteFile(target.get());
    return bounced;
}

void PSampleViewer::openBounced(PAudioClip* made) {
    if (!sampleEditor) return;
    MEditContext* context = getContext();
    FSharedHolder<MEditContext> own(new MEditContext(context ? context->getRoot() : made->getRoot(), made));
    PSampleEditor* window = PSampleEditor::createSampleEditor(made, own.get());
    if (!window) return;
    UWindow* owner = sampleEditor;
    while (owner->getOwnerWindow()) owner = owner->getOwnerWindow();
    owner->addOwnedWindow(window);
    window->show();
    const int offset = sampleEditor->getFrame().top;
    URect frame = window->getFrame();
    window->setFrame(URect(frame.left + offset, frame.top + offset, frame.right + offset, frame.bottom + offset), true);
}
