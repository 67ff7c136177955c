// The transport device's answers to its values' changes, to the transport's
// changes, and its idle tick.

#include "transport/TransportDevice.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/windows/UAlert.h"
#include "transport/TBarPosition.h"
#include "transport/TGTransport.h"
#include "transport/TMarkerTarget.h"
#include "transport/TPrerollValue.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoValue.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>

namespace {

constexpr const char* locateSelectionAction { "Locate Selection" };

void sendMessageTo(PDevice* device, const char* name) {
    FMessage message(name);
    device->handleMessage(&message);
}

TGTransport& transport() {
    return *TGTransport::get();
}

TTime seconds(double value) {
    return TTime(TTimeDomain::secondsDomain, value);
}

}  // namespace

void TransportDevice::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == TGTransport::get()) {
        if (message == 1) followTransport();
        return;
    }
    if (message == UValue::valueChanged && sender && sender->isKindOf("UValue"))
        handleValue(static_cast<UValue*>(sender));
}

TransportDevice::Handler TransportDevice::handlerFor(std::int32_t tag) const {
    if (tag >= tagSetMarker && tag < tagSetMarker + 2 * markerCount) return &TransportDevice::onMarker;
    switch (tag) {
    case tagStart: return &TransportDevice::onStart;
    case tagStop: return &TransportDevice::onStop;
    case tagForward:
    case tagRewind: return &TransportDevice::onWind;
    case tagRecord: return &TransportDevice::onRecord;
    case tagAutoPunchIn:
    case tagAutoPunchOut: return &TransportDevice::onAutoPunch;
    case tagCycle: return &TransportDevice::onCycle;
    case tagPosition: return &TransportDevice::onPosition;
    case tagDisplayTime: return &TransportDevice::onDisplayTime;
    case tagDisplayFormat: return &TransportDevice::onDisplayFormat;
    case tagTempo: return &TransportDevice::onTempo;
    case tagSignature: return &TransportDevice::onSignature;
    case tagPunchInTime:
    case tagPunchOutTime: return &TransportDevice::onPunchTime;
    case tagLeftLocator:
    case tagRightLocator: return &TransportDevice::onLocator;
    case tagEditMode: return &TransportDevice::onEditMode;
    case tagMastertrack: return &TransportDevice::onMastertrack;
    case tagNudgeUp:
    case tagNudgeDown: return &TransportDevice::onNudge;
    case tagMetronome: return &TransportDevice::onMetronome;
    case tagUsePrePost: return &TransportDevice::onUsePrePost;
    case tagSyncOnline: return &TransportDevice::onSyncOnline;
    default: return nullptr;
    }
}

void TransportDevice::handleValue(UValue* value) {
    if (!TGTransport::get()) return;
    const Handler handler = handlerFor(value->getTag());
    // An offline transport (a mixdown) takes no requests: only the buttons follow it.
    if (handler && transport().playMode != TGTransport::offlinePlayMode) (this->*handler)(value);
    refreshButtons();
}

bool TransportDevice::playRequested() const {
    TGTransport* global = TGTransport::get();
    if (global && global->getRequestedState() == TGTransport::running) return true;
    return targetRolling && targetIsExternal();
}

bool TransportDevice::targetIsExternal() const {
    const TTransportListener* own = TGTransport::get();
    return target && target != own;
}

double TransportDevice::clockNow() const {
    TGTransport* global = TGTransport::get();
    return global ? global->getClockNow() : 0.0;
}

TTime TransportDevice::prerollOffset() const {
    return isOn(tagUsePrePost) ? preRollValue->getTime() : seconds(0.0);
}

void TransportDevice::locateTarget(const TTime& time) {
    if (target) target->locate(time);
}

void TransportDevice::startTarget() {
    if (!target) return;
    target->start();
    targetRolling = targetIsExternal();
}

// A machine that rolls takes no locate: it is stopped first, and started again from there.
void TransportDevice::jumpWhilePlaying(const TTime& time) {
    if (targetRolling && targetIsExternal()) stopTarget();
    locateTarget(time);
    startTarget();
}

void TransportDevice::stopTarget() {
    if (target) target->stop();
    targetRolling = false;
}

void TransportDevice::stopWinding() {
    forwarding = rewinding = false;
    setQuietly(tagForward, false);
    setQuietly(tagRewind, false);
}

