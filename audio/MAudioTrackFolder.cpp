#include "audio/MAudioTrackFolder.h"

#include "audio/MAudioOutput.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "devices/PChannel.h"
#include "devices/PDeviceLink.h"
#include "engine/MRoot.h"
#include "engine/MTrack.h"
#include "engine/MTrackList.h"
#include "gui/values/UValue.h"

#include <cstring>

TARVEX_DEFINE_CLASS(MAudioTrackFolder, MTrackEvent, 0)

namespace {

bool sameText(const CmText* a, const CmText& b) {
    const char* left = a && a->getChars() ? a->getChars() : "";
    const char* right = b.getChars() ? b.getChars() : "";
    return std::strcmp(left, right) == 0;
}

}  // namespace

MAudioTrackFolder::MAudioTrackFolder(MRoot* root, const PDeviceLink& link, const char* name)
    : MTrackEvent(nullptr, nullptr) {
    setTrack(new MTrack(root, PDeviceLink()));
    FSharedHolder<MTrackList> list(new MTrackList(name));
    setNode(list.get());
    list->insertEvent(new MAudioTrackEvent(MAudioTrackEvent::audioName(), new MAudioTrack(root, link)));
    list->insertEvent(new MAutomationTrackEvent(root, PDeviceLink()));
}

MAudioTrackFolder::~MAudioTrackFolder() {
    watchChannelName(nullptr);
}

template <class Kind>
Kind* MAudioTrackFolder::childOfKind(const char* className) const {
    const MDataNode* list = getNode();
    if (!list) return nullptr;
    for (int index = 0; index < 2 && index < list->getEventCount(); ++index) {
        MEvent* child = list->getEventAt(index);
        if (child && child->isKindOf(className)) return static_cast<Kind*>(child);
    }
    return nullptr;
}

MAudioTrackEvent* MAudioTrackFolder::getAudioTrackEvent() const {
    return childOfKind<MAudioTrackEvent>("MAudioTrackEvent");
}

MAudioTrack* MAudioTrackFolder::getAudioTrack() const {
    const MAudioTrackEvent* child = getAudioTrackEvent();
    return child ? child->getAudioTrack() : nullptr;
}

MAutomationTrackEvent* MAudioTrackFolder::getAutomationTrackEvent() const {
    return childOfKind<MAutomationTrackEvent>("MAutomationTrackEvent");
}

MAutomationTrack* MAudioTrackFolder::getAutomationTrack() const {
    const MAutomationTrackEvent* child = getAutomationTrackEvent();
    return child ? child->getAutomationTrack() : nullptr;
}

PChannel* MAudioTrackFolder::getChannel() const {
    const MAudioTrack* track = getAudioTrack();
    return track ? track->getChannel() : nullptr;
}

PPort* MAudioTrackFolder::getOutputPort() const {
    const MAudioTrack* track = getAudioTrack();
    return track ? track->getOutputPort() : nullptr;
}

bool MAudioTrackFolder::isStereo() const {
    const MAudioTrackEvent* child = getAudioTrackEvent();
    return child && child->isStereo();
}

bool MAudioTrackFolder::setStereo(bool on) {
    MAudioTrackEvent* child = getAudioTrackEvent();
    return child ? child->setStereo(on) : true;
}

// States -------------------------------------------------------------------------

void MAudioTrackFolder::setSelected(bool on) {
    MEvent::setSelected(on);
    if (MAudioTrackEvent* child = getAudioTrackEvent()) child->setSelected(on);
}

void MAudioTrackFolder::setMuted(bool on) {
    if (MAudioTrackEvent* child = getAudioTrackEvent()) child->setMuted(on);
    MTrackEvent::setMuted(on);
}

void MAudioTrackFolder::setName(const char* name) {
    MTrackEvent::setName(name);
    PPort* port = getOutputPort();
    if (port && !sameText(getName(), port->getDisplayName())) port->setDisplayName(name);
    PChannel* channel = getChannel();
    if (listening && channel && !sameText(getName(), channel->getNameText())) channel->setName(name);
}

void MAudioTrackFolder::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == channelName) {
        if (message == UValue::valueDestroyed) {
            channelName = nullptr;
        } else if (message == UValue::valueChanged) {
            CmText text;
            channelName->toString(text);
            if (!sameText(getName(), text)) setName(text.getChars());
        }
        return;
    }
    PPort* port = getOutputPort();
    if (!listening || sender != port || message != 1) return MTrackEvent::update(sender, message);
    const CmText portName = port->getDisplayName();
    if (!sameText(getName(), portName)) setName(portName.getChars());
}

void MAudioTrackFolder::watchChannelName(UValue* value) {
    if (channelName) channelName->removeDependent(this);
    channelName = value;
    if (channelName) channelName->addDependent(this);
}

void MAudioTrackFolder::setTimeDomain(const TTimeDomain& domain) {
    MTrackEvent::setTimeDomain(domain);
    const MDataNode* list = getNode();
    if (!list) return;
    for (int index = 0; index < list->getEventCount(); ++index) list->getEventAt(index)->setTimeDomain(domain);
}

// Life ---------------------------------------------------------------------------

// The automation of an audio track automates the audio track's channel: it is
// bound to that channel while the folder is active.
bool MAudioTrackFolder::activate() {
    MTrackEvent::activate();
    PPort* port = getOutputPort();
    if (!port) return true;
    if (MAutomationTrack* automation = getAutomationTrack())
        if (PChannel* channel = getAudioTrack()->getChannel()) automation->setChannel(channel);
    const CmText* name = getName();
    if (name && name->getChars()) port->setDisplayName(name->getChars());
    // The mixer's strip shows the track's name, and a name typed there renames the track.
    PChannel* channel = getChannel();
    if (channel && name && name->getChars() && !sameText(name, channel->getNameText()))
        channel->setName(name->getChars());
    watchChannelName(channel ? channel->getParameter(channelNameParameter) : nullptr);
    if (!listening) port->addDependent(this);
    listening = true;
    return true;
}

bool MAudioTrackFolder::deactivate() {
    if (PPort* port = getOutputPort(); port && listening) port->removeDependent(this);
    watchChannelName(nullptr);
    listening = false;
    if (MAutomationTrack* automation = getAutomationTrack()) automation->clearChannel();
    return MTrackEvent::deactivate();
}

// Copies -------------------------------------------------------------------------

MEvent* MAudioTrackFolder::duplicate(int mode) const {
    if (mode == sharedDataCopy) return nullptr;
    if (mode != dataLessCopy) return MTrackEvent::duplicate(mode);
    const MTrack* own = getTrack();
    const MAudioTrack* audio = getAudioTrack();
    auto* copy = new MAudioTrackFolder(own ? own->getRoot() : nullptr, audio ? audio->getLink() : PDeviceLink(),
                                       MAudioTrackEvent::audioName());
    copy->setTimeDomain(getTimeDomain());
    return copy;
}

bool MAudioTrackFolder::createCopy(MEvent*& first, MEvent*& second) const {
    first = second = nullptr;
    auto* copy = static_cast<MAudioTrackFolder*>(duplicate(dataLessCopy));
    if (!copy) return false;
    first = copy->getAudioTrackEvent();
    if (!first) {
        copy->release();
        return false;
    }
    second = copy;
    return true;
}
