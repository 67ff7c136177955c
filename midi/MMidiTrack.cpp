#include "midi/MMidiTrack.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FClock.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrackRecording.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiInput.h"
#include "midi/PMidiInstrument.h"
#include "midi/PMidiInterface.h"
#include "midi/PMidiOutSocket.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiResetRow.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiString.h"
#include "midi/PSysexEvent.h"
#include "transport/TGTransport.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MMidiTrack, MTrack, 1)

namespace {

constexpr std::uint32_t unstoredTrackFlag { 0x2 };

// The kinds of chase message a later one of the same channel replaces.
bool isReplaceable(std::uint8_t type) {
    switch (type) {
    case PMidiEvent::polyPressureType:
    case PMidiEvent::controllerType:
    case PMidiEvent::programChangeType:
    case PMidiEvent::channelPressureType:
    case PMidiEvent::pitchBendType:
    case 0xF2:
    case 0xF3: return true;
    default: return false;
    }
}

bool replaces(const PMidiEvent* later, const PMidiEvent* earlier) {
    if (later->getType() != earlier->getType() || !isReplaceable(later->getType())) return false;
    if (later->getType() < PMidiEvent::firstSystemType && later->getChannel() != earlier->getChannel()) return false;
    const bool keyed =
        later->getType() == PMidiEvent::controllerType || later->getType() == PMidiEvent::polyPressureType;
    return !keyed || later->getData1() == earlier->getData1();
}

PMidiEvent* newMessage(std::uint8_t type, int channel, std::uint8_t data1, std::uint8_t data2) {
    auto* message = new PMidiEvent(type, data1, data2);
    if (channel >= 0) message->setChannel(static_cast<std::uint8_t>(channel));
    return message;
}

}  // namespace

class MMidiTrack::SoloState : public PSoloMuteState {
public:
    explicit SoloState(MMidiTrack& track) : track(track) { }
    bool applyMute(bool mute) override { return track.silence(mute); }
    bool applySolo(bool on) override { return track.solo(on); }

private:
    MMidiTrack& track;
};

MMidiTrack::MMidiTrack()
    : MTrack(nullptr, defaultOutputLink()),
      soloState(std::make_unique<SoloState>(*this)),
      recording(std::make_unique<MMidiTrackRecording>()),
      activity(new UIntValue(0, activityMaximum)) {
    makePorts(newInputName, newOutputName);
    takeDefaultInput();
    bindRecordEnable();
}

MMidiTrack::MMidiTrack(MRoot* root, const PDeviceLink& outputLink)
    : MTrack(root, outputLink),
      soloState(std::make_unique<SoloState>(*this)),
      recording(std::make_unique<MMidiTrackRecording>()),
      activity(new UIntValue(0, activityMaximum)) {
    makePorts(newInputName, newOutputName);
    takeDefaultInput();
    bindRecordEnable();
}

MMidiTrack::~MMidiTrack() {
    listenForRecording(false);
    recordEnable->setClient(nullptr, 0);
    // Whoever still holds the port must not reach the track through it.
    if (outputPort) outputPort->setOwner(nullptr);
    FLockHolder hold(outputLock);
    pending.removeAll();
    chaseList.removeAll();
    sentList.removeAll();
}

MMidiTrack* MMidiTrack::makeWithSameRouting() const {
    auto* track = new MMidiTrack(getRoot(), getLink());
    track->inputKind = inputKind;
    track->inputIndex = inputIndex;
    track->inputDeviceName = inputDeviceName;
    track->inputPortName = inputPortName;
    return track;
}

PDeviceLink MMidiTrack::defaultOutputLink() {
    PDeviceLink link;
    link.kind = PDeviceLink::kindPort;
    PStudio* studio = PStudio::get();
    const PPort* target = studio ? studio->getDefaultOutputTarget() : nullptr;
    if (target && target->getDevice()) link.name = target->getDevice()->getNameText();
    if (target) link.secondName = target->getNameText();
    return link;
}

void MMidiTrack::makePorts(const char* inputName, const char* outputName) {
    inputPort.reset(new PMidiInput(nullptr, inputName, this, 0));
    outputPort.reset(new PMidiOutput(nullptr, outputName));
    outputPort->setOwner(this);
}

