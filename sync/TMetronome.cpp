#include "sync/TMetronome.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "sync/SyncDeviceStartUp.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"
#include "zspdll/VE.h"

#include <cmath>

TARVEX_DEFINE_CLASS(TMetronome, PMidiDevice, 0)

namespace {

const FInitializer metronomeHook(&TMetronome::startUp, TMetronome::startUpHookName);

constexpr int metronomeWholeNoteTicks { 1920 };
constexpr int metronomeQuarterTicks { 480 };
constexpr int fullClickLevel { 32767 };
constexpr double nanosecondsPerSecond { 1e9 };
constexpr double secondsPerMinuteOfTempo { 60.0 };

int ticksPerBeat(int denominator) {
    return denominator > 0 ? metronomeWholeNoteTicks / denominator : metronomeQuarterTicks;
}

}  // namespace

TMetronome::TMetronome() : PMidiDevice(deviceName) {
    addOutput(new PMidiOutput(this, outputName), false);
    current = this;
}

TMetronome::~TMetronome() {
    deactivate();
    if (current == this) current = nullptr;
}

CmObject* TMetronome::clone() const {
    return new TMetronome();
}

CmObject* TMetronome::createForStudio(CmObject*) {
    return new TMetronome();
}

bool TMetronome::startUp() {
    return syncdevices::addToStudio(deviceName, &createForStudio, syncdevices::studioFlags);
}

bool TMetronome::activate() {
    if (active) return true;
    state = stopped;
    active = true;
    if (enabled) switchOn();
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->setMetronomeDevice(this);
    return true;
}

bool TMetronome::deactivate() {
    if (!active) return true;
    if (enabled) switchOff();
    if (TransportDevice* transportDevice = TransportDevice::get()) transportDevice->setMetronomeDevice(nullptr);
    active = false;
    return true;
}

int TMetronome::handleMessage(FMessage* message) {
    if (message->isNamed(activateMessage)) {
        if (!enabled) {
            enabled = true;
            if (active) switchOn();
        }
        return 1;
    }
    if (message->isNamed(deactivateMessage)) {
        if (active && enabled) switchOff();
        enabled = false;
        return 1;
    }
    if (message->isNamed(countInMessage)) {
        countIn();
        return 1;
    }
    if (message->isNamed(countInStopMessage)) {
        std::lock_guard<std::recursive_mutex> holder(stateLock);
        state = stopped;
        currentBeat = -1;
        return 1;
    }
    return PMidiDevice::handleMessage(message);
}

void TMetronome::readSettings() {
    const PStudio* studio = PStudio::get();
    if (!studio) return;
    const char* name = getNameText().getChars();
    const struct {
        const char* key;
        std::int32_t* value;
    } keys[] { { midiClickKey, &settings.midiClick },       { channelKey, &settings.channel },
               { highNoteKey, &settings.highNote },         { highVelocityKey, &settings.highVelocity },
               { lowNoteKey, &settings.lowNote },           { lowVelocityKey, &settings.lowVelocity },
               { audioClickKey, &settings.audioClick },     { volumeKey, &settings.volume },
               { precountBarsKey, &settings.precountBars }, { inPlayKey, &settings.inPlay },
               { inRecordKey, &settings.inRecord } };
    for (const auto& entry : keys) studio->readIntSetting(name, entry.key, *entry.value);
}

void TMetronome::takeSignatureTrack(const TGTransport& transport) {
    TSignatureTrack* track = transport.getSignatureTrack();
    if (track == signatureTrack.get()) return;
    if (track) track->retain();
    signatureTrack.reset(track);
}

const TSignatureTrack* TMetronome::getSignatureTrack() {
    std::lock_guard<std::recursive_mutex> holder(stateLock);
    return signatureTrack.get();
}

void TMetronome::update(CmObject* sender, FChangeMessage message) {
    TGTransport* transport = TGTransport::get();
    if (!transport || sender != transport || message != 1) return PMidiDevice::update(sender, message);
    std::lock_guard<std::recursive_mutex> holder(stateLock);
    if (!switchedOn || transport->getSignatureTrack() == signatureTrack.get()) return;
    takeSignatureTrack(*transport);
    relocate(*transport, transport->getPositionSeconds() + (state == running ? leadTime : 0.0));
    if (state == running)
        nextClickReference = transport->toReferenceTime(transport->ticksToSeconds(next.barStart) + clickOffset);
}

