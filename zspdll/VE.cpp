#include "zspdll/VE.h"

#include "zspdll/AudioDriver.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/Engine.h"
#include "zspdll/LinkCable.h"
#include "zspdll/Mixer.h"
#include "zspdll/VeCallLog.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace zsp {

namespace {

// The position of the last timecode the ring brought.
std::atomic<std::int64_t>& linkTimecode() {
    static std::atomic<std::int64_t> position { 0 };
    return position;
}

thread_local std::int64_t timeStamp = -1;

Engine& engine() {
    return Engine::instance();
}

void copyName(char* buffer, const std::string& name, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    const std::size_t n = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

// Parameters of the master section arrive with channel -1 or 0; they are the master's.
bool isMasterParam(int param) {
    switch (param) {
    case VE_ParamSendEffectOn:
    case VE_ParamSendEffectLevel:
    case VE_ParamOutputLevels:
    case VE_ParamMasterOn:
    case VE_ParamMasterInsertOn:
    case VE_ParamEffectRecord: return true;
    default: return false;
    }
}

int postParam(std::int64_t time, int strip, int param, std::intptr_t value, int argument, int slot) {
    EngineCommand command;
    command.kind = EngineCommand::Kind::Param;
    if (isMasterParam(param)) {
        command.strip = -1;
    } else if (strip >= 0 && strip < Mixer::stripLimit) {
        command.strip = static_cast<std::int16_t>(strip);
    } else {
        return 0;
    }
    command.param = static_cast<std::int16_t>(param);
    command.value = value;
    command.argument = argument;
    command.slot = slot;
    command.time = time;
    if (param == VE_ParamEffectRecord)
        engine().applyLocked(command);
    else
        engine().post(command);
    return 1;
}

int postStripCommand(EngineCommand::Kind kind, int strip, std::intptr_t value, int slot = 0) {
    if (strip < 0 || strip >= Mixer::stripLimit) return 0;
    EngineCommand command;
    command.kind = kind;
    command.strip = static_cast<std::int16_t>(strip);
    command.value = value;
    command.slot = slot;
    engine().post(command);
    return 1;
}

bool isAudioChannel(int channel) {
    return channel >= 0 && channel < engine().channels();
}

bool isSubmixer(int submixer) {
    return submixer >= 0 && submixer < engine().core().submixers();
}

}  // namespace

}  // namespace zsp

// The VE_ functions are the engine's interface in the global namespace; they forward to
// the engine's classes.
using zsp::AudioDriver;
using zsp::ChannelStrip;
using zsp::copyName;
using zsp::DriverRegistry;
using zsp::Engine;
using zsp::engine;
using zsp::EngineCommand;
using zsp::isAudioChannel;
using zsp::isMasterParam;
using zsp::isSubmixer;
using zsp::Mixer;
using zsp::postParam;
using zsp::postStripCommand;
using zsp::timeStamp;

// ---------------------------------------------------------------------------------------
// Driver, set-up

int VE_setQORNDriver(const char* name, std::intptr_t window) {
    VE_NOTE_CALL(name, window);
    return name != nullptr && engine().selectDriver(name) ? 1 : 0;
}

int VE_resetQORNDriver() {
    VE_NOTE_CALL();
    return engine().resetDriver() ? 1 : 0;
}

int VE_suspendQORNDriver() {
    VE_NOTE_CALL();
    return engine().suspendDriver() ? 1 : 0;
}

int VE_resumeQORNDriver(std::intptr_t device) {
    VE_NOTE_CALL(device);
    return engine().resumeDriver() ? 1 : 0;
}

const char* VE_getQORNError() {
    VE_NOTE_CALL();
    return engine().lastError().c_str();
}

int VE_getQORNDriverNames(char (*names)[32], int maxNames) {
    VE_NOTE_CALL(names, maxNames);
    const std::vector<std::string> all = DriverRegistry::names();
    const int count = std::min(static_cast<int>(all.size()), std::max(maxNames, 0));
    for (int i = 0; i < count; ++i) copyName(names[i], all[i], 32);
    return count;
}