void MMidiTrack::takeDefaultInput() {
    PStudio* studio = PStudio::get();
    PPort* source = studio ? studio->getDefaultInputSource() : nullptr;
    inputDeviceName = source && source->getDevice() ? source->getDevice()->getNameText() : CmText("");
    inputPortName = source ? source->getNameText() : CmText("");
}

PPort* MMidiTrack::getInputPort() const {
    return inputPort.get();
}

PPort* MMidiTrack::getOutputPort() const {
    return outputPort.get();
}

void MMidiTrack::refreshInputNames() const {
    if (inputPort->getConnectionCount() == 0) return;
    const PPort* source = inputPort->getConnection(0);
    inputDeviceName = source->getDevice() ? source->getDevice()->getNameText() : CmText("");
    inputPortName = source->getNameText();
}

PDeviceLink MMidiTrack::getInputLink() const {
    PDeviceLink link;
    link.kind = inputKind;
    link.number = inputIndex;
    link.name = inputDeviceName;
    link.secondName = inputPortName;
    return link;
}

void MMidiTrack::setInput(PPort* port) {
    PStudio* studio = PStudio::get();
    const bool wasThru = thruApplies();
    if (wasThru) disconnectThru();
    if (studio) studio->removePendingConnection(inputPort.get(), getInputLink());
    inputPort->disconnectAll();
    inputDeviceName = port && port->getDevice() ? port->getDevice()->getNameText() : CmText("");
    inputPortName = port ? port->getNameText() : CmText("");
    if (port && studio && isActive()) studio->addPendingConnection(inputPort.get(), getInputLink());
    if (wasThru) connectThru();
    changed(1);
}

void MMidiTrack::setOutput(PPort* port) {
    PStudio* studio = PStudio::get();
    const bool wasThru = thruApplies();
    if (wasThru) disconnectThru();
    if (studio) studio->removePendingConnection(outputPort.get(), getLink());
    outputPort->disconnectAll();
    PDeviceLink link;
    link.kind = PDeviceLink::kindPort;
    link.name = port && port->getDevice() ? port->getDevice()->getNameText() : CmText("");
    link.secondName = port ? port->getNameText() : CmText("");
    setLink(link);
    if (port && studio && isActive()) studio->addPendingConnection(outputPort.get(), link);
    if (wasThru) connectThru();
    changed(1);
}

bool MMidiTrack::writeTo(FArchive* archive) const {
    refreshInputNames();
    FStream* stream = archive->getStream();
    return MTrack::writeTo(archive) && stream->writeInt16(inputKind) && archive->writeText(inputDeviceName) &&
           stream->writeInt16(inputIndex) && archive->writeText(inputPortName) && stream->writeInt32(channel) &&
           stream->writeUInt32(trackFlags & ~unstoredTrackFlag) && stream->writeInt32(0) && archive->getError() == 0;
}