void TransportDevice::onStart(UValue* value) {
    if (!value->getValue() || endCountIn()) return;
    if (winding()) {
        locateTarget(positionValue->getTime());
        startTarget();
        stopWinding();
        return;
    }
    if (playRequested()) return;
    if (holdDeadline > 0.0) {
        lastStartPosition = displayValue->getTime();
        locateTarget(lastStartPosition);
        holdDeadline = 0.0;
    } else {
        lastStartPosition = positionValue->getTime();
    }
    const TTime preroll = prerollOffset();
    if (preroll.getValue() != 0.0) locateTarget(TTime(seconds(lastStartPosition.diff(preroll))));
    startTarget();
    wasPlaying = true;
}

void TransportDevice::onStop(UValue* value) {
    if (!value->getValue() || endCountIn()) return;
    if (playRequested()) {
        stopTarget();
        if (!winding()) positionValue->setTime(returnToStart ? lastStartPosition : transport().getPosition());
        locateTarget(positionValue->getTime());
        displayValue->setTime(positionValue->getTime());
        stopWinding();
        return;
    }
    if (winding()) {
        stopWinding();
        return;
    }
    if (transport().getPosition().isGreater(lastStartPosition)) {
        positionValue->setTime(lastStartPosition);
        locateTarget(lastStartPosition);
        displayValue->setTime(lastStartPosition);
    }
}

void TransportDevice::onWind(UValue* value) {
    const bool forward = value->getTag() == tagForward;
    if (recording) {
        value->setValue(0);
        return;
    }
    bool& flag = forward ? forwarding : rewinding;
    if (value->getValue()) {
        windStartClock = clockNow();
        windStartTime = displayValue->getTime().getValue();
        setQuietly(forward ? tagRewind : tagForward, false);
        (forward ? rewinding : forwarding) = false;
        flag = true;
        return;
    }
    if (!flag) return;
    flag = false;
    // A locate request replaces the play request, so whether play was requested is read first.
    if (playRequested())
        jumpWhilePlaying(displayValue->getTime());
    else
        locateTarget(displayValue->getTime());
}

void TransportDevice::onRecord(UValue* value) {
    if (value->getValue() && !playRequested()) {
        stopWinding();
        if (isOn(tagSyncOnline)) return tellRecordWaitsForSync();
        if (isOn(tagAutoPunchIn)) return onAutoPunchRecord();
    }
    toggleRecord(value->getValue() != 0);
}

// With Sync on the sync source starts the transport: Record only waits for it, and a user who
// sees nothing happen is told so, and told of the missing source that would never come.
void TransportDevice::tellRecordWaitsForSync() {
    if (timecodeSource || machineControl) return showStatus(getTranslatedString(&waitingForSyncText));
    showStatus(getTranslatedString(&noSyncSourceStatusText));
    if (UController::get()) UAlert::show(getTranslatedString(&noSyncSourceText));
}

void TransportDevice::onAutoPunchRecord() {
    if (endCountIn()) return;
    if (metronomeDevice && isOn(tagMetronome)) {
        sendMessageTo(metronomeDevice, "CountIn");
        countIn = true;
        recording = false;
        stopWinding();
    }
    lastStartPosition = holdDeadline > 0.0 ? displayValue->getTime() : positionValue->getTime();
    holdDeadline = 0.0;
    locateTarget(TTime(seconds(punchInValue->getTime().diff(prerollOffset()))));
    startTarget();
    if (stopAfterPunchout && isOn(tagAutoPunchOut))
        transport().setAutoStop(rightValue->getTime().sum(postRollValue->getTime()), true);
}

// Record while stopped starts play where it records: that is where play began, for a Stop
// that returns to the start position.
void TransportDevice::toggleRecord(bool on) {
    if (on && !recording) {
        if (playRequested()) {
            transport().queuePunchIn();
        } else if (prerollOffset().getValue() != 0.0) {
            const TTime from = positionValue->getTime();
            lastStartPosition = from;
            locateTarget(TTime(seconds(from.diff(prerollOffset()))));
            startTarget();
            transport().waitForCommands();
            transport().punchInAt(from.getValueIn(TTimeDomain::secondsDomain));
        } else {
            lastStartPosition = positionValue->getTime();
            startTarget();
            transport().queuePunchIn();
        }
        recording = true;
    } else if (!on && recording) {
        setQuietly(tagAutoPunchIn, false);
        transport().setPunchIn(false);
        transport().queuePunchOut();
        recording = false;
    }
}

