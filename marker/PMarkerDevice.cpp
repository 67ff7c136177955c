#include "marker/PMarkerDevice.h"

#include "marker/MCycleEvent.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MListNode.h"
#include "engine/MMoveInsideCommand.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "engine/MTreeLockScope.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "transport/TTime.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PMarkerDevice, MRootMember, 0)

PMarkerDevice::PMarkerDevice(const char* name, MRoot* root) {
    createTrack(name, root);
}

PMarkerDevice::PMarkerDevice(const PMarkerDevice& other) : MRootMember(other), TMarkerTarget() {
    if (other.track) other.track->retain();
    attachTo(other.track);
}

PMarkerDevice::~PMarkerDevice() {
    // A window on this device must not outlive it: it holds the device unretained.
    changed(deviceGoing);
    detachLocators();
    releaseTrack();
}

void PMarkerDevice::createTrack(const char* name, MRoot* root) {
    releaseTrack();
    attachTo(new MMarkerTrackEvent(root, name, this));
}

void PMarkerDevice::createContents(const char* name) {
    createTrack(name, getAttachedRoot());
}

void PMarkerDevice::attachRoot(MRoot* newRoot) {
    MRootMember::attachRoot(newRoot);
    MListNode* list = node();
    if (newRoot && list && !list->getRoot()) list->setRoot(newRoot);
}

void PMarkerDevice::attachTo(MMarkerTrackEvent* newTrack) {
    track = newTrack;
    initialize();
}

bool PMarkerDevice::initialize() {
    if (MListNode* list = node()) list->addDependent(this);
    return true;
}

void PMarkerDevice::releaseTrack() {
    if (!track) return;
    if (MListNode* list = node()) list->removeDependent(this);
    if (track->getMarkerDevice() == this) track->setMarkerDevice(nullptr);
    track->release();
    track = nullptr;
}

MListNode* PMarkerDevice::node() const {
    return track ? static_cast<MListNode*>(track->getNode()) : nullptr;
}

MRoot* PMarkerDevice::getRoot() const {
    return track ? track->getRoot() : nullptr;
}

const TTimeDomain& PMarkerDevice::trackDomain() const {
    return track->getTimeDomain();
}

double PMarkerDevice::inTrackDomain(const TTime& time) const {
    return time.getValueIn(trackDomain());
}

int PMarkerDevice::handleMessage(FMessage* message) {
    return track ? track->handleMessage(message) : 0;
}

// Shared: a marker track in the project's tree is written there first and must read back
// as this same track, not as a second one beside it.
bool PMarkerDevice::writeTo(FArchive* archive) const {
    return archive->writeSharedObject(track);
}

bool PMarkerDevice::readFrom(FArchive* archive) {
    releaseTrack();
    CmObject* object = archive->readSharedObject("MMarkerTrackEvent");
    if (object && object->isKindOf("MMarkerTrackEvent")) {
        auto* read = static_cast<MMarkerTrackEvent*>(object);
        read->setMarkerDevice(this);
        attachTo(read);
    } else if (object) {
        object->release();
    }
    return archive->getError() == 0;
}

// Lookups ---------------------------------------------------------------------

MMarkerEvent* PMarkerDevice::findMarker(std::int32_t id) const {
    MListNode* list = node();
    if (!list) return nullptr;
    MTreeLockScope scope(getRoot(), false);
    for (int i = 0; i < list->getEventCount(); ++i) {
        MEvent* event = list->getEventAt(i);
        if (event->isKindOf("MMarkerEvent") && static_cast<MMarkerEvent*>(event)->getId() == id)
            return static_cast<MMarkerEvent*>(event);
    }
    return nullptr;
}

bool PMarkerDevice::isIdFree(std::int32_t id) const {
    return id >= 2 && !findMarker(id);
}

// With n events at most n of the n + 1 candidates are taken.
std::int32_t PMarkerDevice::getNextFreeId() const {
    MListNode* list = node();
    if (!list) return 1;
    MTreeLockScope scope(getRoot(), false);
    std::vector<bool> free(static_cast<std::size_t>(list->getEventCount()) + 1, true);
    for (int i = 0; i < list->getEventCount(); ++i) {
        MEvent* event = list->getEventAt(i);
        if (!event->isKindOf("MMarkerEvent")) continue;
        const std::int64_t index = static_cast<std::int64_t>(static_cast<MMarkerEvent*>(event)->getId()) - 1;
        if (index >= 0 && index < static_cast<std::int64_t>(free.size())) free[static_cast<std::size_t>(index)] = false;
    }
    return static_cast<std::int32_t>(std::find(free.begin(), free.end(), true) - free.begin()) + 1;
}

