#include "zspmixer/ZSPDeck.h"

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioChannel.h"
#include "devices/PPort.h"
#include "devices/PRecordImageBuilder.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "gui/values/UValue.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPRecordFile.h"
#include "zspmixer/ZSPRecordState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

namespace {

constexpr FChangeMessage deckChanged { 1 };
// Seconds of a take between two updates of its header while it is written.
constexpr double takeHeaderInterval { 0.1 };

ChannelMask only(int number) {
    ChannelMask mask(ZSPRecordState::audioChannels);
    mask.set(number);
    return mask;
}

double clockPosition() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getClockPositionSeconds() : 0.0;
}

// The engine's song sample of a transport time: the engine cuts a punch there, however far
// behind the transport's clock its blocks run.
std::int64_t sampleAt(double seconds, double rate) {
    return std::llround(seconds * rate);
}

bool transportPunchedIn() {
    const TGTransport* transport = TGTransport::get();
    return transport && transport->isRecording();
}

// The wall clock's second at a time of the engine clock gone by.
std::time_t wallClockAt(double engineNanoseconds) {
    const double ago = std::max(VE_getNanoSeconds() - engineNanoseconds, 0.0) / 1e9;
    const auto now = std::chrono::system_clock::now();
    const auto then =
        now - std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(ago));
    return std::chrono::system_clock::to_time_t(then);
}

bool transportStopped() {
    const TGTransport* transport = TGTransport::get();
    return !transport || transport->getRunState() == TGTransport::stopped ||
           transport->getRunState() == TGTransport::located;
}

}  // namespace

ChannelMask ZSPDeck::armedChannels() const {
    const std::lock_guard<std::mutex> hold(maskLock);
    return recordEnabledMask;
}

bool ZSPDeck::isRecordEnabled(int number) const {
    if (number < 0 || number >= channelCount) return false;
    const std::lock_guard<std::mutex> hold(maskLock);
    return recordEnabledMask.isSet(number);
}

bool ZSPDeck::setRecordEnable(int number, bool on) {
    if (number < 0 || number >= channelCount) return false;
    if (on && !armChannel(number)) return false;
    if (!on) disarmChannel(number);
    refreshSwitches();
    return true;
}

bool ZSPDeck::armChannel(int number) {
    createRecordFile(number);
    PAudioChannel* audio = audioChannel(number);
    if (!audio || !audio->hasRecordFile()) {
        showAlert(noFileText);
        return false;
    }
    registerRecordFile(number);
    ChannelMask armed(ZSPRecordState::audioChannels);
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        recordEnabledMask.set(number);
        armed = recordEnabledMask;
    }
    const bool accepted = ZSPRecordState::instance().setRecordEnabled(armed);
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        recordEnabledMask = armed;
    }
    if (!accepted || !armed.isSet(number)) {
        alertArming(ZSPRecordState::instance().getLastResult());
        return false;
    }
    FSharedHolder<FMessage> message(new FMessage(recordEnableMessage));
    if (number < getNumOutputs()) getOutput(number)->forwardMessage(message.get());
    if (transportPunchedIn() && !reconfigurePending.load()) {
        ChannelMask one = only(number);
        const double time = clockPosition();
        ZSPRecordState::instance().startRecording(one, sampleAt(time, getSampleRate()));
        if (ZSPRecordState::instance().recordingSet().isSet(number)) {
            {
                const std::lock_guard<std::mutex> hold(maskLock);
                triggerPendingMask.set(number);
            }
            PAudioDevice::punchIn(number, time);
            if (autoMonitoring == whileRunning || autoMonitoring == tapeMachine) switchMonitoring(number, true);
        }
    }
    if (autoMonitoring == whileEnabled || (autoMonitoring == tapeMachine && transportStopped()))
        switchMonitoring(number, true);
    else if (autoMonitoring == manualMonitoring)
        if (ZSPChannel* channel = channelOnNumber(number)) channel->switchInputMeter(true);
    return true;
}