bool MMidiTrack::readFrom(FArchive* archive) {
    if (!MTrack::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    if (getLink().kind == PDeviceLink::kindPort) {
        if (!stream->readInt16(inputKind) || !archive->readText(inputDeviceName) || !stream->readInt16(inputIndex) ||
            !archive->readText(inputPortName))
            return false;
        makePorts(readInputName, readOutputName);
    } else {
        // Older records stored the port objects themselves.
        FSharedHolder<CmObject> output(archive->readObject("PMidiOutput", false));
        FSharedHolder<CmObject> input(archive->readObject("PMidiInput", false));
        if (!output || !input || !output->isKindOf("PMidiOutput") || !input->isKindOf("PMidiInput")) return false;
        outputPort.reset(static_cast<PMidiOutput*>(output.take()));
        outputPort->setOwner(this);
        inputPort.reset(static_cast<PMidiInput*>(input.take()));
        inputPort->setReceiver(this, 0);
        inputKind = inputRoutingKind;
    }
    std::int32_t storedChannel = 0;
    if (!stream->readInt32(storedChannel)) return false;
    setMidiChannel(storedChannel);
    if (archive->getVersion() > 0) {
        std::int32_t reserved = 0;
        if (!stream->readUInt32(trackFlags) || !stream->readInt32(reserved)) return false;
    }
    return archive->getError() == 0;
}

bool MMidiTrack::activate() {
    if (!MTrack::activate()) return false;
    if (MMidiPlayer* player = MMidiPlayer::get()) player->addSource(this);
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    if (PStudio* studio = PStudio::get()) {
        studio->addSoloMember(soloState.get());
        if (!inputPortName.isEmpty()) studio->addPendingConnection(inputPort.get(), getInputLink());
    }
    silenced = (trackFlags & silencedTrackFlag) != 0;
    if (armed) renewPlayContext();
    const TGTransport* transport = TGTransport::get();
    FLockHolder hold(outputLock);
    playing = transport && transport->getRunState() == TGTransport::running;
    return true;
}

bool MMidiTrack::deactivate() {
    if (PStudio* studio = PStudio::get()) studio->removeSoloMember(soloState.get());
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    disconnectThru();
    playContext.reset();
    {
        FLockHolder hold(outputLock);
        chaseList.removeAll();
    }
    dropQueuedAtOutput();
    inputPort->disconnectAll();
    if (PStudio* studio = PStudio::get()) studio->removePendingConnection(inputPort.get(), getInputLink());
    if (MMidiPlayer* player = MMidiPlayer::get()) player->removeSource(this);
    return MTrack::deactivate();
}

void MMidiTrack::setMidiChannel(int value) {
    if (value < noChannel || value > PMidiInput::channelCount - 1) return;
    const bool wasThru = thruApplies();
    if (wasThru) disconnectThru();
    channel = value;
    if (wasThru) connectThru();
}

bool MMidiTrack::isPlaying() const {
    FLockHolder hold(outputLock);
    return playing;
}

int MMidiTrack::getPendingCount() const {
    FLockHolder hold(outputLock);
    return pending.getCount();
}

int MMidiTrack::getChaseCount() const {
    FLockHolder hold(outputLock);
    return chaseList.getCount();
}

void MMidiTrack::queueEvent(PEvent* event) {
    if (silenced || !event) return;
    auto* message = static_cast<PMidiEvent*>(event);
    FLockHolder hold(outputLock);
    if (channel >= 0) message->setChannel(static_cast<std::uint8_t>(channel));
    if (message->isNoteOn()) {
        if (message->getPlayMode() == PMidiEvent::playModeChase) return;
        if (message->getPlayMode() == PMidiEvent::playModeSounding && !keepSoundingNote(message)) return;
    } else if (message->getPlayMode() == PMidiEvent::playModeChase) {
        return chase(message);
    }
    if (playing) return deliverPlaying(message);
    pending.insertSorted(message);
}

// A note sounding across the start plays from the position to its end.
bool MMidiTrack::keepSoundingNote(PMidiEvent* message) const {
    const TGTransport* transport = TGTransport::get();
    if (!transport) return true;
    const double position = transport->getClockPositionSeconds();
    if (position > message->getEnd()) return false;
    if (position > message->getStart()) message->moveStartKeepEnd(position - message->getStart());
    return true;
}

void MMidiTrack::chase(PMidiEvent* message) {
    if (message->isKindOf("PSysexEvent")) {
        if (static_cast<PSysexEvent*>(message)->getByteCount() <= maximumChasedSysex) chaseList.insertSorted(message);
        return;
    }
    for (CmIDLink* link = chaseList.getFirst(); link;) {
        auto* kept = static_cast<PMidiEvent*>(link);
        link = link->getNext();
        if (replaces(message, kept)) chaseList.remove(kept);
    }
    chaseList.insertSorted(message);
}

void MMidiTrack::deliverPlaying(PMidiEvent* message) {
    if (const TGTransport* transport = TGTransport::get(); transport && message->getStart() >= 0.0) {
        if (!transport->isOffline()) message->setSongTime(message->getStart());
        message->setStart(transport->toReferenceTime(message->getStart()));
    }
    message->setSource(this);
    outputPort->deliver(message);
    addSent(message);
}

void MMidiTrack::sendNow(PMidiEvent* message) {
    message->setStart(-1.0);
    message->setSource(this);
    outputPort->deliver(message);
    addSent(message);
}

void MMidiTrack::addSent(PMidiEvent* message) {
    FLockHolder hold(outputLock);
    if (!message->getNext() && !message->getPrevious()) sentList.insertSorted(message);
}

void MMidiTrack::start() {
    FLockHolder hold(outputLock);
    playing = true;
    sendQueuedEvents();
}

void MMidiTrack::sendQueuedEvents() {
    FLockHolder hold(outputLock);
    while (CmIDLink* first = pending.removeFirst()) {
        FSharedHolder<PMidiEvent> message(static_cast<PMidiEvent*>(first));
        deliverPlaying(message.get());
    }
}

void MMidiTrack::sendChaseState() {
    FLockHolder hold(outputLock);
    while (CmIDLink* first = chaseList.removeFirst()) {
        FSharedHolder<PMidiEvent> message(static_cast<PMidiEvent*>(first));
        sendNow(message.get());
    }
}

void MMidiTrack::resendChaseState(double time) {
    FLockHolder hold(outputLock);
    for (CmIDLink* link = chaseList.getFirst(); link; link = link->getNext()) {
        FSharedHolder<PMidiEvent> copy(static_cast<PMidiEvent*>(static_cast<PMidiEvent*>(link)->clone()));
        copy->setPlayMode(PMidiEvent::playModeNormal);
        copy->setStart(time);
        queueEvent(copy.get());
    }
}

void MMidiTrack::clearQueue() {
    {
        FLockHolder hold(outputLock);
        playing = false;
        pending.removeAll();
        chaseList.removeAll();
        sentList.removeAll();
        activity->setValue(0);
        activityHold = -1.0;
    }
    MTrack::clearQueue();
}

void MMidiTrack::sendReset(double time) {
    const int first = channel >= 0 ? channel : 0;
    const int last = channel >= 0 ? channel : PMidiInput::channelCount - 1;
    for (int resetChannel = first; resetChannel <= last; ++resetChannel) {
        for (const PMidiResetRow& row : midiResetRows) {
            FSharedHolder<PMidiEvent> message(newMessage(row.type, resetChannel, row.data1, row.data2));
            message->setStart(time);
            queueEvent(message.get());
        }
    }
}

PMidiInstrument* MMidiTrack::findInstrument() const {
    if (outputPort->getConnectionCount() == 0) return nullptr;
    PDevice* device = outputPort->getConnection(0)->getDevice();
    return device && device->isKindOf("PMidiInstrument") ? static_cast<PMidiInstrument*>(device) : nullptr;
}

int MMidiTrack::sendBankAndProgram(int bank, int program, const void* source) {
    const auto send = [this, source](PMidiEvent* made) {
        if (!made) return;
        FSharedHolder<PMidiEvent> message(made);
        if (channel >= 0 && made->isKindOf("PMidiString")) {
            const auto* string = static_cast<const PMidiString*>(made);
            for (int index = 0; index < string->getCount(); ++index)
                string->at(index)->setChannel(static_cast<std::uint8_t>(channel));
        } else if (channel >= 0) {
            message->setChannel(static_cast<std::uint8_t>(channel));
        }
        message->setStart(-1.0);
        message->setSource(source);
        outputPort->deliver(message.get());
    };
    if (PMidiInstrument* instrument = findInstrument()) {
        if (bank >= 0) send(instrument->createBankSelect(channel, bank));
        if (program >= 0) {
            if (bank < 0) bank = 0;
            send(instrument->createProgramChange(channel, bank, program));
        }
        return bank;
    }
    if (bank >= 0) {
        send(newMessage(PMidiEvent::controllerType, channel, PMidiEvent::bankSelectLsbController, bank & 0x7F));
        send(newMessage(PMidiEvent::controllerType, channel, PMidiEvent::bankSelectController, (bank >> 7) & 0x7F));
    }
    if (program >= 0) send(newMessage(PMidiEvent::programChangeType, channel, program & 0x7F, 0));
    return bank;
}

int MMidiTrack::getHeldNoteCount() const {
    FLockHolder hold(outputLock);
    return static_cast<int>(heldNotes.size());
}

void MMidiTrack::receiveMidi(std::intptr_t, PMidiEvent* item) {
    if (!entersTrack(item)) return;
    if (recordInput(item)) return;
    trackHeldNote(item);
    if (thruApplies() && passesThru(item)) thru(item);
}

bool MMidiTrack::isMidiThruActive() {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    return !setup || setup->hasFlag(PMidiSetup::midiThruActive);
}

// Channel filtering looks at the low four bits of every status, system
// exclusive (0xF0, "channel 1") included.
bool MMidiTrack::entersTrack(const PMidiEvent* message) {
    const std::uint8_t status = message->getStatus();
    if (status > PMidiEvent::sysexType) return false;
    const PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup) return true;
    const PMidiFilterSetup& filter = setup->getFilter();
    if (message->getType() == PMidiEvent::controllerType && filter.isControllerFiltered(message->getData1()))
        return false;
    constexpr std::uint8_t channelBits { 0x0F };
    return !filter.isChannelFiltered(status & channelBits);
}

