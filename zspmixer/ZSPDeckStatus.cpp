#include "zspmixer/ZSPDeck.h"

#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "devices/PAudioChannel.h"
#include "gui/application/UApplication.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPPreviewer.h"
#include "zspmixer/ZSPSyncLink.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* rateChangedFormat { "The samplerate has changed to %d Hz." };
constexpr const char* recordErrorFormat { "Audio Engine Record Error: %s" };
constexpr const char* outOfMemoryText { "Audio Engine Error: Not enough memory" };
constexpr const char* fileTooLongText { "The recorded file has become too long." };
constexpr const char* diskTooSlowText {
    "Either the disk is too slow or the disk's buffer size is too small. Please check the device setup."
};
constexpr const char* noSoundInputText { "Audio Engine Error: No sound input" };
constexpr const char* noSoundOutputText { "Audio Engine Error: No sound output" };
constexpr const char* systemErrorFormat { "Audio Engine System Error: %s" };
UTranslationRecord outOfSyncText { "Audio Engine Error: QORN went out of Sync" };
UTranslationRecord lockStatus { "Lock" };
UTranslationRecord idleStatus { "Idle" };
UTranslationRecord offlineStatus { "Offline" };
constexpr int systemTextRoom { 256 };

// Formats are the constants above, never outside text.
template <typename Value>
std::string filled(const char* format, Value value) {
    const int size = std::snprintf(nullptr, 0, format, value);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, value);
    return out;
}

// The system's text for an error number; strerror_r, since the engine's threads may ask too.
std::string systemText(std::int32_t error) {
    char buffer[systemTextRoom] {};
    return strerror_r(error, buffer, sizeof buffer);
}

// From the queued start until the stop, as the transport's run state says.
bool runs(const TGTransport& transport) {
    return transport.getRequestedState() == TGTransport::running;
}

}  // namespace

void ZSPDeck::idleTick() {
    // The native file system has no change notification to send for new record files.
    refreshPending.store(false);
    if (previewState.load() == previewFinishing && previewEnd.load() < enginePosition()) previewer->stop();
    if (reconfigurePending.load() && !isRecording()) rebuildWhenIdle();
    segments.releaseMemoryBlocks(false);
    countIdleTick();
    pollEngineErrors();
    if (nextTakeFailed.exchange(false)) showAlert(PAudioChannel::createFailedText);
}

// The transport stands still while the channels are numbered again and runs on after.
void ZSPDeck::rebuildWhenIdle() {
    if (previewState.load() != previewNone) previewer->stop();
    TGTransport* transport = TGTransport::get();
    const bool ran = transport && runs(*transport);
    if (transport) {
        transport->stop();
        // Without its clock the transport carries out nothing to wait for.
        if (transport->getClock()) transport->waitForCommands();
    }
    VE_lockAudioProcessing(1);
    reconfigure(true);
    VE_lockAudioProcessing(0);
    if (ran) transport->start();
}

void ZSPDeck::countIdleTick() {
    if (idleTickCount < lastIdleTick) {
        ++idleTickCount;
        return;
    }
    idleTickCount = 0;
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger) return;
    messenger->post(this, new FMessage(stackWindowsMessage));
    if (UApplication* application = UApplication::get())
        messenger->post(application, new FMessage(stackWindowsMessage));
}

void ZSPDeck::pollEngineErrors() {
    if (!engine.isOpen()) return;
    std::int32_t detail = 0;
    const std::uint32_t flags = VE_error(&detail);
    if (flags != 0) reactToEngineErrors(flags, detail);
}

// Each flag of one poll takes effect, in this order.
void ZSPDeck::reactToEngineErrors(std::uint32_t flags, std::int32_t detail) {
    if (flags & VE_ErrorTimecodeStart) timecodeStarted();
    if (flags & VE_ErrorTimecodeStop) timecodeStopped();
    if (flags & VE_ErrorTimecodePosition) timecodeMoved();
    if (flags & VE_ErrorSampleRateChanged)
        sampleRateChanged();
    else if (flags & VE_ErrorDriverReset)
        driverReset();
    if (flags & VE_ErrorLostSync) lostSync();
    if (flags & VE_ErrorOutOfMemory) showAlert(outOfMemoryText);
    if (flags & VE_ErrorRecordFileTooLong) {
        if (!recordErrorShown.exchange(true)) showAlert(fileTooLongText);
    } else if (flags & VE_ErrorDiskTooSlow)
        diskTooSlow((flags & VE_ErrorSystem) != 0, detail);
    if (flags & VE_ErrorNoInput) showAlert(noSoundInputText);
    if (flags & VE_ErrorNoOutput) showAlert(noSoundOutputText);
    if (flags & VE_ErrorTooManySegments) tooManySegments();
    if (flags & VE_ErrorSystem) systemError(detail);
}