void TransportDevice::onAutoPunch(UValue* value) {
    const bool on = value->getValue() != 0;
    if (value->getTag() == tagAutoPunchIn) {
        transport().setPunchIn(on);
    } else {
        transport().setPunchOut(on);
        if (!on && recording && stopAfterPunchout) transport().setAutoStop(-1.0, true);
    }
    setModified();
}

void TransportDevice::onCycle(UValue* value) {
    if (!recording) transport().setCycle(value->getValue() != 0);
    value->setValue(transport().isCycleOn() ? 1 : 0);
    setModified();
}

void TransportDevice::onPosition(UValue*) {
    if (recording) return;
    const std::int32_t mode = transport().playMode;
    if (mode == 2) return locateTarget(positionValue->getTime());
    if (mode != 0) return;
    if (!playRequested()) return locateTarget(positionValue->getTime());
    lastStartPosition = positionValue->getTime();
    jumpWhilePlaying(lastStartPosition);
}

void TransportDevice::onDisplayTime(UValue*) {
    holdDeadline = clockNow() + displayHoldSeconds;
}

void TransportDevice::onDisplayFormat(UValue*) {
    transport().setDisplayFormat(formatValue->getValue());
    setModified();
}

void TransportDevice::onTempo(UValue*) {
    transport().getTempoTrack()->setFixedTempo(tempoValue->getFloat());
}

void TransportDevice::onSignature(UValue*) {
    TSignatureTrack* track = transport().getSignatureTrack();
    std::int32_t bar = 0;
    if (!transport().getTempoTrack()->isFixedMode()) {
        TBarPosition position;
        track->ticksToBarBeat(static_cast<std::int32_t>(transport().getMusicalPosition()), position);
        bar = position.bar;
    }
    TSignatureAccessor accessor(track, TSignatureAccessor::writeMode);
    accessor.set(bar, signatureValue->getNumerator(), signatureValue->getDenominator());
}

void TransportDevice::onPunchTime(UValue* value) {
    if (value->getTag() == tagPunchInTime)
        transport().setPunchInTime(punchInValue->getTime());
    else
        transport().setPunchOutTime(punchOutValue->getTime());
    setModified();
}

void TransportDevice::onLocator(UValue* value) {
    if (recording) {
        leftValue->setTime(transport().getLeftLocator());
        rightValue->setTime(transport().getRightLocator());
        return;
    }
    transport().setLocators(leftValue->getTime(), rightValue->getTime());
    // The punch point follows its locator in the transport too, which punches at its own
    // copy: a locator typed into the panel or moved by its marker is where Punch In and
    // Punch Out act.
    if (value->getTag() == tagLeftLocator) {
        punchInValue->setTime(transport().getLeftLocator());
        transport().setPunchInTime(transport().getLeftLocator());
    } else {
        punchOutValue->setTime(transport().getRightLocator());
        transport().setPunchOutTime(transport().getRightLocator());
    }
    setModified();
}

void TransportDevice::onEditMode(UValue* value) {
    transport().deferChanged(1);
    if (value->getValue()) {
        FSharedHolder<GAction> action(new GAction(commandCategory, locateSelectionAction));
        action->submit();
    }
    setModified();
}

void TransportDevice::onMastertrack(UValue* value) {
    transport().getTempoTrack()->setFixedMode(value->getValue() == 0);
    setModified();
}

void TransportDevice::onNudge(UValue* value) {
    if (!value->getValue() || recording) return;
    value->setValue(0);
    TTime moved(transport().getDisplayDomain(), positionValue->getTime());
    moved.addValue(value->getTag() == tagNudgeUp ? 1.0 : -1.0);
    positionValue->setTimeAndNotify(moved);
    displayValue->setTime(positionValue->getTime());
}

void TransportDevice::onMarker(UValue* value) {
    if (!value->getValue() || !markerTarget) return;
    value->setValue(0);
    const std::int32_t tag = value->getTag();
    if (tag < tagLocateMarker)
        markerTarget->setMarker(tag - tagSetMarker + 1, positionValue->getTime());
    else
        markerTarget->locateToMarker(tag - tagLocateMarker + 1);
}

void TransportDevice::onSetting(UValue*) {
    setModified();
}

void TransportDevice::onUsePrePost(UValue*) {
    setModified();
}

void TransportDevice::onMetronome(UValue* value) {
    if (metronomeDevice) sendMessageTo(metronomeDevice, value->getValue() ? "Activate" : "Deactivate");
    setModified();
}

void TransportDevice::onSyncOnline(UValue* value) {
    if (value->getValue())
        syncOn();
    else
        syncOff();
}

