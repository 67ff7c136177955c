#include "engine/MRoot.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "devices/PMixerDevice.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MCommand.h"
#include "engine/MContext.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MProject.h"
#include "engine/MProjectPool.h"
#include "engine/MReplaceCommand.h"
#include "engine/MRootUpdater.h"
#include "engine/MTrack.h"
#include "engine/MTrackList.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GDocument.h"
#include "gui/application/UController.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <atomic>

TARVEX_DEFINE_CLASS(MRoot, MGroupEvent, MRoot::storedVersion)

namespace {

UTranslationRecord untitledRecord { MRoot::untitledText };
UTranslationRecord recordRecord { MRoot::recordText };
UTranslationRecord markerRecord { MRoot::markerText };

std::atomic<bool> writingBackup { false };

// Drops the reference held in the field and takes (retains) the new object.
template <typename T>
void replaceRetained(T*& field, T* object) {
    if (field == object) return;
    if (object) object->retain();
    if (field) field->release();
    field = object;
}

constexpr const char* trackMixerClass { "PTrackMixerDevice" };

template <typename T>
T* createMember(const char* className) {
    CmObject* object = FClassRegistry::newInstance(className);
    if (object && object->isKindOf(T::classRecord()->getName())) return static_cast<T*>(object);
    if (object) object->release();
    return nullptr;
}

}  // namespace

MRoot::MRoot() : history(new GActionProcessor), updater(new MRootUpdater) {
    setFlag(lockedForOthersFlag, true);
    updater->addDependent(this);
    history->addDependent(this);
}

MRoot::MRoot(const char* name) : MRoot() {
    FSharedHolder<MTrackList> list(new MTrackList(name));
    setNode(list.get());
    list->setRoot(this);
    createMembers();
    listenToTracks();
}

MRoot::MRoot(const MRoot& other)
    : MGroupEvent(other),
      history(new GActionProcessor),
      sampleRate(other.sampleRate),
      recordFormat(other.recordFormat),
      updater(new MRootUpdater) {
    setFlag(lockedForOthersFlag, true);
    updater->addDependent(this);
    history->addDependent(this);
    replaceRetained(tempoTrack, other.tempoTrack);
    replaceRetained(signatureTrack, other.signatureTrack);
    replaceRetained(pool, other.pool);
    replaceRetained(markerDevice, other.markerDevice);
    replaceRetained(trackMixer, other.trackMixer);
    replaceRetained(projectFolder, other.projectFolder);
    replaceRetained(zoomLocations, other.zoomLocations);
    replaceRetained(trackListState, other.trackListState);
    replaceRetained(autoFades, other.autoFades);
    listenToTracks();
}

MRoot::~MRoot() {
    setFlag(lockedForOthersFlag, true);
    updater->removeDependent(this);
    history->removeDependent(this);
    forgetTracks();
    if (MDataNode* node = getNode()) node->setRoot(nullptr);
    for (EventEntry& entry : eventTable) entry.second->release();
    eventTable.clear();
    releaseMembers();
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDeferred(updater.get());
}

void MRoot::createMembers() {
    pool = createMember<MProjectPool>("PPool");
    if (pool) pool->attachRoot(this);
    markerDevice = createMember<MRootMember>("PMarkerDevice");
    if (markerDevice) {
        markerDevice->attachRoot(this);
        markerDevice->createContents(getTranslatedString(&markerRecord));
    }
    trackMixer = createMember<PMixerDevice>(trackMixerClass);
    tempoTrack = new TTempoTrack(static_cast<float>(defaultTempo));
    signatureTrack = new TSignatureTrack;
    zoomLocations = createMember<MRootMember>("PZoomLocations");
    trackListState = createMember<MRootMember>("PTrackList");
    if (trackListState) trackListState->attachRoot(this);
    autoFades = createMember<MAutoFadeSetting>("MAutoFadeSetting");
}

void MRoot::createMissingMembers() {
    if (!zoomLocations) zoomLocations = createMember<MRootMember>("PZoomLocations");
    if (!trackListState) trackListState = createMember<MRootMember>("PTrackList");
    if (trackListState) trackListState->attachRoot(this);
    if (!autoFades) autoFades = createMember<MAutoFadeSetting>("MAutoFadeSetting");
}

MRootMember* MRoot::createMemberByName(const char* className) {
    return createMember<MRootMember>(className);
}

