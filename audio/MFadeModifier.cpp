#include "audio/MFadeModifier.h"
#include "audio/PAudioClip.h"
#include "engine/MRoot.h"

#include "audio/MFadeFiles.h"
#include "audio/MFadeRenderJob.h"
#include "audiofile/AudioFile.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <chrono>

TARVEX_DEFINE_CLASS_NO_FACTORY(MFadeModifier, CmObject, 0)

MFadeModifier::~MFadeModifier() {
    clear();
}

MFadeModifier& MFadeModifier::get() {
    static MFadeModifier modifier;
    return modifier;
}

std::uint32_t MFadeModifier::now() {
    if (UController* controller = UController::get()) return controller->getTickCount();
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void MFadeModifier::append(Item item) {
    bool registerNow = false;
    {
        FLockHolder held(lock);
        registerNow = !registered;
        items.push_back(std::move(item));
    }
    UController* controller = UController::get();
    if (!registerNow || controller == nullptr) return;
    controller->addIdleTask(this);
    FLockHolder held(lock);
    registered = true;
}

void MFadeModifier::enqueue(MFadeRenderJob* job) {
    job->retain();
    append(Item { FSharedHolder<MFadeRenderJob>(job), {} });
}

void MFadeModifier::queueFileForDeletion(AudioFile* file) {
    FNPath* path = file ? file->getPath() : nullptr;
    if (!MFadeFiles::mayDelete(path, nullptr)) return;
    append(Item { {}, FSharedHolder<FNPath>(static_cast<FNPath*>(path->clone())) });
}

bool MFadeModifier::isEmpty() {
    FLockHolder held(lock);
    return items.empty();
}

int MFadeModifier::getCount() {
    FLockHolder held(lock);
    return static_cast<int>(items.size());
}

void MFadeModifier::clear() {
    std::deque<Item> dropped;
    {
        FLockHolder held(lock);
        dropped.swap(items);
        if (registered)
            if (UController* controller = UController::get()) controller->removeIdleTask(this);
        registered = false;
    }
}

int MFadeModifier::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(UController::idleTickMessage)) return 1;
    Item item;
    {
        FLockHolder held(lock);
        if (items.empty()) {
            registered = false;
            if (UController* controller = UController::get()) controller->removeIdleTask(this);
            return 1;
        }
        item = std::move(items.front());
        items.pop_front();
    }
    if (item.job)
        handleJob(item);
    else
        handlePath(item);
    return 1;
}

// The takeover re-enters the queue (the replaced file is queued for deletion);
// the queue lock is not held meanwhile.
void MFadeModifier::handleJob(Item& item) {
    if (!item.job->hasState(MFadeRenderJob::released)) {
        append(std::move(item));
        return;
    }
    if (!item.job->hasState(MFadeRenderJob::finished)) return;
    item.job->takeOver();
    lastTakeover = now();
    if (lastTakeover == 0) lastTakeover = 1;
}

bool MFadeModifier::mayDeleteNow() const {
    if (MFadeRenderJob::getLiveCount() > 0) return false;
    return lastTakeover == 0 || now() - lastTakeover >= deletionDelayMs;
}

void MFadeModifier::handlePath(Item& item) {
    if (!mayDeleteNow()) {
        append(std::move(item));
        return;
    }
    lastTakeover = 0;
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (files == nullptr) return;
    if (files->deleteFile(item.path.get()) || !files->exists(item.path.get())) {
        MFadeFiles::forget(item.path.get());
        return;
    }
    append(std::move(item));
}