bool MMidiTrack::passesThru(const PMidiEvent* message) {
    const PMidiSetup* setup = PMidiSetup::getSetup();
    return !setup || !setup->getFilter().isThruFiltered(message->getStatus());
}

void MMidiTrack::trackHeldNote(const PMidiEvent* message) {
    const std::pair<std::uint8_t, std::uint8_t> note { message->getChannel(), message->getData1() };
    FLockHolder hold(outputLock);
    const auto held = std::find(heldNotes.begin(), heldNotes.end(), note);
    const bool ends = message->isNoteOff() || (message->isNoteOn() && message->getData2() == 0);
    if (ends && held != heldNotes.end()) heldNotes.erase(held);
    if (message->isNoteOn() && !ends && held == heldNotes.end()) heldNotes.push_back(note);
}

void MMidiTrack::thru(const PMidiEvent* message) {
    if (directThru || !isMidiThruActive()) return;
    FSharedHolder<PMidiEvent> echo(static_cast<PMidiEvent*>(message->clone()));
    const bool timed = echo->hasFlag(keepTimeFlag) || (echo->isNoteOn() && echo->getLength() > 0.0);
    if (!timed) echo->setStart(-1.0);
    if (channel >= 0) echo->setChannel(static_cast<std::uint8_t>(channel));
    echo->setSource(this);
    outputPort->deliver(echo.get());
    FLockHolder hold(outputLock);
    activity->setValue(message->isNoteOn() ? message->getData2() : thruActivity);
    activityHold = std::max(activityHold, referenceNow() + thruHold);
}