// The rate is the one the driver runs at now: the detail word of a poll that also reports a
// system error holds that error's number.
void ZSPDeck::sampleRateChanged() {
    std::int32_t rate = 0;
    VE_getSampleRates(&rate, 1);
    showAlert(filled(rateChangedFormat, rate).c_str());
    if (rate > 0 && rate != static_cast<std::int32_t>(getSampleRate())) setSampleRate(static_cast<float>(rate));
}

// The driver asks to be opened anew (its block size changed) or has gone (its server quit).
// The engine goes on with the default driver; a driver that cannot come back is named to
// the user, who may not have chosen it (a failed switch to a chosen one is told already).
void ZSPDeck::driverReset() {
    const std::string before = engine.currentDriverName();
    if (switchDriver(std::string()) && engine.currentDriverName() != before)
        showAlert(filled(ZSPDeckEngine::driverFailedText, before.c_str()).c_str());
}

void ZSPDeck::lostSync() {
    TGTransport* transport = TGTransport::get();
    if (!transport || !runs(*transport)) return;
    // The stop punches out on the transport's thread; what records is asked before.
    const bool recording = isRecording();
    transport->stop();
    restartTransport(true);
    if (recording) showAlert(filled(recordErrorFormat, getTranslatedString(&outOfSyncText)).c_str());
}

void ZSPDeck::diskTooSlow(bool withSystemText, std::int32_t detail) {
    if (TGTransport* transport = TGTransport::get()) transport->stop();
    if (recordErrorShown.exchange(true)) return;
    std::string text = diskTooSlowText;
    if (withSystemText) text += "\n" + systemText(detail);
    showAlert(filled(recordErrorFormat, text.c_str()).c_str());
}

void ZSPDeck::systemError(std::int32_t detail) {
    showAlert(filled(systemErrorFormat, systemText(detail).c_str()).c_str());
}

// ---- Timecode ---------------------------------------------------------------------------

void ZSPDeck::setTimecodeSync(bool on) {
    VE_setQORNTimeCodeRead(0, on ? 1 : 0);
    showSyncStatus(getTranslatedString(on ? &idleStatus : &offlineStatus));
    timecodeSync = on;
}

void ZSPDeck::showSyncStatus(const char* text) {
    if (TransportDevice* device = TransportDevice::get()) device->displayMessage(text);
}

ZSPDeck::SyncSource ZSPDeck::syncSource() const {
    if (syncLink && syncLink->isActive() && syncLink->isOnline()) return SyncSource::link;
    return timecodeSync ? SyncSource::timecode : SyncSource::none;
}

// The link's start is the transport's start where it stands; the interface's timecode
// is read and the transport plays from a little after it.
void ZSPDeck::timecodeStarted() {
    TGTransport* transport = TGTransport::get();
    const SyncSource source = syncSource();
    if (!transport || source == SyncSource::none) return;
    if (source == SyncSource::timecode) {
        const auto samples = static_cast<double>(VE_getQORNTimeCode() + timecodeStartLead);
        transport->locate(TTime(TTimeDomain::samples, getSampleRate(), samples));
    }
    transport->start();
    showSyncStatus(getTranslatedString(&lockStatus));
}

void ZSPDeck::timecodeStopped() {
    TGTransport* transport = TGTransport::get();
    if (!transport || syncSource() == SyncSource::none || !runs(*transport)) return;
    transport->stop();
    showSyncStatus(getTranslatedString(&idleStatus));
}

void ZSPDeck::timecodeMoved() {
    TGTransport* transport = TGTransport::get();
    if (!transport || syncSource() == SyncSource::none || runs(*transport)) return;
    const auto samples = static_cast<double>(VE_getQORNTimeCode());
    transport->locate(TTime(TTimeDomain::samples, getSampleRate(), samples));
    showSyncStatus(getTranslatedString(&idleStatus));
}