void TMetronome::switchOn() {
    if (switchedOn) return;
    PMidiDevice::activate();
    readSettings();
    TGTransport* transport = TGTransport::get();
    if (transport) {
        {
            std::lock_guard<std::recursive_mutex> holder(stateLock);
            takeSignatureTrack(*transport);
        }
        transport->addDependent(this);
        transport->addListener(&listener);
        callback = transport->addScheduledCallback(&ticker, tickId, tickPeriod, 1, true);
        leadTime = transport->getStartDelay() + leadMargin;
    }
    if (settings.audioClick) {
        VE_makeClick(nullptr, nullptr, fullClickLevel, fullClickLevel);
        VE_setClickVolume(settings.volume);
    }
    switchedOn = true;
    if (!transport) return;
    if (transport->getRunState() == TGTransport::running) {
        listener.locate(TTime(TTimeDomain::secondsDomain, transport->getPositionSeconds() + leadTime));
        listener.start();
        return;
    }
    // Switched on while the transport stands: the clicks begin where playing will begin, with
    // the downbeat there when the position lies on a beat, as after a locate.
    listener.locate(TTime(TTimeDomain::secondsDomain, transport->getPositionSeconds()));
}

void TMetronome::switchOff() {
    if (!switchedOn) return;
    listener.stop();
    if (TGTransport* transport = TGTransport::get()) {
        transport->removeScheduledCallback(callback);
        transport->removeListener(&listener);
        transport->removeDependent(this);
    }
    callback = nullptr;
    {
        std::lock_guard<std::recursive_mutex> holder(stateLock);
        signatureTrack.reset();
    }
    PMidiDevice::deactivate();
    switchedOn = false;
}

int TMetronome::beatTicks() const {
    return ticksPerBeat(next.denominator);
}

void TMetronome::relocate(const TGTransport& transport, double songSeconds) {
    const TSignatureTrack* signatures = signatureTrack.get();
    if (!signatures) return;
    const double ticks = transport.secondsToTicks(songSeconds);
    const auto whole = static_cast<std::int32_t>(std::floor(ticks));
    signatures->ticksToBarBeat(whole, next);
    const int beatLength = beatTicks();
    const bool onBeat = next.tick == 0 && static_cast<double>(whole) == ticks;
    next.tick = 0;
    if (!onBeat && ++next.beat >= next.numerator) {
        next.beat = 0;
        ++next.bar;
        next.barStart += next.numerator * beatLength;
    }
    // From here on barStart holds the click's own tick position.
    next.barStart += next.beat * beatLength;

    TBarPosition punch;
    const auto punchTicks = static_cast<std::int32_t>(
        std::floor(transport.secondsToTicks(transport.getPunchInTime().getValueIn(TTimeDomain::secondsDomain))));
    signatures->ticksToBarBeat(punchTicks, punch);
    const double barLength = static_cast<double>(punch.numerator) * ticksPerBeat(punch.denominator);
    precountStart = transport.ticksToSeconds(punch.barStart - settings.precountBars * barLength);
    relocated = true;
}

bool TMetronome::clickSounds(const TGTransport& transport, double clickSeconds) const {
    if (settings.inPlay) return true;
    if (settings.inRecord && transport.isRecording()) return true;
    if (!transport.isPunchInOn() || clickSeconds < precountStart) return false;
    const TTime& until = settings.inRecord ? transport.getPunchOutTime() : transport.getPunchInTime();
    return clickSeconds < until.getValueIn(TTimeDomain::secondsDomain);
}

void TMetronome::playClick(const TGTransport& transport, double time, bool high, bool inStop) {
    const double reference = inStop ? time : transport.toReferenceTime(time);
    PPort* output = getOutput(0);
    if (settings.midiClick && output) {
        auto* note = new PMidiEvent(
            static_cast<std::uint8_t>(PMidiEvent::noteOnType | (settings.channel & PMidiEvent::channelMask)),
            static_cast<std::uint8_t>((high ? settings.highNote : settings.lowNote) & PMidiEvent::dataMask),
            static_cast<std::uint8_t>((high ? settings.highVelocity : settings.lowVelocity) & PMidiEvent::dataMask));
        note->setStart(reference);
        // Placed on the song like the notes of the tracks, so that a driver
        // counting the song in its own frames keeps the clicks on the tempo map.
        if (!inStop) note->setSongTime(time);
        note->setLength(noteLength);
        output->deliver(note);
        note->release();
    }
    if (!settings.audioClick) return;
    const int kind = high ? highClick : lowClick;
    if (inStop) {
        VE_clickInStop(kind, VE_samplePosAtNanoSeconds(reference * nanosecondsPerSecond));
    } else {
        const double samples = transport.getSampleRate() * transport.toTransportTime(reference);
        VE_click(kind, std::llround(samples));
    }
}

void TMetronome::advanceBeat(const TGTransport&) {
    const int beatLength = beatTicks();
    next.barStart += beatLength;
    if (next.barStart < next.nextSignature) {
        if (++next.beat >= next.numerator) {
            next.beat = 0;
            ++next.bar;
        }
        return;
    }
    if (const TSignatureTrack* signatures = signatureTrack.get()) {
        const std::int32_t clickTicks = next.barStart;
        signatures->ticksToBarBeat(clickTicks, next);
        next.barStart = clickTicks;
    }
}

