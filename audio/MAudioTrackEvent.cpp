#include "audio/MAudioTrackEvent.h"

#include "audio/MAudioConstraints.h"
#include "audio/MAudioEditMethods.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackFolder.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "transport/TTimeDomain.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MAudioTrackEvent, MTrackEvent, MAudioTrackEvent::classVersion)

const MAudioTrackEvent* MAudioTrackEvent::from(const MEvent* event) {
    if (event && event->getClass() == &classStorage.record) return static_cast<const MAudioTrackEvent*>(event);
    return dynamic_cast<const MAudioTrackEvent*>(event);
}

namespace {

UTranslationRecord audioText { "Audio" };

}  // namespace

const char* MAudioTrackEvent::audioName() {
    return getTranslatedString(&audioText);
}

MAudioTrackEvent::MAudioTrackEvent(const char* name, MAudioTrack* track) : MTrackEvent(nullptr, nullptr) {
    setTrack(track);
    FSharedHolder<MListNode> list(new MListNode(name));
    list->setTimeDomain(TTimeDomain::secondsDomain);
    setNode(list.get());
}

MAudioTrackEvent::MAudioTrackEvent(const MAudioTrackEvent& other)
    : MTrackEvent(other), autoFadeSetting(other.autoFadeSetting) {
    if (autoFadeSetting) autoFadeSetting->retain();
}

MAudioTrackEvent::~MAudioTrackEvent() {
    if (autoFadeSetting) autoFadeSetting->release();
}

const CmText* MAudioTrackEvent::getName() const {
    name.assign(audioName());
    return &name;
}

MEventEditHandler* MAudioTrackEvent::getEditHandler() const {
    return &MAudioEditMethods::trackKind();
}

MAudioTrack* MAudioTrackEvent::getAudioTrack() const {
    MTrack* track = getTrack();
    // A lane asks at every event it draws: the track's own record answers before the names are walked.
    if (track && track->getClass() == MAudioTrack::classRecord()) return static_cast<MAudioTrack*>(track);
    return track && track->isKindOf("MAudioTrack") ? static_cast<MAudioTrack*>(track) : nullptr;
}

bool MAudioTrackEvent::isStereo() const {
    const MAudioTrack* track = getAudioTrack();
    return track && track->isStereo();
}

bool MAudioTrackEvent::setStereo(bool on) {
    MAudioTrack* track = getAudioTrack();
    return track ? track->setStereo(on) : false;
}

// Storage ------------------------------------------------------------------------

bool MAudioTrackEvent::writeTo(FArchive* archive) const {
    return MTrackEvent::writeTo(archive) && archive->writeObject(autoFadeSetting, false) && archive->getError() == 0;
}

bool MAudioTrackEvent::readFrom(FArchive* archive) {
    if (!MTrackEvent::readFrom(archive)) return false;
    if (archive->getVersion() > 0) {
        CmObject* settings = archive->readObject("MAutoFadeSetting", false);
        if (settings && !settings->isKindOf("MAutoFadeSetting")) {
            settings->release();
            settings = nullptr;
        }
        if (autoFadeSetting) autoFadeSetting->release();
        autoFadeSetting = static_cast<MAutoFadeSetting*>(settings);
    }
    return archive->getError() == 0;
}

// Messages and copies ------------------------------------------------------------

// The constraint and fade upkeep of the list answers through this message once it is built; until then
// the test repairs nothing and reports the message handled when it names its action.
int MAudioTrackEvent::handleMessage(FMessage* message) {
    const int base = MTrackEvent::handleMessage(message);
    if (!message || !message->isNamed(constraintsMessage)) return base;
    CmObject* action = message->getObjectAttribute(actionAttribute);
    if (!action || !action->isKindOf("GAction") || !getNode()) return 0;
    return MAudioConstraints::testAudioConstraints(getNode(), static_cast<GAction*>(action), this);
}

void MAudioTrackEvent::update(CmObject* sender, FChangeMessage message) {
    MTrackEvent::update(sender, message);
    MDataNode* list = getNode();
    if (!list || sender != list) return;
    // A project locked against resizing (freezing, recording) keeps its fades as they are.
    MRoot* root = list->getRoot();
    if (root && root->canResize()) MAudioConstraints::updateNodeFades(list, nullptr);
}

MEvent* MAudioTrackEvent::duplicate(int mode) const {
    if (mode == sharedDataCopy) return nullptr;
    if (mode != dataLessCopy) return MTrackEvent::duplicate(mode);
    const MTrack* track = getTrack();
    auto* newTrack = track ? new MAudioTrack(track->getRoot(), track->getLink()) : new MAudioTrack();
    auto* copy = new MAudioTrackEvent(audioName(), newTrack);
    copy->getNode()->setTimeDomain(getTimeDomain());
    return copy;
}

bool MAudioTrackEvent::createCopy(MEvent*& first, MEvent*& second) const {
    if (MAudioTrackFolder* folder = getFolder()) return folder->createCopy(first, second);
    return MTrackEvent::createCopy(first, second);
}

std::int32_t MAudioTrackEvent::nextEventNumber(const MEvent* event) {
    MDataNode* list = getNode();
    if (!list) return -1;
    const std::int32_t number = list->nextPriority();
    return event && event->isKindOf("MOverlayEvent") ? number + overlayNumberOffset : number;
}

MAudioTrackFolder* MAudioTrackEvent::getFolder() const {
    const MListNode* parent = getParent();
    MEvent* holder = parent ? parent->getFirstReferrer() : nullptr;
    return holder && holder->isKindOf("MAudioTrackFolder") ? static_cast<MAudioTrackFolder*>(holder) : nullptr;
}

MAutomationTrackEvent* MAudioTrackEvent::getFolderAutomation() const {
    const MAudioTrackFolder* folder = getFolder();
    return folder ? folder->getAutomationTrackEvent() : nullptr;
}

// Automatic fades ----------------------------------------------------------------

void MAudioTrackEvent::setAutoFadeSetting(MAutoFadeSetting* settings) {
    if (settings == autoFadeSetting) {
        if (settings) settings->release();
        return;
    }
    if (autoFadeSetting) autoFadeSetting->release();
    autoFadeSetting = settings;
    if (MRoot* root = getRoot()) root->setModified();
}

MAutoFadeSetting* MAudioTrackEvent::getEffectiveAutoFadeSetting() const {
    if (autoFadeSetting) return autoFadeSetting;
    const MRoot* root = getRoot();
    if (MAutoFadeSetting* projects = root ? root->getAutoFadeSettings() : nullptr) return projects;
    return MAutoFadeSetting::getDefaultSetting(false);
}