std::vector<double> PMarkerDevice::sortedStarts() const {
    std::vector<double> starts;
    MListNode* list = node();
    if (!list) return starts;
    MTreeLockScope scope(getRoot(), false);
    starts.reserve(static_cast<std::size_t>(list->getEventCount()));
    for (int i = 0; i < list->getEventCount(); ++i) {
        const double start = list->getEventAt(i)->getStart();
        starts.insert(std::upper_bound(starts.begin(), starts.end(), start), start);
    }
    return starts;
}

// Changes -----------------------------------------------------------------------

bool PMarkerDevice::insertMarker(const TTime& time, const char* name) {
    MListNode* list = node();
    if (!list) return false;
    auto* marker = new MMarkerEvent;
    marker->setId(getNextFreeId());
    marker->setStart(inTrackDomain(time));
    if (name) marker->setName(name);
    return list->insertEvent(marker);
}

void PMarkerDevice::insertMarker(const TTime& time) {
    if (!track) return;
    auto* marker = new MMarkerEvent;
    marker->setId(getNextFreeId());
    marker->setStart(inTrackDomain(time));
    track->insertIntoNode(marker, insertMarkerTitle);
}

void PMarkerDevice::insertMarkerAtPosition() {
    if (TransportDevice* transport = TransportDevice::get()) insertMarker(transport->getPosition());
}

void PMarkerDevice::storeMarker(std::int32_t id, const TTime& time) {
    if (!track) return;
    if (isIdFree(id)) {
        auto* marker = new MMarkerEvent;
        marker->setId(id);
        marker->setStart(inTrackDomain(time));
        track->insertIntoNode(marker, insertMarkerTitle);
    } else if (MMarkerEvent* marker = findMarker(id)) {
        moveMarker(marker, time);
    }
}

void PMarkerDevice::storeMarker(std::int32_t id) {
    if (TransportDevice* transport = TransportDevice::get()) storeMarker(id, transport->getPosition());
}

void PMarkerDevice::moveMarker(MMarkerEvent* marker, const TTime& time) {
    if (!track || !marker) return;
    FSharedHolder<MMoveInsideCommand> command(
        new MMoveInsideCommand(marker, node(), inTrackDomain(time), marker->getPriority()));
    command->perform(moveEventsTitle, getRoot());
}

// Locating ---------------------------------------------------------------------

void PMarkerDevice::locateToMarker(int id) {
    TransportDevice* transport = TransportDevice::get();
    MMarkerEvent* marker = findMarker(id);
    if (!transport || !marker) return;
    transport->setPosition(TTime(trackDomain(), marker->getStart()));
}

void PMarkerDevice::locateNextMarker(const TTime& from) {
    TransportDevice* transport = TransportDevice::get();
    if (!transport || !track) return;
    const double time = inTrackDomain(from);
    const std::vector<double> starts = sortedStarts();
    const auto next = std::upper_bound(starts.begin(), starts.end(), time);
    if (next != starts.end()) transport->setPosition(TTime(trackDomain(), *next));
}

void PMarkerDevice::locatePreviousMarker(const TTime& from) {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return;
    if (track) {
        const double time = inTrackDomain(from);
        const std::vector<double> starts = sortedStarts();
        const auto previous = std::lower_bound(starts.begin(), starts.end(), time);
        if (previous != starts.begin()) return transport->setPosition(TTime(trackDomain(), *(previous - 1)));
    }
    transport->setPosition(TTime());
}

bool PMarkerDevice::nextStartAfter(double start, double& found) const {
    MListNode* list = node();
    if (!list) return false;
    MTreeLockScope scope(getRoot(), false);
    for (int i = 0; i < list->getEventCount(); ++i) {
        const double candidate = list->getEventAt(i)->getStart();
        if (candidate > start && std::fabs(candidate - start) >= nextMarkerTolerance) {
            found = candidate;
            return true;
        }
    }
    return false;
}

double PMarkerDevice::getNextMarkerTime(const TTime& time) const {
    double found = 0.0;
    if (!track || !nextStartAfter(inTrackDomain(time), found)) return 0.0;
    return TTime(trackDomain(), found).getValueIn(TTime().getDomain());
}