void MRoot::listenToTracks() {
    if (tempoTrack) tempoTrack->addDependent(this);
    if (signatureTrack) signatureTrack->addDependent(this);
}

void MRoot::forgetTracks() {
    if (tempoTrack) tempoTrack->removeDependent(this);
    if (signatureTrack) signatureTrack->removeDependent(this);
}

void MRoot::releaseMembers() {
    if (pool) pool->attachRoot(nullptr);
    replaceRetained<MProjectPool>(pool, nullptr);
    replaceRetained<FNPath>(projectFolder, nullptr);
    if (markerDevice) markerDevice->attachRoot(nullptr);
    replaceRetained<MRootMember>(markerDevice, nullptr);
    replaceRetained<PMixerDevice>(trackMixer, nullptr);
    replaceRetained<TTempoTrack>(tempoTrack, nullptr);
    replaceRetained<TSignatureTrack>(signatureTrack, nullptr);
    replaceRetained<MRootMember>(zoomLocations, nullptr);
    if (trackListState) trackListState->attachRoot(nullptr);
    replaceRetained<MRootMember>(trackListState, nullptr);
    replaceRetained<MAutoFadeSetting>(autoFades, nullptr);
    if (recordMacro) recordMacro->release();
    recordMacro = nullptr;
}

void MRoot::changeDone() {
    MReplaceCommand::clearLog();
}

void MRoot::update(CmObject* sender, FChangeMessage message) {
    if (sender == tempoTrack && tempoTrack)
        tempoChanged();
    else if (sender == signatureTrack && signatureTrack)
        signatureChanged();
    else if (sender == updater.get())
        updater->deliver(this, message);
    else if (sender == history.get() && message == GActionProcessorBase::recordedChange)
        stampTopAction();
}

void MRoot::tempoChanged() {
    // Content placed in musical time ends elsewhere in seconds.
    noteContentChange();
    if (TGTransport* transport = TGTransport::get()) transport->update(tempoTrack, 1);
    MEditContext::updateContextsOf(this, tempoTrack, 1);
    setModified();
    changed(1);
}

void MRoot::signatureChanged() {
    setModified();
    changed(1);
}

int MRoot::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        if (updater) updater->idleStep(this, message);
        return 0;
    }
    if (message->isNamed(MCommand::setPerformedMessage)) {
        sendTestConstraints(message);
        return 1;
    }
    const int answer = MCommand::routeActionMessage(message);
    if (message->isId(GAction::doMessage)) sendTestConstraints(message);
    return answer;
}

void MRoot::sendTestConstraints(FMessage* actionMessage) {
    if (!updater || updater->count() == 0) return;
    FSharedHolder<FMessage> message(new FMessage(testConstraintsMessage));
    message->addObjectAttribute(actionAttribute, actionMessage->getObjectAttribute(GAction::actionAttribute), false);
    updater->idleStep(this, message.get());
}

void MRoot::setLength(double length) {
    if (length == getLength()) return;
    MGroupEvent::setLength(length);
    // A length set short of the content grows back at the next idle step.
    noteContentChange();
    changed(1);
    if (TransportDevice* device = TransportDevice::get(); device && isActiveRoot())
        device->setEndTime(TTime(TTimeDomain::secondsDomain, length));
}

// A saved project is called after its file wherever it is named (the marker window, the track
// sheet, the browser, the pool), not after the name it was made with.
const CmText* MRoot::getName() const {
    if (const auto* owner = dynamic_cast<const GDocument*>(document); owner && owner->getPath()) {
        CmText fileName;
        owner->getPath()->getBaseName(fileName);
        if (!fileName.isEmpty()) {
            if (pathName != fileName) pathName = fileName;
            return &pathName;
        }
    }
    const CmText* name = MGroupEvent::getName();
    if (name && !name->isEmpty()) return name;
    static CmText untitled;
    if (untitled.isEmpty()) untitled.assign(getTranslatedString(&untitledRecord));
    return &untitled;
}

bool MRoot::deferNotify(MDataNode* node) {
    // Every change of a node of the tree passes here, delivered or not.
    noteContentChange();
    if (!updater || hasFlag(lockedForOthersFlag)) return false;
    updater->collect(node, 1);
    return true;
}

bool MRoot::hasPendingUpdates() const {
    return updater && updater->count() > 0;
}