void ZSPDeck::disarmChannel(int number) {
    const bool recording = ZSPRecordState::instance().recordingSet().isSet(number);
    if (isRecordEnabled(number) && transportPunchedIn() && recording) {
        ChannelMask one = only(number);
        const double time = clockPosition();
        ZSPRecordState::instance().stopRecording(one, sampleAt(time, getSampleRate()));
        const double trigger = static_cast<double>(VE_getTrackRecordTriggerSamples(number)) / getSampleRate();
        keepTake(number);
        PAudioDevice::punchOut(number, trigger, time);
        if (autoMonitoring == whileRunning || autoMonitoring == tapeMachine) switchMonitoring(number, false);
    }
    ChannelMask armed(ZSPRecordState::audioChannels);
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        recordEnabledMask.clear(number);
        triggerPendingMask.clear(number);
        armed = recordEnabledMask;
    }
    ZSPRecordState::instance().setRecordEnabled(armed);
    FSharedHolder<FMessage> message(new FMessage(recordDisableMessage));
    if (number < getNumOutputs()) getOutput(number)->forwardMessage(message.get());
    ZSPChannel* channel = channelOnNumber(number);
    if (autoMonitoring == whileEnabled || (autoMonitoring == tapeMachine && transportStopped()))
        switchMonitoring(number, false);
    else if (autoMonitoring == manualMonitoring && channel && channel->getParameterValue(ZSPChannel::monitorId) == 0)
        channel->switchInputMeter(false);
}

void ZSPDeck::alertArming(int result) {
    switch (result) {
    case ZSPRecordState::noneEnabled: return showAlert(noInputText);
    case ZSPRecordState::noRecordFile: return showAlert(noRecordFileText);
    case ZSPRecordState::portRecording: return showAlert(inputBusyText);
    default: return showAlert(notEnabledText);
    }
}

// The engine writes the take behind the file's header. Once the engine has the file, the
// take it wrote before is complete on disk, so the writer thread's header updates move on to
// the new file.
void ZSPDeck::registerRecordFile(int number) {
    const PAudioChannel* audio = audioChannel(number);
    if (!audio || !audio->hasRecordFile()) return;
    const CmText recordPath = audio->getRecordPath();
    const char* path = recordPath.getChars();
    const int width = recordWidth(number);
    // The pair's right side follows its left one in the arming as the channel is now.
    if (!(number & 1)) ZSPRecordState::instance().setStereoPair(number, width == 2);
    const std::int64_t offset =
        ZSPRecordFile::writeHeader(path, getRecordFileType(), getSampleRate(), getRecordBits(), width);
    const bool registered = ZSPRecordState::instance().setRecordFile(number, std::max<std::int64_t>(offset, 0), path);
    const std::lock_guard<std::mutex> hold(growingLock);
    GrowingTake& take = growingTakes[static_cast<std::size_t>(number)];
    take.path = registered && offset != ZSPRecordFile::noHeader ? path : "";
    take.width = width;
    take.framesSinceUpdate = 0;
    take.framesBetweenUpdates = std::max<std::int64_t>(std::llround(getSampleRate() * takeHeaderInterval), 1);
    take.stamped = false;
}

// The engine records a stereo mixer channel as an interleaved pair on its even number.
int ZSPDeck::recordWidth(int number) const {
    if (const ZSPChannel* channel = channelOnNumber(number)) return channel->isStereo() && !(number & 1) ? 2 : 1;
    const PAudioChannel* audio = audioChannel(number);
    return audio && audio->isStereo() ? 2 : 1;
}

// A channel switched between mono and stereo after its file was registered records into a
// file of its new width.
void ZSPDeck::fitRecordFiles(const ChannelMask& armed) {
    for (int number = 0; number < channelCount; ++number) {
        if (!armed.isSet(number)) continue;
        const int width = recordWidth(number);
        {
            const std::lock_guard<std::mutex> hold(growingLock);
            const GrowingTake& take = growingTakes[static_cast<std::size_t>(number)];
            if (take.path.empty() || take.width == width) continue;
        }
        registerRecordFile(number);
    }
}

void ZSPDeck::growTakeHeader(int number, int frames) {
    const std::lock_guard<std::mutex> hold(growingLock);
    GrowingTake& take = growingTakes[static_cast<std::size_t>(number)];
    if (take.path.empty()) return;
    if (!take.stamped) {
        const double triggered = VE_getTrackRecordTriggerNanoSeconds(number);
        if (triggered >= 0.0) {
            take.stamped = true;
            ZSPRecordFile::stamp(take.path.c_str(), wallClockAt(triggered));
        }
    }
    take.framesSinceUpdate += frames;
    if (take.framesSinceUpdate < take.framesBetweenUpdates) return;
    take.framesSinceUpdate = 0;
    ZSPRecordFile::finish(take.path.c_str());
}

