#include "engine/MProject.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MEvent.h"
#include "engine/MProjectPool.h"
#include "engine/MRoot.h"
#include "transport/TGTransport.h"

#include <algorithm>

TARVEX_DEFINE_CLASS_NO_FACTORY(MProject, MListNode, 0)

MProject* MProject::current { nullptr };

MProject::MProject() {
    if (!current) current = this;
}

MProject::~MProject() {
    if (focusContext) focusContext->release();
    if (focusEvent) focusEvent->release();
    if (current == this) current = nullptr;
}

bool MProject::setActiveRoot(MRoot* root) {
    if (!root) return false;
    if (root == activeRoot) return true;
    // The transport's timer thread never sees a half-activated project.
    TGTransport* transport = TGTransport::get();
    if (transport) transport->lock();
    if (activeRoot) activeRoot->deactivate();
    std::erase(roots, root);
    roots.insert(roots.begin(), root);
    activeRoot = root;
    PStudio* studio = PStudio::get();
    if (studio) studio->update(this, 1);
    root->activate();
    if (studio) studio->clearModified();
    if (transport) transport->unlock();
    return true;
}

void MProject::addRoot(MRoot* root) {
    if (root) roots.insert(roots.begin(), root);
}

void MProject::removeRoot(MRoot* root) {
    std::erase(roots, root);
    if (root != activeRoot || !root) return;
    PStudio* studio = PStudio::get();
    if (studio) studio->suspendDevices(false);
    root->deactivate();
    if (studio) studio->resumeDevices(false);
    activeRoot = nullptr;
}

MRoot* MProject::getRootAt(int index) const {
    return index >= 0 && index < getRootCount() ? roots[static_cast<std::size_t>(index)] : nullptr;
}

MProjectPool* MProject::getLibraryAt(int index) const {
    return index >= 0 && index < getLibraryCount() ? libraries[static_cast<std::size_t>(index)] : nullptr;
}

void MProject::addLibrary(MProjectPool* pool) {
    if (pool) libraries.push_back(pool);
}

void MProject::removeLibrary(MProjectPool* pool) {
    std::erase(libraries, pool);
}

void MProject::collectPools(std::vector<MProjectPool*>& target) const {
    target.insert(target.end(), libraries.begin(), libraries.end());
    for (const MRoot* root : roots)
        if (root->getPool()) target.push_back(root->getPool());
}

bool MProject::isFileUsed(const FNPath& file) const {
    std::vector<MProjectPool*> pools;
    collectPools(pools);
    return std::any_of(pools.begin(), pools.end(),
                       [&file](const MProjectPool* pool) { return pool->isFileUsed(file); });
}

MProjectPool* MProject::findPoolById(std::int32_t id) const {
    std::vector<MProjectPool*> pools;
    collectPools(pools);
    for (MProjectPool* pool : pools)
        if (pool->getPoolId() == id) return pool;
    return nullptr;
}

bool MProject::setPlayFocus(CmObject* holder, MContext* context, MEvent* event) {
    TGTransport* transport = TGTransport::get();
    const bool playing = transport && transport->getRequestedState() == TGTransport::running;
    if (transport) {
        transport->stop();
        transport->waitForCommands();
    }
    if (focusHolder && focusHolder != holder) sendFocusMessage(focusHolder, loosePlayFocusMessage);
    if (context) context->retain();
    if (event) event->retain();
    if (focusContext) focusContext->release();
    if (focusEvent) focusEvent->release();
    focusContext = context;
    focusEvent = event;
    focusHolder = holder;
    if (holder) sendFocusMessage(holder, takePlayFocusMessage);
    // Every listener, the players among them, prepares again for the new focus.
    if (transport) {
        transport->locate(transport->getPosition());
        if (playing) transport->start();
    }
    return context && event;
}

void MProject::sendFocusMessage(CmObject* holder, const char* name) {
    FSharedHolder<FMessage> message(new FMessage(name));
    holder->handleMessage(message.get());
}

bool MProject::getPlayFocusTarget(MContext*& context, MEvent*& event) const {
    context = focusContext;
    event = focusEvent;
    return context && event;
}