double MMidiTrack::referenceNow() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockNow() : static_cast<double>(readMonotonicNanoseconds()) * 1e-9;
}

int MMidiTrack::handleMessage(FMessage* message) {
    if (message->isId(idleMessage)) {
        updateActivity(referenceNow());
        if (const TGTransport* transport = TGTransport::get(); transport && isRecording()) {
            const double laps =
                transport->isCycleActive() ? transport->getCycleCount() * transport->getCycleLength() : 0.0;
            recordStep(transport->getClockPositionSeconds() + laps);
        }
        return 1;
    }
    if (message->isNamed(domainChangedMessage)) {
        if (armed) renewPlayContext();
        return 1;
    }
    const bool on = message->isNamed(soloOnMessage);
    if (!on && !message->isNamed(soloOffMessage)) return MTrack::handleMessage(message);
    if (PStudio* studio = PStudio::get(); studio && soloMessagesSending.load() == 0)
        studio->setSolo(soloState.get(), on);
    return 1;
}

void MMidiTrack::dropQueuedAtOutput() {
    for (int index = 0; index < outputPort->getConnectionCount(); ++index) {
        PPort* target = outputPort->getConnection(index);
        if (target->isKindOf("PMidiOutSocket")) static_cast<PMidiOutSocket*>(target)->removeQueued(this);
    }
}

bool MMidiTrack::reschedule() {
    clearQueue();
    dropQueuedAtOutput();
    const TGTransport* transport = TGTransport::get();
    {
        FLockHolder hold(outputLock);
        playing = transport && transport->getRunState() == TGTransport::running;
    }
    // The walk's lock is taken with no lock of the track held, as the walk takes them.
    MMidiPlayer* player = MMidiPlayer::get();
    if (player && transport && isActive()) player->catchUpSource(this, transport->getPositionSeconds());
    return true;
}

TTime MMidiTrack::getPlayPosition() const {
    const TGTransport* transport = TGTransport::get();
    MMidiPlayer* player = MMidiPlayer::get();
    if (!transport || !player) return MTrack::getPlayPosition();
    const double queued = player->getQueuedPosition();
    const double now = transport->getPositionSeconds();
    return TTime(TTimeDomain::secondsDomain, std::max(queued, now));
}

PSoloMuteState* MMidiTrack::getSoloState() const {
    return soloState.get();
}

bool MMidiTrack::silence(bool on) {
    silenced = on;
    reschedule();
    changed(1);
    return on;
}