int VE_getCurrentQORNDriverName(char* buffer) {
    VE_NOTE_CALL(buffer);
    copyName(buffer, engine().driverName(), 32);
    return engine().isOpen() && engine().currentDriver() != nullptr ? 1 : 0;
}

int VE_getClockSources(VE_ClockSource* sources, int maxSources) {
    VE_NOTE_CALL(sources, maxSources);
    AudioDriver* driver = engine().currentDriver();
    if (driver == nullptr || sources == nullptr) return 0;
    const int count = std::min(driver->clockSources(), std::max(maxSources, 0));
    for (int i = 0; i < count; ++i) copyName(sources[i].name, driver->clockSourceName(i), sizeof sources[i].name);
    return count;
}

int VE_setClockSource(int index) {
    VE_NOTE_CALL(index);
    AudioDriver* driver = engine().currentDriver();
    return driver != nullptr && driver->selectClockSource(index) ? 1 : 0;
}

int VE_setQORNMonitor(int on) {
    VE_NOTE_CALL(on);
    AudioDriver* driver = engine().currentDriver();
    if (driver == nullptr || !driver->canMonitorDirectly()) return 0;
    driver->setDirectMonitoring(on != 0);
    return 1;
}

int VE_canQORNMonitor() {
    VE_NOTE_CALL();
    AudioDriver* driver = engine().currentDriver();
    return driver != nullptr && driver->canMonitorDirectly() ? 1 : 0;
}

int VE_setQORNTimeCodeRead(int source, int on) {
    VE_NOTE_CALL(source, on);
    AudioDriver* driver = engine().currentDriver();
    if (driver == nullptr || !driver->canReadTimecode()) return 0;
    driver->setTimecodeReading(on != 0);
    return 1;
}

int VE_canQORNTimeCodeRead() {
    VE_NOTE_CALL();
    AudioDriver* driver = engine().currentDriver();
    return driver != nullptr && driver->canReadTimecode() ? 1 : 0;
}

// While the machine follows the ring, the ring's timecode is the one the program syncs to.
std::int64_t VE_getQORNTimeCode() {
    VE_NOTE_CALL();
    const zsp::LinkCable& cable = zsp::LinkCable::engineCable();
    if (cable.isActive() && cable.isOnline()) return zsp::linkTimecode().load();
    AudioDriver* driver = engine().currentDriver();
    return driver != nullptr ? driver->timecode() : 0;
}

int VE_callQORNControlPanel() {
    VE_NOTE_CALL();
    AudioDriver* driver = engine().currentDriver();
    return driver != nullptr && driver->openControlPanel() ? 1 : 0;
}

int VE_open(const VE_OpenBlock* block) {
    VE_NOTE_CALL(block);
    return block != nullptr && engine().open(*block) ? 1 : 0;
}

void VE_close() {
    VE_NOTE_CALL();
    engine().close();
}

void VE_set_reference(VE_Reference* reference) {
    VE_NOTE_CALL(reference);
    engine().setReference(reference);
}

int VE_setIoMemory(int diskBuffers, int diskBufferSize) {
    VE_NOTE_CALL(diskBuffers, diskBufferSize);
    const int channels = std::max(engine().channels(), 1);
    return engine().setIoMemory(std::max(diskBuffers, channels), diskBufferSize) ? 1 : 0;
}

// The engine reads with the page cache and writes through it; both choices are kept
// to the system's defaults, which serve streaming best on Linux.
void VE_setFileCacheOptions(int bufferedRead, int bufferedWrite) {
    VE_NOTE_CALL(bufferedRead, bufferedWrite);
}

void VE_setAudioPriority(int priority) {
    VE_NOTE_CALL(priority);
    if (AudioDriver* driver = engine().currentDriver()) driver->setPriority(std::clamp(priority, 0, 3));
}

void VE_setPreload(std::int64_t samples) {
    VE_NOTE_CALL(samples);
    engine().setPreload(samples);
}