// While a count-in runs, Start, Stop and Record end it instead of acting.
bool TransportDevice::endCountIn() {
    if (!countIn || !metronomeDevice) return false;
    sendMessageTo(metronomeDevice, "CountInStop");
    countIn = false;
    return true;
}

void TransportDevice::addShuttleClient(CmObject* client) {
    shuttleClients.push_back(client);
}

void TransportDevice::removeShuttleClient(CmObject* client) {
    std::erase(shuttleClients, client);
}

void TransportDevice::tellShuttleClients(const char* name, const char* attribute, std::int32_t value) {
    for (CmObject* client : shuttleClients) {
        FMessage message(name);
        if (attribute) message.addIntAttribute(attribute, value);
        client->handleMessage(&message);
    }
}

void TransportDevice::tellShuttleClientsLocate(const TTime& time) {
    for (CmObject* client : shuttleClients) {
        FMessage message("Locate");
        message.addObjectAttribute("Time", new TTime(time), true);
        client->handleMessage(&message);
    }
}

void TransportDevice::setShuttleMode(std::int32_t mode) {
    shuttleMode = mode;
    tellShuttleClients("Shuttle Mode", "Mode", mode);
}

void TransportDevice::setShuttleDirection(std::int32_t direction) {
    shuttleDirection = direction;
    if (shuttleActive && shuttleMode == 1) {
        forwarding = direction >= 0;
        rewinding = !forwarding;
    }
    tellShuttleClients("Shuttle Direction", "Direction", direction);
}

void TransportDevice::shuttle(bool begin) {
    if (shuttleMode == 0 || begin == shuttleActive) return;
    shuttleActive = begin;
    if (begin) {
        shuttleDirection = forwarding ? 1 : (rewinding ? -1 : shuttleDirection);
        if (shuttleMode != 1 && playRequested()) {
            stopTarget();
            displayValue->setTime(transport().getPosition());
        }
        tellShuttleClients("Shuttle begin", nullptr, 0);
        return;
    }
    if (shuttleMode != 1) {
        stopTarget();
        locateTarget(displayValue->getTime());
    }
    tellShuttleClients("Shuttle end", nullptr, 0);
}

// The status says Sync is on before the devices are told, so that what they show comes after.
void TransportDevice::syncOn() {
    showStatus(getTranslatedString(&syncOnlineText));
    if (timecodeSource) sendMessageTo(timecodeSource, "SyncActivate");
    if (machineControl) sendMessageTo(machineControl, "TransportActivate");
    if (!playRequested()) locateTarget(displayValue->getTime());
}

void TransportDevice::syncOff() {
    if (playRequested()) press(tagStop);
    if (timecodeSource) sendMessageTo(timecodeSource, "SyncDeactivate");
    if (machineControl) sendMessageTo(machineControl, "TransportDeactivate");
    showStatus(getTranslatedString(&syncOfflineText));
    if (!playRequested()) locateTarget(displayValue->getTime());
}

void TransportDevice::setLocators(const TTime& left, const TTime& right, bool play) {
    if (recording) return;
    leftValue->setTime(left);
    rightValue->setTime(right);
    transport().setLocators(left, right);
    punchInValue->setTime(left);
    punchOutValue->setTime(right);
    transport().setPunchInTime(left);
    transport().setPunchOutTime(right);
    if (!play) return;
    setQuietly(tagCycle, true);
    transport().setCycle(true);
    locateTarget(TTime(seconds(left.diff(prerollOffset()))));
    press(tagStart);
}

void TransportDevice::followTransport() {
    TGTransport& global = transport();
    lastShownTime = -1.0;
    const bool playing = global.getRequestedState() == TGTransport::running;
    if (!playing) displayValue->setTime(global.getPosition());
    setQuietly(tagCycle, global.isCycleOn());
    recording = global.isRecording();
    leftValue->setTime(global.getLeftLocator());
    rightValue->setTime(global.getRightLocator());
    if (recording && stopAfterPunchout && isOn(tagAutoPunchOut) &&
        global.getLocateTarget().isLess(global.getRightLocator()))
        global.setAutoStop(global.getRightLocator().sum(postRollValue->getTime()), true);
    if (wasPlaying && !playing && deactivatePunchInOnStop) {
        setQuietly(tagAutoPunchIn, false);
        global.setPunchIn(false);
    }
    wasPlaying = playing;
    if (global.getRunState() == TGTransport::running) countIn = false;
    setQuietly(tagMastertrack, !global.getTempoTrack()->isFixedMode());
    followDisplayFormat();
    showDisplayFormat();
    refreshButtons();
}