// The engine has written the whole take once the channel's next file is registered, so
// the take is complete on disk before its end is told to the track.
void ZSPDeck::keepTake(int number) {
    PAudioChannel* audio = audioChannel(number);
    if (!audio || !audio->hasRecordFile()) return;
    const std::string take = audio->getRecordPath().getChars();
    keepRecordFile(number);
    // On the transport's thread, holding the record lock: the idle tick shows the alert.
    if (!createRecordFile(number, false)) nextTakeFailed.store(true);
    registerRecordFile(number);
    ZSPRecordFile::finish(take.c_str());
}

void ZSPDeck::switchMonitoring(int number, bool on) {
    ZSPChannel* channel = channelOnNumber(number);
    if (!channel) return;
    channel->switchMonitor(on);
    channel->switchInputMeter(on);
}

bool ZSPDeck::hasRecordEnabledChannels() const {
    return armedChannels().isAnySet();
}

// The channels' switches show the arming and the monitoring; set by the program, they do
// not call back into the channels' reactions.
void ZSPDeck::refreshSwitches() {
    const ChannelMask armed = armedChannels();
    const ZSPMonitorState& monitors = ZSPMonitorState::instance();
    for (int number = 0; number < layout.getAudioInUse() && number < channelCount; ++number) {
        ZSPChannel* channel = channelOnNumber(number);
        if (!channel || channel->getChannelNumber() != number) continue;
        showSwitch(channel, ZSPChannel::recordEnableId, armed.isSet(number));
        showSwitch(channel, ZSPChannel::monitorId, monitors.isMonitored(number));
        showSwitch(channel, ZSPChannel::meterInputId, monitors.isInputMeterEnabled(number));
    }
    changed(deckChanged);
}

void ZSPDeck::showSwitch(ZSPChannel* channel, std::int32_t id, bool on) {
    if (UValue* value = channel->getParameter(id); value && value->getValue() != (on ? 1 : 0))
        value->setValue(on ? 1 : 0);
}

void ZSPDeck::monitorArmedChannels(bool on) {
    const ChannelMask armed = armedChannels();
    for (int number = 0; number < layout.getAudioInUse() && number < channelCount; ++number)
        if (armed.isSet(number)) switchMonitoring(number, on);
    refreshSwitches();
}

void ZSPDeck::punchIn(double time) {
    fitRecordFiles(armedChannels());
    ChannelMask armed = armedChannels();
    ZSPRecordState::instance().startRecording(armed, sampleAt(time, getSampleRate()));
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        triggerPendingMask = recordEnabledMask;
    }
    const ChannelMask requested = armedChannels();
    for (int number = 0; number < layout.getAudioInUse() && number < channelCount; ++number) {
        if (!requested.isSet(number)) continue;
        PAudioDevice::punchIn(number, time);
        if (autoMonitoring == whileRunning || autoMonitoring == tapeMachine) switchMonitoring(number, true);
    }
    refreshSwitches();
}

void ZSPDeck::punchOut(double time) {
    ChannelMask stopped = armedChannels();
    ZSPRecordState::instance().stopRecording(stopped, sampleAt(time, getSampleRate()));
    const ChannelMask armed = armedChannels();
    recordedSinceStart.store(recordedSinceStart.load() || armed.isAnySet());
    const double rate = getSampleRate();
    ChannelMask rearmed = armed;
    for (int number = 0; number < channelCount; ++number) {
        if (!armed.isSet(number)) continue;
        const bool inUse = number < layout.getAudioInUse();
        const double trigger = static_cast<double>(VE_getTrackRecordTriggerSamples(number)) / rate;
        keepTake(number);
        if (inUse) PAudioDevice::punchOut(number, trigger, time);
        if (inUse && (autoMonitoring == whileRunning || autoMonitoring == tapeMachine)) switchMonitoring(number, false);
        const PAudioChannel* audio = audioChannel(number);
        if (!audio || !audio->hasRecordFile()) rearmed.clear(number);
    }
    ZSPRecordState::instance().setRecordEnabled(rearmed);
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        recordEnabledMask = rearmed;
    }
    refreshSwitches();
}