// Blocks are always rendered on the driver's own audio thread.
void VE_forceAudioThread(int on) {
    VE_NOTE_CALL(on);
}

int VE_enableThreadedProcessing(int on) {
    VE_NOTE_CALL(on);
    return engine().threadedProcessing(on);
}

void VE_setInsertsLatencyCompensation(int on) {
    VE_NOTE_CALL(on);
    engine().setLatencyCompensation(on != 0);
}

int VE_getInsertsLatencyCompensation() {
    VE_NOTE_CALL();
    return engine().latencyCompensation() ? 1 : 0;
}

int VE_setSampleRate(int rate) {
    VE_NOTE_CALL(rate);
    return engine().setSampleRate(rate) ? 1 : 0;
}

std::uint32_t VE_getSampleRates(std::int32_t* rate, int which) {
    VE_NOTE_CALL(rate, which);
    AudioDriver* driver = engine().currentDriver();
    // An open driver tells the rate it runs at, which its interface may have changed.
    if (rate != nullptr) *rate = engine().isOpen() && driver != nullptr ? driver->sampleRate() : engine().sampleRate();
    std::uint32_t mask = 0;
    for (int i = 0; i < AudioDriver::standardRateCount; ++i)
        if (driver == nullptr || driver->supportsRate(AudioDriver::standardRates[i])) mask |= 1u << i;
    return mask;
}

void VE_getLatencies(std::int32_t* input, std::int32_t* output) {
    VE_NOTE_CALL(input, output);
    if (input != nullptr) *input = engine().inputLatency();
    if (output != nullptr) *output = engine().outputLatency();
}

int VE_getNumChannels() {
    VE_NOTE_CALL();
    return engine().channels();
}

int VE_addChannels(int count) {
    VE_NOTE_CALL(count);
    return engine().addChannels(count);
}

int VE_setStereo(int channel, int on) {
    VE_NOTE_CALL(channel, on);
    return channel >= 0 && channel < Mixer::audioLimit && engine().setStereo(channel, on != 0) ? 1 : 0;
}

// Every process of the engine is always selected.
int VE_setAudioProcess(int process, int on) {
    VE_NOTE_CALL(process, on);
    return 1;
}

void VE_lockAudioProcessing(int lock) {
    VE_NOTE_CALL(lock);
    if (lock)
        engine().processingLock().lock();
    else
        engine().processingLock().unlock();
}

std::uint32_t VE_error(std::int32_t* detail) {
    VE_NOTE_CALL(detail);
    return engine().takeErrors(detail);
}

void VE_releaseFile(int which) {
    VE_NOTE_CALL(which);
    engine().streamer().releaseFiles();
}

void VE_getNumPorts(std::int32_t* inputs, std::int32_t* outputs) {
    VE_NOTE_CALL(inputs, outputs);
    AudioDriver* driver = engine().currentDriver();
    if (inputs != nullptr) *inputs = driver != nullptr ? std::min(driver->inputPorts(), Mixer::portLimit) : 0;
    if (outputs != nullptr) *outputs = driver != nullptr ? std::min(driver->outputPorts(), Mixer::portLimit) : 0;
}

int VE_getPortInfo(int output, int index, char* name, std::int16_t* info) {
    VE_NOTE_CALL(output, index, name, info);
    AudioDriver* driver = engine().currentDriver();
    const int count = driver == nullptr ? 0 : (output ? driver->outputPorts() : driver->inputPorts());
    const bool valid = index >= 0 && index < std::min(count, Mixer::portLimit);
    copyName(name, valid ? driver->portName(output != 0, index) : std::string(), 64);
    if (info != nullptr) *info = valid ? 1 : 0;
    return valid ? 1 : 0;
}