void TMetronome::scheduleClick(const TGTransport& transport) {
    const double clickSeconds = transport.ticksToSeconds(next.barStart);
    if (clickSounds(transport, clickSeconds)) playClick(transport, clickSeconds + clickOffset, next.beat == 0, false);
    currentBeat = next.beat;
    advanceBeat(transport);
    if (transport.isCycleActive() &&
        transport.ticksToSeconds(next.barStart) >= transport.getRightLocator().getValueIn(TTimeDomain::secondsDomain)) {
        relocate(transport, transport.getLeftLocator().getValueIn(TTimeDomain::secondsDomain));
        clickOffset += transport.getCycleLength();
    }
    nextClickReference = transport.toReferenceTime(transport.ticksToSeconds(next.barStart) + clickOffset);
}

void TMetronome::playCountInClick(const TGTransport& transport) {
    playClick(transport, nextCountInClick, countInBeat == 0, true);
    nextCountInClick += secondsPerBeat;
    if (++countInBeat >= countInBeatsPerBar) {
        countInBeat = 0;
        --countInBarsLeft;
    }
}

void TMetronome::tick(double now) {
    TGTransport* transport = TGTransport::get();
    if (!transport || isOffline()) return;
    std::lock_guard<std::recursive_mutex> holder(stateLock);
    if (state == countingIn) {
        if (countInEnd - leadTime < now) {
            transport->startAt(countInEnd, transport->getLeftLocator());
            state = countInDone;
        } else if (countInBarsLeft > 0 && now > nextCountInClick - leadTime) {
            playCountInClick(*transport);
        }
        return;
    }
    if (state == running && now > nextClickReference - leadTime) scheduleClick(*transport);
}

void TMetronome::countIn() {
    TGTransport* transport = TGTransport::get();
    if (!transport || !switchedOn) return;
    std::unique_lock<std::recursive_mutex> taking(stateLock);
    takeSignatureTrack(*transport);
    const TSignatureTrack* signatures = signatureTrack.get();
    taking.unlock();
    if (!signatures) return;
    leadTime = transport->getStartDelay() + leadMargin;
    const TTime left = transport->getLeftLocator();
    const double tempo = transport->getTempoAtTime(left);
    TBarPosition bar;
    signatures->ticksToBarBeat(
        static_cast<std::int32_t>(std::floor(transport->secondsToTicks(left.getValueIn(TTimeDomain::secondsDomain)))),
        bar);
    transport->locate(left);
    transport->waitForCommands();
    std::lock_guard<std::recursive_mutex> holder(stateLock);
    countInBarsLeft = settings.precountBars;
    countInBeatsPerBar = bar.numerator;
    countInBeat = 0;
    secondsPerBeat =
        static_cast<double>(ticksPerBeat(bar.denominator)) / metronomeQuarterTicks * secondsPerMinuteOfTempo / tempo;
    nextCountInClick = transport->getClockNow() + leadTime;
    countInEnd = nextCountInClick + bar.numerator * settings.precountBars * secondsPerBeat;
    if (countInBarsLeft <= 0) {
        state = countingIn;
        return;
    }
    playCountInClick(*transport);
    state = countingIn;
}

bool TMetronome::Listener::start() {
    TGTransport* transport = TGTransport::get();
    if (!transport || owner.isOffline()) return true;
    std::lock_guard<std::recursive_mutex> holder(owner.stateLock);
    owner.leadTime = transport->getStartDelay() + leadMargin;
    // Never located: the clicks begin where playing begins.
    if (!owner.relocated) owner.relocate(*transport, transport->getPositionSeconds());
    owner.nextClickReference =
        transport->toReferenceTime(transport->ticksToSeconds(owner.next.barStart) + owner.clickOffset);
    owner.state = running;
    owner.tick(owner.nextClickReference);
    return true;
}

bool TMetronome::Listener::stop() {
    if (owner.isOffline()) return true;
    std::lock_guard<std::recursive_mutex> holder(owner.stateLock);
    if (owner.state == countingIn) return true;
    owner.currentBeat = -1;
    owner.state = stopped;
    VE_click(-1, 0);
    return true;
}

bool TMetronome::Listener::locate(const TTime& position) {
    TGTransport* transport = TGTransport::get();
    if (!transport || owner.isOffline()) return true;
    std::lock_guard<std::recursive_mutex> holder(owner.stateLock);
    if (transport->getRunState() != TGTransport::running) owner.clickOffset = 0.0;
    owner.relocate(*transport, position.getValueIn(TTimeDomain::secondsDomain));
    return true;
}