int ZSPDeck::recordCallback(int channel, const float* data, int frames) {
    ZSPDeck* deck = global();
    return deck ? deck->recordProgress(channel, data, frames) : 0;
}

// The track input behind the channel's output hears the trigger once it is known, then
// every written block.
int ZSPDeck::recordProgress(int number, const float* data, int frames) {
    if (number < 0 || number >= channelCount) return 0;
    growTakeHeader(number, frames);
    if (!createImagesDuringRecord) return 0;
    PRecordImageBuilder* builder = recordImageBuilder(number);
    if (!builder) return 0;
    bool pending = false;
    {
        const std::lock_guard<std::mutex> hold(maskLock);
        pending = triggerPendingMask.isSet(number);
    }
    const std::int64_t trigger = pending ? VE_getTrackRecordTriggerSamples(number) : -1;
    if (trigger >= 0 && builder->setRecordTrigger(static_cast<double>(trigger) / getSampleRate())) {
        const std::lock_guard<std::mutex> hold(maskLock);
        triggerPendingMask.clear(number);
    }
    const PAudioChannel* audio = audioChannel(number);
    // Held for the block: the program's thread may keep or discard the file meanwhile.
    const FSharedHolder<FFileStream> file = audio ? audio->getRecordFile() : FSharedHolder<FFileStream>();
    return builder->onRecordedBlock(data, frames, file.get()) ? 1 : 0;
}

PRecordImageBuilder* ZSPDeck::recordImageBuilder(int number) const {
    const ZSPChannel* channel = channelOnNumber(number);
    const PPort* output = channel ? channel->getOutputPort() : nullptr;
    return output ? dynamic_cast<PRecordImageBuilder*>(output->getConnection(0)) : nullptr;
}

void ZSPDeck::update(CmObject* sender, FChangeMessage message) {
    PAudioDevice::update(sender, message);
    followActiveProjectsFolder();
}

// Only a new folder renews the record files: notices come for many other changes, also while recording.
void ZSPDeck::followActiveProjectsFolder() {
    const MProject* projects = MProject::get();
    const MRoot* root = projects ? projects->getActiveRoot() : nullptr;
    const FNPath* projectFolder = root ? root->getProjectFolder() : nullptr;
    FFileSystem* files = getFileSystem();
    if (!projectFolder || !files) return;
    FSharedHolder<FNPath> folder(new FNPath(recordSubfolder, projectFolder, FNPath::folderKind));
    const CmText path = folder->fullPath();
    if (path.getLength() == 0 || path.compareChars(getRecordFolder().getChars()) == 0) return;
    if (!files->exists(folder.get()) && !files->createFolder(folder.get())) return;
    setRecordFolder(path.getChars());
}

void ZSPDeck::renewRecordFiles(int channel) {
    if (channel < 0) VE_setRecordReverseEndian(getRecordFileType() == aiffFile ? 1 : 0);
    PAudioDevice::renewRecordFiles(channel);
    for (int number = 0; number < portCount && number < channelCount; ++number) {
        if (channel >= 0 && number != channel) continue;
        if (!table[static_cast<std::size_t>(number)]) continue;
        registerRecordFile(number);
    }
}

void ZSPDeck::setRecordName(int number, const char* text) {
    const PAudioChannel* audio = audioChannel(number);
    const bool renews = audio && audio->hasRecordFile() && !isRecording();
    PAudioDevice::setRecordName(number, text);
    if (renews) registerRecordFile(number);
}

bool ZSPDeck::isRecording() const {
    return ZSPRecordState::instance().isRecording() || PAudioDevice::isRecording();
}

void ZSPDeck::setRecordBits(int bits) {
    if (bits == 16 || bits == 24 || bits == 32) {
        recordBytes = bits / 8;
        recordFloat = bits == 32;
    }
    VE_setRecordFormat(recordBytes, recordFloat ? 1 : 0);
    if (bits == 16 || bits == 24 || bits == 32) PAudioDevice::setRecordBits(bits);
}

int ZSPDeck::countRecordStreams() const {
    const ZSPMixerDevice* device = mixer();
    int streams = 0;
    for (int i = 0; device && i < device->getNumChannels(); ++i) {
        const ZSPChannel* channel = device->channelAt(i);
        if (channel->getParameterValue(ZSPChannel::recordEnableId) != 0) streams += channel->isStereo() ? 2 : 1;
    }
    return streams;
}