void TransportDevice::followDisplayFormat() {
    const TTimeDomain& inUse = transport().getDisplayDomain();
    if (!followedDisplayDomain.differs(inUse)) return;
    followedDisplayDomain = inUse;
    if (formatValue->getDomain().differs(inUse))
        formatValue->setDomain(inUse);
    else
        formatValue->changed(UValue::valueChanged);
}

// The format menu names the format the position is shown in, whoever chose it.
void TransportDevice::showDisplayFormat() {
    const int kind = transport().getDisplayDomain().getKind();
    if (formatValue->getValue() != kind) formatValue->setValue(kind);
}

void TransportDevice::refreshButtons() {
    const bool playing = playRequested();
    setQuietly(tagStop, !playing);
    setQuietly(tagStart, playing);
    setQuietly(tagForward, forwarding);
    setQuietly(tagRewind, rewinding);
    setQuietly(tagRecord, recording);
}

void TransportDevice::idle() {
    TGTransport* global = TGTransport::get();
    if (!global) return;
    double shown = displayValue->getTime().getValue();
    // The clock is read only where the shown time follows it: standing still with no hold
    // running out, the time is the one shown already.
    if (rewinding) {
        shown = std::max(0.0, windStartTime - (clockNow() - windStartClock) * windSpeed);
        if (shown == 0.0) {
            rewinding = false;
            setQuietly(tagRewind, false);
        }
    } else if (forwarding) {
        shown = windStartTime + (clockNow() - windStartClock) * windSpeed;
    } else if (!playRequested() && holdDeadline > 0.0 && clockNow() >= holdDeadline) {
        holdDeadline = 0.0;
        locateTarget(displayValue->getTime());
    } else if (playRequested() && !global->hasPendingCommands() && holdDeadline == 0.0) {
        shown = global->getPositionSeconds();
    }
    shown = std::max(0.0, shown);
    displayValue->setTime(seconds(shown));
    followWinding();
    const TTime displayed = displayValue->getTime();
    // The tempo and the signature change without the time moving too: a linked program, an
    // edit of the tempo track or its undo sets them, and the fields follow at once.
    showChangedValuesAt(displayed);
    if (displayed.getValue() == lastShownTime) return;
    lastShownTime = displayed.getValue();
    positionValue->setTime(displayed);
    TTime end;
    positionValue->getUpperBound(end);
    if (!recording && shown > end.getValueIn(TTimeDomain::secondsDomain)) press(tagStop);
    tellShuttleClientsLocate(displayValue->getTime());
}

TransportDevice::ShownValues TransportDevice::valuesSourceAt(const TTime& time) const {
    const TGTransport& global = transport();
    ShownValues source;
    source.time = time.getValue();
    source.timeKind = time.getKind();
    if (const TTempoTrack* tempo = global.getTempoTrack()) {
        source.tempoTrack = tempo;
        source.tempoStamp = tempo->getEditStamp();
    }
    if (const TSignatureTrack* signature = global.getSignatureTrack()) {
        source.signatureTrack = signature;
        source.signatureStamp = signature->getEditStamp();
    }
    source.tempo = tempoValue->getFloat();
    signatureValue->getRational(source.numerator, source.denominator);
    return source;
}

// Working the tempo and the signature out anew cost the idle tick more than all the rest it
// does standing still; the fields are set again only when a source or the fields changed.
void TransportDevice::showChangedValuesAt(const TTime& time) {
    if (valuesSourceAt(time) == shownValues) return;
    showValuesAt(time);
    shownValues = valuesSourceAt(time);
}

void TransportDevice::showValuesAt(const TTime& time) {
    TGTransport& global = transport();
    tempoValue->setFloat(static_cast<float>(global.getTempoAtTime(time)));
    std::int16_t numerator = 4;
    std::int16_t denominator = 4;
    const double ticks = time.getValueIn(global.getMusicalDomain());
    global.getSignatureTrack()->getSignatureAt(static_cast<std::int32_t>(ticks), numerator, denominator);
    signatureValue->setRational(numerator, denominator);
}

// Winding drives the shuttle: it begins with the wind and ends with it.
void TransportDevice::followWinding() {
    if (winding() && !shuttleActive) {
        setShuttleMode(1);
        setShuttleDirection(forwarding ? 1 : -1);
        shuttle(true);
    } else if (!winding() && shuttleActive) {
        shuttle(false);
    }
}
