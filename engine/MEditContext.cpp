#include "engine/MEditContext.h"

#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MEventEditHandler.h"
#include "engine/MRoot.h"
#include "transport/TTempoTrack.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MEditContext, MContext, 0)

namespace {

// Every edit context made by a constructor, in creation order; the editors' thread only.
std::vector<MEditContext*>& editContexts() {
    static std::vector<MEditContext*> contexts;
    return contexts;
}

}  // namespace

MEditContext::MEditContext(MRoot* root) : MContext(root) {
    editContexts().push_back(this);
}

MEditContext::MEditContext(MEditContext* parent, MEvent* event) : MContext(parent, event), parent(parent) {
    if (parent) parent->retain();
    editContexts().push_back(this);
}

MEditContext::MEditContext(MRoot* root, MDataNode* node) : MContext(root, node) {
    editContexts().push_back(this);
}

MEditContext::MEditContext(const MEditContext& other) : MContext(other), parent(other.parent) {
    if (parent) parent->retain();
    editContexts().push_back(this);
}

MEditContext::~MEditContext() {
    std::erase(editContexts(), this);
    if (parent) parent->release();
}

MEventEditHandler* MEditContext::getEditHandler() const {
    if (ownHandler) return ownHandler.get();
    return getEvent() ? getEvent()->getEditHandler() : nullptr;
}

void MEditContext::setEditHandler(std::unique_ptr<MEventEditHandler> handler) {
    ownHandler = std::move(handler);
}

bool MEditContext::getSizeLimits(MEvent* event, int argument, double& minimumStart, double& maximumStart,
                                 double& minimumEnd, double& maximumEnd) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->getSizeLimits(this, event, argument, minimumStart, maximumStart, minimumEnd, maximumEnd);
}

bool MEditContext::getMoveLimits(MEvent* event, double& minimum, double& maximum) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->getMoveLimits(this, event, minimum, maximum);
}

bool MEditContext::getOffsetLimits(MEvent* event, double& minimum, double& maximum) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->getOffsetLimits(this, event, minimum, maximum);
}

bool MEditContext::canAccept(MEvent* event, CmObject* object) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->canAccept(this, event, object);
}

bool MEditContext::isExclusive(MEvent* event) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->isExclusive(event);
}

MEvent* MEditContext::placeEvent(CmObject* object, double time) {
    MEventEditHandler* handler = getEditHandler();
    return handler ? handler->placeEvent(this, object, time) : nullptr;
}

bool MEditContext::duplicateAll(const std::vector<MEvent*>& source, MEventList& target, int mode) {
    MEventEditHandler* handler = getEditHandler();
    return handler && handler->duplicateAll(getRoot(), source, target, mode);
}

MEvent* MEditContext::getDefaultKind() {
    MEventEditHandler* handler = getEditHandler();
    return handler ? handler->getDefaultKind(this) : nullptr;
}

MEvent* MEditContext::createNewEvent(CmObject* object, double time) {
    if (object) return placeEvent(object, time);
    MEvent* event = getDefaultKind();
    if (event) setStart(event, time);
    return event;
}

bool MEditContext::findEditContextsOf(const MEvent* event, std::vector<MEditContext*>& list) {
    bool found = false;
    for (MEditContext* context : editContexts()) {
        if (context->getEvent() != event) continue;
        list.push_back(context);
        found = true;
    }
    return found;
}

void MEditContext::updateContextsOf(const MRoot* root, CmObject* sender, FChangeMessage message) {
    std::vector<MEditContext*> contexts;
    for (MEditContext* context : editContexts())
        if (context->getRoot() == root) contexts.push_back(context);
    for (MEditContext* context : contexts) context->update(sender, message);
}

MEditContext* MEditContext::findEditContextOf(const MDataNode* node) {
    for (MEditContext* context : editContexts())
        if (context->getNode() == node) return context;
    return nullptr;
}

void MEditContext::refresh() {
    derive(parent, getEvent(), getNode());
}

bool MEditContext::chainHasPendingChanges() const {
    double start = 0.0;
    double end = 0.0;
    for (const MEditContext* level = parent; level; level = level->parent)
        if (level->getNode() && level->getNode()->getRange(start, end)) return true;
    return false;
}

void MEditContext::update(CmObject* sender, FChangeMessage) {
    MRoot* root = getRoot();
    const bool tempoChange = root && sender == root->getTempoTrack();
    if (!tempoChange) {
        if (!root || sender != root) return;
        const bool sameLevelDomain = getNode() && sameDomain(getNode()->getTimeDomain(), getTimeDomain());
        if (parent && sameLevelDomain && !chainHasPendingChanges()) return;
    }
    const double oldOrigin = getOrigin().getValue();
    const double oldSecond = getSecondTime().getValue();
    refresh();
    if (getOrigin().getValue() != oldOrigin)
        changed(1);
    else if (!(flags & quietEndFlag) && (getSecondTime().getValue() != oldSecond || tempoChange))
        changed(1);
}