int VE_setPorts(const std::int32_t* list, int inputs, int outputs) {
    VE_NOTE_CALL(list, inputs, outputs);
    return engine().setPorts(list, inputs, outputs) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Feeding, transport, preview

void VE_install_feeder(VE_Feeder feeder) {
    VE_NOTE_CALL(feeder);
    engine().installFeeder(feeder);
}

int VE_append_segment(const VE_Segment* segment) {
    VE_NOTE_CALL(segment);
    return segment != nullptr && engine().streamer().append(*segment) ? 1 : 0;
}

void VE_invalidate(int channel) {
    VE_NOTE_CALL(channel);
    if ((channel & 1) && engine().isStereo(channel)) --channel;
    engine().streamer().invalidate(channel);
}

void VE_startAt(double nanoseconds) {
    VE_NOTE_CALL(nanoseconds);
    engine().startAt(nanoseconds);
}

void VE_startNow() {
    VE_NOTE_CALL();
    engine().startNow();
    zsp::LinkCable::engineCable().writeTimecode(zsp::LinkCable::timecodeStart, engine().nextBlockPosition());
}

void VE_stop() {
    VE_NOTE_CALL();
    engine().stop();
    zsp::LinkCable::engineCable().writeTimecode(zsp::LinkCable::timecodeStop, engine().nextBlockPosition());
}

void VE_posit(std::int64_t position) {
    VE_NOTE_CALL(position);
    engine().posit(position);
    zsp::LinkCable::engineCable().writeTimecode(zsp::LinkCable::timecodeLocate, position);
}

void VE_locateParamFeeder(std::int64_t position) {
    VE_NOTE_CALL(position);
    engine().streamer().locateParamFeeder(position);
}

double VE_getCurrentBlockNanoSeconds() {
    VE_NOTE_CALL();
    return engine().core().clock().nanoseconds;
}

std::int64_t VE_samplePosAtNanoSeconds(double nanoseconds) {
    VE_NOTE_CALL(nanoseconds);
    return engine().samplePositionAt(nanoseconds);
}

double VE_getNanoSeconds() {
    VE_NOTE_CALL();
    return engine().nowNanoseconds();
}

// Blocks are rendered as the driver asks for them, one at a time.
int VE_getBlockSlices() {
    VE_NOTE_CALL();
    return 1;
}

int VE_getBlockSize() {
    VE_NOTE_CALL();
    return engine().blockSize();
}

std::int64_t VE_getPosition() {
    VE_NOTE_CALL();
    const Mixer::ClockState clock = engine().core().clock();
    return clock.playing ? clock.position : -1;
}

void VE_setRampIn(int channel, int samples) {
    VE_NOTE_CALL(channel, samples);
    postStripCommand(EngineCommand::Kind::RampIn, channel, samples);
}

int VE_scrubFeedStart(int channel, std::int64_t position, VE_Feeder feeder) {
    VE_NOTE_CALL(channel, position, feeder);
    return engine().startScrub(channel, position, feeder) ? 1 : 0;
}

std::int64_t VE_scrubFeedSetTime(std::int64_t time) {
    VE_NOTE_CALL(time);
    return engine().scrubber().setTarget(time);
}

void VE_scrubFeedEnd() {
    VE_NOTE_CALL();
    engine().endScrub();
}

void VE_setScrubResponse(double response) {
    VE_NOTE_CALL(response);
    engine().scrubber().setResponse(response);
}

double VE_getScrubResponse() {
    VE_NOTE_CALL();
    return engine().scrubber().response();
}

void VE_periodic() {
    VE_NOTE_CALL();
    engine().streamer().wake();
}

// ---------------------------------------------------------------------------------------
// Recording

void VE_setRecordCallback(VE_RecordCallback callback) {
    VE_NOTE_CALL(callback);
    engine().setRecordCallback(callback);
}

int VE_setRecordFormat(int bytesPerSample, int isFloat) {
    VE_NOTE_CALL(bytesPerSample, isFloat);
    return engine().setRecordFormat(bytesPerSample, isFloat != 0) ? 1 : 0;
}

void VE_setRecordReverseEndian(int on) {
    VE_NOTE_CALL(on);
    engine().setRecordReverseEndian(on != 0);
}

int VE_set_recfile(const char* path, std::int64_t dataOffset, int channel) {
    VE_NOTE_CALL(path, dataOffset, channel);
    return path != nullptr && engine().setRecordFile(path, dataOffset, channel) ? 1 : 0;
}

int VE_record_enable(int on, int channel) {
    VE_NOTE_CALL(on, channel);
    return engine().enableRecord(on != 0, channel) ? 1 : 0;
}

std::uint32_t VE_record(int on, std::uint32_t mask) {
    VE_NOTE_CALL(on, mask);
    engine().record(on != 0, &mask, 1, timeStamp);
    return mask;
}

int VE_recordTracks(int on, std::uint32_t* words) {
    VE_NOTE_CALL(on, words);
    if (words == nullptr) return 0;
    const int count = (engine().channels() + 31) / 32;
    return engine().record(on != 0, words, count, timeStamp) ? 1 : 0;
}

int VE_isRecording() {
    VE_NOTE_CALL();
    return engine().isRecording() ? 1 : 0;
}

std::int64_t VE_getRecordTriggerSamples() {
    VE_NOTE_CALL();
    return engine().lastTrigger();
}

std::int64_t VE_getTrackRecordTriggerSamples(int channel) {
    VE_NOTE_CALL(channel);
    return engine().trackTrigger(channel);
}

double VE_getTrackRecordTriggerNanoSeconds(int channel) {
    VE_NOTE_CALL(channel);
    return engine().trackTriggerNanoseconds(channel);
}

// ---------------------------------------------------------------------------------------
// Block hooks and graph

void VE_setExternalProcess(VE_BlockHook hook) {
    VE_NOTE_CALL(hook);
    engine().setExternalProcess(hook);
}

void VE_setPreChannelsProc(VE_BlockHook hook) {
    VE_NOTE_CALL(hook);
    engine().setPreChannelsProc(hook);
}

int VE_addProcess(VE_ProcessHook hook) {
    VE_NOTE_CALL(hook);
    return engine().addProcess(hook) ? 1 : 0;
}

int VE_removeProcess(VE_ProcessHook hook) {
    VE_NOTE_CALL(hook);
    return engine().removeProcess(hook) ? 1 : 0;
}

void VE_processSubmixer(int first, int last, int frames) {
    VE_NOTE_CALL(first, last, frames);
    Engine& e = engine();
    if (e.core().rendering() && e.processingLock().heldByCurrentThread()) e.core().processSubmixers(first, last);
}

int VE_isBlockQuiet() {
    Engine& e = engine();
    return e.core().rendering() && e.core().quietBlock() ? 1 : 0;
}

int VE_takeExternalBusWrites() {
    return engine().core().takeExternalWrites() ? 1 : 0;
}

void VE_noteBussesLeftAlone() {
    Engine& e = engine();
    if (e.core().rendering() && e.processingLock().heldByCurrentThread()) e.core().noteBussesLeftAlone();
}

float* VE_getMasterBuffer(int index) {
    VE_NOTE_CALL(index);
    return engine().core().masterBuffer(index);
}

float* VE_getSendBuffer(int index) {
    VE_NOTE_CALL(index);
    return engine().core().sendBuffer(index);
}

int VE_setChannelBus(int channel, int bus) {
    VE_NOTE_CALL(channel, bus);
    return isAudioChannel(channel) ? postStripCommand(EngineCommand::Kind::OutputBus, channel, bus) : 0;
}

int VE_setSubmixerChannelBus(int submixer, int bus) {
    VE_NOTE_CALL(submixer, bus);
    return isSubmixer(submixer) ? postStripCommand(EngineCommand::Kind::OutputBus, Mixer::audioLimit + submixer, bus)
                                : 0;
}

int VE_setChannelFxBus(int channel, int send, int target) {
    VE_NOTE_CALL(channel, send, target);
    if (!isAudioChannel(channel) || send < 0 || send >= ChannelStrip::sendCount) return 0;
    return postStripCommand(EngineCommand::Kind::SendBus, channel, target, send);
}

int VE_setSubmixerChannelFxBus(int submixer, int send, int target) {
    VE_NOTE_CALL(submixer, send, target);
    if (!isSubmixer(submixer) || send < 0 || send >= ChannelStrip::sendCount) return 0;
    return postStripCommand(EngineCommand::Kind::SendBus, Mixer::audioLimit + submixer, target, send);
}

int VE_setChannelInput(int channel, int input) {
    VE_NOTE_CALL(channel, input);
    if (!isAudioChannel(channel) || input < 0 || input >= engine().core().activeInputs()) return 0;
    return postStripCommand(EngineCommand::Kind::Input, channel, input);
}

int VE_setFxBus(int effectBus, int target) {
    VE_NOTE_CALL(effectBus, target);
    if (effectBus < 0 || effectBus >= Mixer::sendBusses) return 0;
    EngineCommand command;
    command.kind = EngineCommand::Kind::EffectBusOutput;
    command.slot = effectBus;
    command.value = target;
    engine().post(command);
    return 1;
}

int VE_addExternalBus(float* buffer) {
    VE_NOTE_CALL(buffer);
    return engine().addExternalBus(buffer);
}

int VE_getExternalBusId(int handle) {
    VE_NOTE_CALL(handle);
    return handle >= 1 && handle <= Mixer::externalLimit ? Mixer::externalBusBase + handle - 1 : -1;
}

void VE_removeExternalBus(int handle) {
    VE_NOTE_CALL(handle);
    engine().removeExternalBus(handle);
}

int VE_addSubmixerChannel(int index) {
    VE_NOTE_CALL(index);
    return engine().addSubmixer(index) ? 1 : 0;
}

int VE_removeSubmixerChannel(int index) {
    VE_NOTE_CALL(index);
    return engine().removeSubmixer(index) ? 1 : 0;
}

int VE_getSubmixerChannelBusId(int submixer) {
    VE_NOTE_CALL(submixer);
    return isSubmixer(submixer) ? Mixer::submixerBusBase + submixer : -1;
}

float* VE_getSubmixerChannelBus(int submixer) {
    VE_NOTE_CALL(submixer);
    return engine().core().submixerBus(submixer);
}

void VE_setSubMixerChannelAccessed(int submixer) {
    VE_NOTE_CALL(submixer);
    Engine& e = engine();
    if (e.core().rendering() && e.processingLock().heldByCurrentThread()) e.core().markAccessed(submixer);
}

int VE_setInsert(int channel, int slot, ZspEffect* effect) {
    VE_NOTE_CALL(channel, slot, effect);
    if (!isAudioChannel(channel) || slot < 0 || slot >= ChannelStrip::insertCount) return 0;
    EngineCommand command;
    command.kind = EngineCommand::Kind::Insert;
    command.strip = static_cast<std::int16_t>(channel);
    command.slot = slot;
    command.effect = effect;
    engine().applyLocked(command);
    return 1;
}

int VE_setSubMixerInsert(int submixer, int slot, ZspEffect* effect) {
    VE_NOTE_CALL(submixer, slot, effect);
    if (!isSubmixer(submixer) || slot < 0 || slot >= ChannelStrip::insertCount) return 0;
    EngineCommand command;
    command.kind = EngineCommand::Kind::Insert;
    command.strip = static_cast<std::int16_t>(Mixer::audioLimit + submixer);
    command.slot = slot;
    command.effect = effect;
    engine().applyLocked(command);
    return 1;
}

void VE_setPostMasterFx(ZspEffect* effect) {
    VE_NOTE_CALL(effect);
    EngineCommand command;
    command.kind = EngineCommand::Kind::PostMasterFx;
    command.effect = effect;
    engine().applyLocked(command);
}

// Asked at every idle tick: left out of the call log, which it would fill.
ZspEffect* VE_takeFaultedEffect() {
    return engine().core().faultedEffects().take();
}

int VE_processOffline(const VE_OfflineRenderBlock* block) {
    VE_NOTE_CALL(block);
    return block != nullptr ? engine().processOffline(*block) : 0;
}

// ---------------------------------------------------------------------------------------
// Parameters, monitoring, meters

int VE_setParam(int channel, int param, std::intptr_t value, int argument, int slot) {
    VE_NOTE_CALL(channel, param, value, argument, slot);
    return postParam(timeStamp, channel, param, value, argument, slot);
}

int VE_scheduleParam(std::int64_t time, int channel, int param, std::intptr_t value, int argument, int slot) {
    VE_NOTE_CALL(time, channel, param, value, argument, slot);
    return postParam(std::max<std::int64_t>(time, 0), channel, param, value, argument, slot);
}

int VE_setSubmixerParam(int submixer, int param, std::intptr_t value, int argument, int slot) {
    VE_NOTE_CALL(submixer, param, value, argument, slot);
    if (!isMasterParam(param) && !isSubmixer(submixer)) return 0;
    return postParam(timeStamp, Mixer::audioLimit + submixer, param, value, argument, slot);
}

int VE_scheduleSubmixerParam(std::int64_t time, int submixer, int param, std::intptr_t value, int argument, int slot) {
    VE_NOTE_CALL(time, submixer, param, value, argument, slot);
    if (!isMasterParam(param) && !isSubmixer(submixer)) return 0;
    return postParam(std::max<std::int64_t>(time, 0), Mixer::audioLimit + submixer, param, value, argument, slot);
}

void VE_setTimeStamp(std::int64_t stamp) {
    VE_NOTE_CALL(stamp);
    timeStamp = stamp < 0 ? -1 : stamp;
}

void VE_setParamFeeder(VE_ParamFeeder feeder) {
    VE_NOTE_CALL(feeder);
    engine().setParamFeeder(feeder);
}

int VE_setSubMixerStereo(int submixer, int on) {
    VE_NOTE_CALL(submixer, on);
    return submixer >= 0 && submixer < Mixer::submixerLimit && engine().setStereo(Mixer::audioLimit + submixer, on != 0)
               ? 1
               : 0;
}

void VE_lockAutomation(int lock, int kind, int channel, int reserved) {
    VE_NOTE_CALL(lock, kind, channel, reserved);
    if (lock) postStripCommand(EngineCommand::Kind::DropScheduledGains, channel, 0);
}

int VE_monitor(int on, int channel) {
    VE_NOTE_CALL(on, channel);
    return isAudioChannel(channel) ? postStripCommand(EngineCommand::Kind::Monitor, channel, on != 0) : 0;
}

int VE_enableInputVu(int channel, int on) {
    VE_NOTE_CALL(channel, on);
    return isAudioChannel(channel) ? postStripCommand(EngineCommand::Kind::InputMeter, channel, on != 0) : 0;
}

float VE_getFloatVu(int channel) {
    VE_NOTE_CALL(channel);
    return engine().core().meterLevel(channel);
}

float VE_getSubmixerFloatVu(int submixer) {
    VE_NOTE_CALL(submixer);
    return submixer >= 0 && submixer < Mixer::submixerLimit ? engine().core().meterLevel(Mixer::audioLimit + submixer)
                                                            : 0.0f;
}

void VE_resetVus() {
    VE_NOTE_CALL();
    engine().core().resetMeters();
}

int VE_vusRoseSinceReset() {
    VE_NOTE_CALL();
    return engine().core().metersRoseSinceReset() ? 1 : 0;
}

int VE_GetActivity(float* processing, float* disk) {
    VE_NOTE_CALL(processing, disk);
    return engine().activity(processing, disk);
}

// The load is always measured; switching it costs nothing.
void VE_SetTimetest(int on) {
    VE_NOTE_CALL(on);
}

// ---------------------------------------------------------------------------------------
// Click

void VE_makeClick(const std::int16_t* high, const std::int16_t* low, int highLevel, int lowLevel, int frames) {
    VE_NOTE_CALL(high, low, highLevel, lowLevel, frames);
    engine().makeClick(high, low, highLevel, lowLevel, frames);
}

void VE_click(int kind, std::int64_t position) {
    VE_NOTE_CALL(kind, position);
    EngineCommand command;
    command.kind = EngineCommand::Kind::Click;
    command.value = kind < 0 ? -1 : kind;
    command.time = position;
    engine().post(command);
}

void VE_clickInStop(int kind, std::int64_t position) {
    VE_NOTE_CALL(kind, position);
    EngineCommand command;
    command.kind = EngineCommand::Kind::ClickInStop;
    command.value = kind;
    command.nanoseconds = engine().nanosecondsAtPosition(position);
    engine().post(command);
}

void VE_setClickVolume(int volume) {
    VE_NOTE_CALL(volume);
    EngineCommand command;
    command.kind = EngineCommand::Kind::ClickVolume;
    command.value = std::clamp(volume, 0, 32767);
    engine().post(command);
}

// ---------------------------------------------------------------------------------------
// Engine link

namespace {

// Transport timecode from the ring reaches the program as status flags, as a timecode
// reader's would; the position is read back with VE_getQORNTimeCode, whole, rather than in
// the flags' detail word, which a system error shares and which would cut it to 32 bits.
void raiseLinkTimecode(int kind, std::int64_t position) {
    zsp::linkTimecode().store(position);
    switch (kind) {
    case zsp::LinkCable::timecodeStart: engine().raise(VE_ErrorTimecodeStart, 0); break;
    case zsp::LinkCable::timecodeStop: engine().raise(VE_ErrorTimecodeStop, 0); break;
    case zsp::LinkCable::timecodeLocate: engine().raise(VE_ErrorTimecodePosition, 0); break;
    default: break;
    }
}

zsp::LinkCable& linkCable() {
    zsp::LinkCable& cable = zsp::LinkCable::engineCable();
    cable.setTimecodeCallback(&raiseLinkTimecode);
    return cable;
}

}  // namespace

void VE_ZspLinkSetReceiverCallback(VE_ZspLinkReceiver callback, void* context) {
    VE_NOTE_CALL(callback, context);
    linkCable().setPacketCallback(callback, context);
}

void VE_ZspLinkSetEventCallback(VE_ZspLinkEventReceiver callback, void* context) {
    VE_NOTE_CALL(callback, context);
    linkCable().setEventCallback(callback, context);
}

void VE_ZspLinkSetInput(int port) {
    VE_NOTE_CALL(port);
    linkCable().setInputPort(port);
}

void VE_ZspLinkSetOutput(int port) {
    VE_NOTE_CALL(port);
    linkCable().setOutputPort(port);
}

void VE_ZspLinkSetActive(int on) {
    VE_NOTE_CALL(on);
    linkCable().setActive(on != 0);
}

void VE_ZspLinkSetOnline(int on) {
    VE_NOTE_CALL(on);
    linkCable().setOnline(on != 0);
}

void VE_ZspLinkSetTransmitTimecode(int on) {
    VE_NOTE_CALL(on);
    linkCable().setTransmitTimecode(on != 0);
}

void VE_ZspLinkSetBitwidth(int bits) {
    VE_NOTE_CALL(bits);
    linkCable().setBitWidth(bits);
}

void VE_ZspLinkSetTimeOffset(int offset) {
    VE_NOTE_CALL(offset);
    linkCable().setTimeOffset(offset);
}

std::uint32_t VE_ZspLinkGetUniqueID() {
    VE_NOTE_CALL();
    return linkCable().getOrigin() & 0xFFu;
}

int VE_ZspLinkWritePacket(const void* payload, int size, int type, int sender, int channel) {
    VE_NOTE_CALL(payload, size, type, sender, channel);
    return linkCable().writePacket(payload, size, type, sender, channel);
}

int VE_ZspLinkWriteEvent(double time, double sampleRate, const unsigned char* bytes, int running) {
    VE_NOTE_CALL(time, sampleRate, bytes, running);
    return linkCable().writeEvent(time, sampleRate, bytes, running);
}