// Tells the devices behind the output, unless this is the echo of a solo being passed on.
bool MMidiTrack::solo(bool on) {
    if (soloMessagesSending.load() > 0) return on;
    changed(1);
    ++soloMessagesSending;
    FSharedHolder<FMessage> message(new FMessage(on ? soloOnMessage : soloOffMessage));
    outputPort->forwardMessage(message.get());
    --soloMessagesSending;
    return on;
}

UValue* MMidiTrack::getActivityValue() const {
    return activity.get();
}

double MMidiTrack::getActivityHold() const {
    FLockHolder hold(outputLock);
    return activityHold;
}

// The sent messages that have sounded light the value; the hold keeps it up
// to their end, then it falls by 2 per tick while no note is held.
void MMidiTrack::updateActivity(double now) {
    FLockHolder hold(outputLock);
    while (auto* first = static_cast<PMidiEvent*>(sentList.firstEvent())) {
        if (!(first->getStart() < now)) break;
        FSharedHolder<PMidiEvent> shown(static_cast<PMidiEvent*>(sentList.removeFirst()));
        const bool controller = shown->getType() == PMidiEvent::controllerType;
        activity->setValue(shown->isNoteOn() || controller ? shown->getData2() : sentActivity);
        activityHold = std::max(activityHold, shown->getEnd());
    }
    if (activityHold >= 0.0 && activityHold <= now && heldNotes.empty()) {
        activity->setValue(std::max(activity->getValue() - activityFall, 0));
        if (activity->getValue() == 0) activityHold = -1.0;
    } else if (activity->getValue() > 0) {
        activity->stepDown();
    }
}

void MMidiTrack::setThru(bool on) {
    if (on == thruOn) return;
    const bool before = thruApplies();
    thruOn = on;
    followThru(before);
}

void MMidiTrack::followThru(bool appliedBefore) {
    if (!appliedBefore && thruApplies()) connectThru();
    if (appliedBefore && !thruApplies()) disconnectThru();
}

// The interface echoes by itself when it can; the answer 1 means it does.
// The driver echoes everything it is handed, so it may take thru over only
// while no channel message type is blocked for thru.
void MMidiTrack::connectThru() {
    if (directThru || !isMidiThruActive()) return;
    if (const PMidiSetup* setup = PMidiSetup::getSetup();
        setup && (setup->getFilter().getTypeFlags() & PMidiFilterSetup::channelThruBits) != 0)
        return;
    directThru = sendThruRequest(PMidiInterface::connectThruMessage);
}

void MMidiTrack::disconnectThru() {
    std::vector<std::pair<std::uint8_t, std::uint8_t>> ending;
    {
        FLockHolder hold(outputLock);
        ending.swap(heldNotes);
    }
    for (const auto& [noteChannel, key] : ending) {
        FSharedHolder<PMidiEvent> noteOff(newMessage(PMidiEvent::noteOffType, noteChannel, key, 0));
        sendNow(noteOff.get());
    }
    if (directThru) sendThruRequest(PMidiInterface::disconnectThruMessage);
    directThru = false;
}

bool MMidiTrack::sendThruRequest(const char* name) {
    if (outputPort->getConnectionCount() == 0 || inputPort->getConnectionCount() == 0) return false;
    PPort* outputSocket = outputPort->getConnection(0);
    PPort* inputSocket = inputPort->getConnection(0);
    PDevice* interface = outputSocket->getDevice();
    if (!interface) return false;
    FSharedHolder<FMessage> request(new FMessage(name));
    request->addObjectAttribute(PMidiInterface::thruInputAttribute, outputSocket, false);
    request->addObjectAttribute(PMidiInterface::thruOutputAttribute, inputSocket, false);
    request->addIntAttribute(PMidiInterface::sourceChannelAttribute, -1);
    request->addIntAttribute(PMidiInterface::destinationChannelAttribute, channel);
    return interface->handleMessage(request.get()) == 1;
}

void MMidiTrack::sendAllNotesOff() {
    FSharedHolder<FMessage> notesOff(new FMessage(allNotesOffMessage));
    outputPort->forwardMessage(notesOff.get());
    FSharedHolder<FMessage> reset(new FMessage(PMidiInput::resetMessage));
    if (channel >= 0) reset->addIntAttribute(PMidiInput::channelAttribute, channel + 1);
    outputPort->forwardMessage(reset.get());
}
