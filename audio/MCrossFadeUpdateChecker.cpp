#include "audio/MCrossFadeUpdateChecker.h"

#include "audio/MCrossFade.h"
#include "audio/MFadedEvent.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FRwLock.h"
#include "engine/MAccessor.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(MCrossFadeUpdateChecker, CmObject, 0)

MCrossFadeUpdateChecker& MCrossFadeUpdateChecker::get() {
    static MCrossFadeUpdateChecker checker;
    return checker;
}

void MCrossFadeUpdateChecker::requestCheck(MRoot* root) {
    if (root == nullptr) return;
    const bool queued = std::any_of(roots.begin(), roots.end(),
                                    [root](const FSharedHolder<MRoot>& held) { return held.get() == root; });
    if (queued) return;
    root->retain();
    roots.emplace_back(root);
    UController* controller = UController::get();
    if (registered || controller == nullptr) return;
    controller->addIdleTask(this);
    registered = true;
}

int MCrossFadeUpdateChecker::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isId(UController::idleTickMessage)) return 1;
    UController* controller = UController::get();
    if (controller && controller->getMouseButtons() != 0) return 1;
    // A root only the queue still holds belongs to a closed project.
    while (!roots.empty() && roots.front()->getRefCount() == 1) roots.pop_front();
    if (!roots.empty() && roots.front()->canResize()) {
        FSharedHolder<MRoot> root(roots.front().take());
        roots.pop_front();
        root->getTreeLock().lockRead();
        MContext context(root.get());
        walk(root.get(), context);
        root->getTreeLock().unlockRead();
    }
    if (roots.empty() && registered) {
        registered = false;
        if (controller) controller->removeIdleTask(this);
    }
    return 1;
}

bool MCrossFadeUpdateChecker::entersTrack(const MEvent* event) {
    return event->isKindOf(audioTrackEventClass) || event->isKindOf(audioTrackFolderClass);
}

void MCrossFadeUpdateChecker::walk(MEvent* event, MContext& context) {
    MDataNode* node = event->getNode();
    if (node == nullptr) return;
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::unlockedMode));
    if (!accessor) return;
    for (accessor->first(); !accessor->isDone();) {
        MEvent* child = accessor->next();
        if (const auto* faded = dynamic_cast<const MFadedEvent*>(child); faded && faded->getCrossFade())
            faded->getCrossFade()->render(child, &context);
        const bool enter = child->isTrack() ? entersTrack(child) : child->isPart();
        if (!enter) continue;
        MContext childContext(&context, child);
        walk(child, childContext);
    }
}

void MCrossFadeUpdateChecker::clear() {
    roots.clear();
    if (!registered) return;
    registered = false;
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
}