bool PMarkerDevice::findNextMarker(const TTime& from, TTime& found) {
    double start = 0.0;
    if (!track || !nextStartAfter(inTrackDomain(from), start)) return false;
    found = TTime(trackDomain(), start);
    return true;
}

// Following the locators -----------------------------------------------------------

void PMarkerDevice::attachLocators() {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return;
    transport->getParameter(TransportDevice::tagLeftLocator)->addDependent(this);
    transport->getParameter(TransportDevice::tagRightLocator)->addDependent(this);
    transport->setMarkerTarget(this);
    // The project's locators were kept by its cycle markers while it was not the transport's.
    for (const std::int32_t id : { leftLocatorId, rightLocatorId })
        if (auto* cycle = dynamic_cast<MCycleEvent*>(findMarker(id))) cycle->moveLocatorHere();
}

void PMarkerDevice::keepLocators() {
    const TransportDevice* transport = TransportDevice::get();
    if (!transport || transport->getMarkerTarget() != this) return;
    for (const std::int32_t id : { leftLocatorId, rightLocatorId })
        if (auto* cycle = dynamic_cast<MCycleEvent*>(findMarker(id))) cycle->keepLocator();
}

void PMarkerDevice::detachLocators() {
    TransportDevice* transport = TransportDevice::get();
    if (!transport) return;
    keepLocators();
    transport->getParameter(TransportDevice::tagLeftLocator)->removeDependent(this);
    transport->getParameter(TransportDevice::tagRightLocator)->removeDependent(this);
    if (transport->getMarkerTarget() == this) transport->setMarkerTarget(nullptr);
}

void PMarkerDevice::update(CmObject* sender, FChangeMessage message) {
    if (!track) return;
    if (sender == track->getNode()) return changed(message);
    TransportDevice* transport = TransportDevice::get();
    if (!transport || !sender || !sender->isKindOf("TTimeValue")) return;
    const bool left = sender == transport->getParameter(TransportDevice::tagLeftLocator);
    followLocator(left, static_cast<TTimeValue*>(sender)->getTime());
}

void PMarkerDevice::followLocator(bool left, const TTime& time) {
    MListNode* list = node();
    if (!list) return;
    const double start = inTrackDomain(time);
    if (MMarkerEvent* marker = findMarker(left ? leftLocatorId : rightLocatorId)) {
        list->removeEvent(marker);
        list->insertEvent(marker);
    }
    list->extendRange(start, start, false);
    list->changed(1);
}

// ---- The marker window ---------------------------------------------------------------------

UWindow* PMarkerDevice::openWindow(CmObject* timeScale) {
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return nullptr;
    if (UWindow* open = desktop->findWindow(windowClass, this)) {
        open->select();
        return open;
    }
    UWindow* owner = desktop;
    MRoot* root = getRoot();
    if (!timeScale && root) {
        owner = desktop->findWindow(projectWindowClass, root);
        if (!owner) return nullptr;
    }
    FSharedHolder<CmObject> maker(FClassRegistry::newInstance(windowClass));
    if (!maker) return nullptr;
    FMessage message(openWindowMessage);
    message.addObjectAttribute(UDesktop::modelAttribute, this, false);
    if (timeScale) message.addObjectAttribute(timeScaleAttribute, timeScale, false);
    if (owner != desktop) message.addObjectAttribute(ownerAttribute, owner, false);
    if (maker->handleMessage(&message) != 1) return nullptr;
    return dynamic_cast<UWindow*>(message.getObjectAttribute(windowAttribute));
}

// ---- The active project -----------------------------------------------------------------

PMarkerDevice* PMarkerDevice::activeDevice() {
    const MProject* list = MProject::get();
    const MRoot* root = list ? list->getActiveRoot() : nullptr;
    return root ? dynamic_cast<PMarkerDevice*>(root->getMarkerDevice()) : nullptr;
}

void PMarkerDevice::storeMarkerInActiveProject(std::int32_t id) {
    if (PMarkerDevice* device = activeDevice()) device->storeMarker(id);
}

void PMarkerDevice::insertMarkerInActiveProject() {
    if (PMarkerDevice* device = activeDevice()) device->insertMarkerAtPosition();
}

void PMarkerDevice::locateToMarkerInActiveProject(std::int32_t id) {
    if (PMarkerDevice* device = activeDevice()) device->locateToMarker(id);
}