void MRoot::removePendingUpdate(MDataNode* node) {
    if (updater) updater->removePending(node);
}

void MRoot::discardUpdates() {
    if (updater) updater->discard();
}

void MRoot::broadcastMessage(FMessage* message) {
    FSharedHolder<MContext> context(new MContext(this));
    broadcastTreeMessage(message, context.get());
}

void MRoot::trackSpanChanged(MEvent* trackEvent, bool hasSpan, double start, double end) {
    MTrack* track = trackEvent->getTrack();
    if (!track) return;
    if (!hasSpan) {
        track->reschedule();
        return;
    }
    const TTimeDomain& domain = trackEvent->getTimeDomain();
    track->testPlayRange(TTime(domain, start), TTime(domain, end));
}

bool MRoot::isActiveRoot() const {
    const MProject* project = MProject::get();
    return project && project->getActiveRoot() == this;
}

void MRoot::setTempoTrack(TTempoTrack* track) {
    if (tempoTrack) tempoTrack->removeDependent(this);
    replaceRetained(tempoTrack, track);
    if (tempoTrack) tempoTrack->addDependent(this);
    noteContentChange();
}

void MRoot::setSignatureTrack(TSignatureTrack* track) {
    if (signatureTrack) signatureTrack->removeDependent(this);
    replaceRetained(signatureTrack, track);
    if (signatureTrack) signatureTrack->addDependent(this);
}

GActionProcessorBase* MRoot::getActionProcessor() {
    return history.get();
}

void MRoot::stampTopAction() {
    GAction* top = history->peekUndo();
    if (top && top->getIntAttribute(historyPositionAttribute) == 0)
        top->addIntAttribute(historyPositionAttribute, nextHistoryPosition++);
}

std::intptr_t MRoot::historyPosition() const {
    const GAction* top = history->peekUndo();
    return top ? top->getIntAttribute(historyPositionAttribute) : 0;
}

bool MRoot::isModified() const {
    return modified || historyPosition() != savedPosition || (pool && pool->isModified());
}

MMacroCommand* MRoot::beginRecordMacro() {
    if (!recordMacro) recordMacro = new MMacroCommand;
    recordMacro->retain();
    return recordMacro;
}

void MRoot::endRecordMacro(MMacroCommand* macro) {
    if (!macro) return;
    if (macro != recordMacro || macro->getRefCount() > 2) {
        macro->release();
        return;
    }
    // The caller's reference and the root's: the last holder ends the recording pass.
    recordMacro = nullptr;
    macro->release();
    if (!macro->isEmpty()) macro->performDone(getTranslatedString(&recordRecord), this, true);
    macro->release();
}

void MRoot::setPool(MProjectPool* newPool) {
    if (pool) pool->attachRoot(nullptr);
    replaceRetained(pool, newPool);
    if (pool) pool->attachRoot(this);
}

void MRoot::setMarkerDevice(MRootMember* device) {
    if (markerDevice) markerDevice->attachRoot(nullptr);
    replaceRetained(markerDevice, device);
    if (markerDevice) markerDevice->attachRoot(this);
}

void MRoot::setAutoFadeSettings(MAutoFadeSetting* settings) {
    if (settings == autoFades) {
        if (settings) settings->release();
        return;
    }
    setModified();
    if (autoFades) autoFades->release();
    autoFades = settings;
}

void MRoot::setProjectFolder(FNPath* path) {
    replaceRetained(projectFolder, path);
}

void MRoot::addActiveTrack(MTrack* track) {
    if (std::find(activeTracks.begin(), activeTracks.end(), track) == activeTracks.end()) activeTracks.push_back(track);
}

void MRoot::removeActiveTrack(MTrack* track) {
    std::erase(activeTracks, track);
}

void MRoot::addActivationHook(ActivationHook* hook) {
    if (std::find(activationHooks.begin(), activationHooks.end(), hook) == activationHooks.end())
        activationHooks.push_back(hook);
}

void MRoot::removeActivationHook(ActivationHook* hook) {
    std::erase(activationHooks, hook);
}

void MRoot::runActivationHooks() {
    // A hook may remove itself: run over a copy.
    const std::vector<ActivationHook*> hooks = activationHooks;
    for (ActivationHook* hook : hooks) hook->run(this);
}

void MRoot::setWritingBackup(bool on) {
    writingBackup = on;
}

bool MRoot::isWritingBackup() {
    return writingBackup;
}
