#include "zspdll/Engine.h"

#include "zspdll/AudioDriver.h"
#include "zspdll/DriverRegistry.h"
#include "zspdll/EngineClock.h"
#include "zspdll/RealtimeScope.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace zsp {

namespace {

constexpr int minimumStreamFrames = 4 * Streamer::chunkFrames;
// The longest a record stop waits for the audio thread's next block: longer, the driver
// has stopped calling it.
constexpr std::chrono::seconds recordCommandWait { 2 };
// A stop stamped this far ahead of the blocks is no punch at the present time: it takes
// effect where the engine is.
constexpr std::chrono::seconds recordStampWait { 30 };
// Without a driver thread blocks come only from whoever renders them; when none has come
// for this long, nobody does.
constexpr std::chrono::milliseconds stalledBlocksWait { 250 };

bool inRange(int channel, int count) {
    return channel >= 0 && channel < count;
}

}  // namespace

Engine& Engine::instance() {
    static Engine engine;
    return engine;
}

Engine::Engine()
    : mixer(*this),
      streaming(*this),
      writing(*this),
      stereo(std::make_unique<std::atomic<bool>[]>(Mixer::stripLimit)),
      armed(Mixer::audioLimit, false),
      hasFile(Mixer::audioLimit, false),
      recording(Mixer::audioLimit, false),
      externalBusses(Mixer::externalLimit, nullptr) {
    for (int i = 0; i < Mixer::stripLimit; ++i) stereo[i].store(false);
    recordFormat.bits = 16;
    recordFormat.sampleType = 1;
}

Engine::~Engine() {
    close();
}

// ---------------------------------------------------------------------------------------
// Driver and set-up

bool Engine::selectDriver(const std::string& name) {
    std::unique_ptr<AudioDriver> chosen = DriverRegistry::create(name);
    if (chosen == nullptr) {
        errorText = "Unknown audio driver \"" + name + "\"";
        return false;
    }
    if (!opened) {
        driver = std::move(chosen);
        chosenName = name;
        errorText.clear();
        return true;
    }
    lock.lock();
    closeDriver();
    std::unique_ptr<AudioDriver> previous = std::move(driver);
    driver = std::move(chosen);
    const bool ok = openDriver(mixer.sampleRate());
    if (ok) {
        chosenName = name;
        errorText.clear();
    } else {
        errorText = driverFailure();
        driver = std::move(previous);
        if (driver == nullptr || !openDriver(mixer.sampleRate())) openDefaultDriver(mixer.sampleRate(), driverName());
    }
    startDriver();
    lock.unlock();
    return ok;
}

bool Engine::resetDriver() {
    if (!opened) return true;
    lock.lock();
    closeDriver();
    driver = chosenName.empty() ? nullptr : DriverRegistry::create(chosenName);
    bool ok = driver != nullptr && openDriver(mixer.sampleRate());
    errorText = ok || driver == nullptr ? std::string() : driverFailure();
    if (!ok) ok = openDefaultDriver(mixer.sampleRate(), chosenName) && chosenName.empty();
    startDriver();
    lock.unlock();
    return ok;
}

bool Engine::suspendDriver() {
    if (!opened || suspended) return false;
    lock.lock();
    closeDriver();
    suspended = true;
    lock.unlock();
    return true;
}

bool Engine::resumeDriver() {
    if (!opened || !suspended) return false;
    lock.lock();
    const bool ok = openDriver(mixer.sampleRate());
    if (!ok) {
        errorText = driverFailure();
        openDefaultDriver(mixer.sampleRate(), driverName());
    }
    suspended = false;
    startDriver();
    lock.unlock();
    return ok;
}

std::string Engine::driverName() const {
    return driver != nullptr ? driver->name() : chosenName;
}

bool Engine::openDriver(int rate) {
    if (!driver->open(rate, wantedBlockSize)) return false;
    latencyIn = driver->inputLatency();
    latencyOut = driver->outputLatency();
    if (driver->sampleRate() != mixer.sampleRate() || driver->blockSize() != mixer.blockSize() ||
        driver->inputPorts() != mixer.driverInputs || driver->outputPorts() != mixer.driverOutputs || !mixer.masters)
        mixer.configure(driver->sampleRate(), driver->blockSize(), driver->inputPorts(), driver->outputPorts());
    return true;
}

bool Engine::openDefaultDriver(int rate, const std::string& failed) {
    for (const std::string& name : DriverRegistry::defaultCandidates()) {
        if (name == failed) continue;
        driver = DriverRegistry::create(name);
        if (driver != nullptr && openDriver(rate)) return true;
    }
    driver.reset();
    return false;
}

std::string Engine::driverFailure() const {
    const std::string text = driver != nullptr ? driver->lastError() : std::string();
    return text.empty() ? "The audio driver could not be opened" : text;
}

void Engine::startDriver() {
    if (!threadless()) {
        streaming.startThread();
        writing.startThread();
    }
    if (driver != nullptr) driver->start(this);
}

void Engine::closeDriver() {
    if (driver != nullptr) {
        driver->stop();
        driver->close();
    }
    streaming.stopThread();
    writing.stopThread();
}

std::int64_t Engine::streamCapacity() const {
    const std::int64_t perChannel = static_cast<std::int64_t>(diskBuffers) * diskBufferSize /
                                    std::max(channelCount, 1) / static_cast<std::int64_t>(sizeof(float));
    return std::max<std::int64_t>({ perChannel, preload + 2 * Streamer::chunkFrames, minimumStreamFrames });
}

void Engine::layoutChannels(int count) {
    channelCount = std::clamp(count, 0, Mixer::audioLimit);
    mixer.setAudioChannels(channelCount);
    streaming.resize(channelCount, streamCapacity());
    writing.resize(channelCount);
}

bool Engine::open(const VE_OpenBlock& block) {
    if (opened) return true;
    diskBuffers = std::max<int>(block.diskBuffers, 1);
    diskBufferSize = std::max(block.diskBufferSize, 4096);
    lock.lock();
    // Every opening starts from what the program chose, not from a fallback of before.
    driver = chosenName.empty() ? nullptr : DriverRegistry::create(chosenName);
    const bool chosenOpens = driver != nullptr && openDriver(wantedRate);
    errorText = chosenOpens || driver == nullptr ? std::string() : driverFailure();
    if (!chosenOpens && !openDefaultDriver(wantedRate, chosenName)) {
        errorText = "No audio driver could be opened";
        lock.unlock();
        return false;
    }
    EngineCommand stale;
    while (queue.pop(stale)) { }
    recordCommandsPosted = mixer.recordCommandsTaken();
    scrubbing.end();
    mixer.resetState();
    for (int i = 0; i < Mixer::stripLimit; ++i) stereo[i].store(false);
    std::fill(externalBusses.begin(), externalBusses.end(), nullptr);
    located.store(0);
    startNanoseconds.store(-1);
    streaming.posit(0);
    streaming.resize(0, 0);
    writing.resize(0);
    channelCount = std::clamp<int>(block.channels, 0, Mixer::audioLimit);
    layoutChannels(channelCount);
    opened = true;
    suspended = false;
    startDriver();
    lock.unlock();
    return true;
}

void Engine::close() {
    if (!opened) return;
    scrubbing.end();
    lock.lock();
    closeDriver();
    mixer.drainCommands();
    mixer.flushRecords();
    mixer.playing = false;
    mixer.startPending = false;
    writing.service();
    for (int c = 0; c < channelCount; ++c) {
        if (RecordChannel* record = writing.channel(c)) record->closeFile();
        recording[c] = armed[c] = hasFile[c] = false;
    }
    opened = false;
    lock.unlock();
}

bool Engine::setSampleRate(int rate) {
    if (driver != nullptr && !driver->supportsRate(rate)) return false;
    wantedRate = rate;
    if (!opened || suspended || driver == nullptr) return true;
    // A driver that already runs at the rate keeps running: opened anew it would lose the
    // connections others made to its ports, and a server still busy may refuse it.
    if (driver->sampleRate() == rate && mixer.sampleRate() == rate) return true;
    lock.lock();
    closeDriver();
    const bool ok = openDriver(rate);
    if (!ok && !openDriver(mixer.sampleRate())) openDefaultDriver(mixer.sampleRate(), driverName());
    startDriver();
    lock.unlock();
    return ok && mixer.sampleRate() == rate;
}

bool Engine::setIoMemory(int buffers, int bufferSize) {
    if (buffers < 1 || bufferSize < 4096) return false;
    diskBuffers = buffers;
    diskBufferSize = bufferSize;
    if (opened) {
        lock.lock();
        streaming.resize(channelCount, streamCapacity());
        lock.unlock();
    }
    return true;
}

int Engine::threadedProcessing(int on) {
    const int processors = static_cast<int>(std::thread::hardware_concurrency());
    if (processors < 2) return -1;
    if (on > 0 && !workers.running()) {
        if (!workers.start(std::min(processors - 1, StripWorkers::mostThreads))) return 0;
        lock.lock();
        mixer.setWorkers(&workers);
        lock.unlock();
    } else if (on == 0 && workers.running()) {
        lock.lock();
        mixer.setWorkers(nullptr);
        lock.unlock();
        workers.stop();
    }
    return workers.running() ? 1 : 0;
}

void Engine::setPreload(std::int64_t samples) {
    preload = std::max<std::int64_t>(samples, 0);
    if (opened) {
        lock.lock();
        streaming.resize(channelCount, streamCapacity());
        lock.unlock();
    }
}

int Engine::addChannels(int count) {
    lock.lock();
    layoutChannels(channelCount + count);
    lock.unlock();
    return channelCount;
}

bool Engine::setStereo(int channel, bool on) {
    if (!inRange(channel, Mixer::stripLimit)) return false;
    const int even = channel & ~1;
    stereo[even].store(on);
    stereo[even + 1].store(on);
    EngineCommand command;
    command.kind = EngineCommand::Kind::Stereo;
    command.strip = static_cast<std::int16_t>(even);
    command.value = on;
    post(command);
    if (even < Mixer::audioLimit) {
        streaming.invalidate(even);
        streaming.invalidate(even + 1);
    }
    return true;
}

bool Engine::isStereo(int channel) const {
    return inRange(channel, Mixer::stripLimit) && stereo[channel].load(std::memory_order_relaxed);
}

bool Engine::setPorts(const std::int32_t* list, int inputs, int outputs) {
    if (driver == nullptr || list == nullptr || inputs < 0 || outputs < 0 || inputs > Mixer::portLimit ||
        outputs > Mixer::portLimit)
        return false;
    for (int i = 0; i < inputs + outputs; ++i)
        if (list[i] < 0 || list[i] >= (i < inputs ? driver->inputPorts() : driver->outputPorts())) return false;
    lock.lock();
    mixer.drainCommands();
    mixer.setPorts(list, inputs, outputs);
    lock.unlock();
    return true;
}

int Engine::addExternalBus(float* buffer) {
    if (buffer == nullptr) return 0;
    for (int i = 0; i < Mixer::externalLimit; ++i) {
        if (externalBusses[i] != nullptr) continue;
        externalBusses[i] = buffer;
        mixer.setExternalBus(i, buffer);
        return i + 1;
    }
    return 0;
}

void Engine::removeExternalBus(int handle) {
    if (handle < 1 || handle > Mixer::externalLimit) return;
    externalBusses[handle - 1] = nullptr;
    mixer.setExternalBus(handle - 1, nullptr);
    waitForBlock();
}

bool Engine::addSubmixer(int index) {
    if (index < 0) index = mixer.submixers();
    lock.lock();
    mixer.drainCommands();
    const bool ok = mixer.insertSubmixer(index);
    if (ok) {
        const int first = Mixer::audioLimit + index;
        for (int k = Mixer::stripLimit - 1; k > first; --k) stereo[k].store(stereo[k - 1].load());
        stereo[first].store(false);
    }
    lock.unlock();
    return ok;
}

bool Engine::removeSubmixer(int index) {
    lock.lock();
    mixer.drainCommands();
    const bool ok = mixer.removeSubmixer(index);
    if (ok) {
        for (int k = Mixer::audioLimit + index; k + 1 < Mixer::stripLimit; ++k) stereo[k].store(stereo[k + 1].load());
        stereo[Mixer::stripLimit - 1].store(false);
    }
    lock.unlock();
    return ok;
}

void Engine::makeClick(const std::int16_t* high, const std::int16_t* low, int highLevel, int lowLevel, int frames) {
    lock.lock();
    mixer.clicks.makeSounds(high, low, frames, highLevel, lowLevel, mixer.sampleRate());
    lock.unlock();
}

// ---------------------------------------------------------------------------------------
// Processing lock and commands

void Engine::post(const EngineCommand& command) {
    if (queue.push(command)) return;
    // A full queue: whoever holds the processing lock may apply commands itself.
    lock.lock();
    mixer.drainCommands();
    mixer.accept(command);
    lock.unlock();
}

void Engine::applyLocked(const EngineCommand& command) {
    lock.lock();
    mixer.drainCommands();
    mixer.accept(command);
    lock.unlock();
}

void Engine::applyPosted() {
    lock.lock();
    mixer.drainCommands();
    lock.unlock();
}

void Engine::waitForBlock() {
    lock.lock();
    lock.unlock();
}

// ---------------------------------------------------------------------------------------
// Hooks

void Engine::setExternalProcess(VE_BlockHook hook) {
    externalHook.store(hook, std::memory_order_release);
    if (hook == nullptr) waitForBlock();
}

void Engine::setPreChannelsProc(VE_BlockHook hook) {
    preChannelsHook.store(hook, std::memory_order_release);
    if (hook == nullptr) waitForBlock();
}

bool Engine::addProcess(VE_ProcessHook hook) {
    if (hook == nullptr) return false;
    for (auto& slot : processHooks) {
        VE_ProcessHook empty = nullptr;
        if (slot.load() == hook) return true;
        if (slot.compare_exchange_strong(empty, hook)) return true;
    }
    return false;
}

bool Engine::removeProcess(VE_ProcessHook hook) {
    bool found = false;
    for (auto& slot : processHooks) {
        VE_ProcessHook expected = hook;
        found |= slot.compare_exchange_strong(expected, nullptr);
    }
    if (found) waitForBlock();
    return found;
}

void Engine::callBlockHooks(bool playing) {
    if (VE_BlockHook hook = preChannelsHook.load(std::memory_order_acquire)) hook();
    for (auto& slot : processHooks)
        if (VE_ProcessHook hook = slot.load(std::memory_order_acquire)) hook(playing ? 1 : 0);
}

bool Engine::callExternalProcess() {
    VE_BlockHook hook = externalHook.load(std::memory_order_acquire);
    if (hook == nullptr) return false;
    hook();
    return true;
}

// ---------------------------------------------------------------------------------------
// Scrubbing

bool Engine::startScrub(int channel, std::int64_t position, VE_Feeder feeder) {
    if (!opened || !inRange(channel, channelCount)) return false;
    if ((channel & 1) && isStereo(channel)) --channel;
    scrubbing.start(channel, position, feeder);
    streaming.wake();
    return true;
}

// The scrubbed channel streams again once the scrub is over.
void Engine::endScrub() {
    scrubbing.end();
    streaming.wake();
}

// ---------------------------------------------------------------------------------------
// Feeding and transport

void Engine::installFeeder(VE_Feeder feeder) {
    feederFunction.store(feeder, std::memory_order_release);
    streaming.wake();
}

void Engine::setParamFeeder(VE_ParamFeeder feeder) {
    paramFeederFunction.store(feeder, std::memory_order_release);
    streaming.wake();
}

void Engine::startAt(double nanoseconds) {
    startNanoseconds.store(nanoseconds);
    wakeServiceThreads();
    EngineCommand command;
    command.kind = EngineCommand::Kind::StartAt;
    command.nanoseconds = nanoseconds;
    post(command);
}

void Engine::startNow() {
    startNanoseconds.store(nowNanoseconds());
    wakeServiceThreads();
    EngineCommand command;
    command.kind = EngineCommand::Kind::StartNow;
    post(command);
}

void Engine::wakeServiceThreads() {
    streaming.wake();
    writing.wake();
}

void Engine::stop() {
    startNanoseconds.store(-1);
    EngineCommand command;
    command.kind = EngineCommand::Kind::Stop;
    post(command);
}

void Engine::posit(std::int64_t position) {
    located.store(position);
    EngineCommand command;
    command.kind = EngineCommand::Kind::Posit;
    command.value = static_cast<std::intptr_t>(position);
    post(command);
    streaming.posit(position);
}

std::int64_t Engine::nextBlockPosition() const {
    const Mixer::ClockState clock = mixer.clock();
    return clock.playing ? clock.position + mixer.blockSize() : located.load();
}

std::int64_t Engine::samplePositionAt(double nanoseconds) const {
    const Mixer::ClockState clock = mixer.clock();
    const double start = startNanoseconds.load();
    double frames;
    std::int64_t base;
    if (clock.playing) {
        frames = (nanoseconds - clock.nanoseconds) / clock.nanosecondsPerFrame;
        base = clock.position;
    } else if (start >= 0) {
        frames = (nanoseconds - start) / clock.nanosecondsPerFrame;
        base = located.load();
    } else {
        frames = (nanoseconds - clock.nanoseconds) / clock.nanosecondsPerFrame;
        base = located.load();
    }
    return base + static_cast<std::int64_t>(std::floor(frames + 0.5));
}

double Engine::nanosecondsAtPosition(std::int64_t position) const {
    const Mixer::ClockState clock = mixer.clock();
    const double start = startNanoseconds.load();
    if (clock.playing) return clock.nanoseconds + (position - clock.position) * clock.nanosecondsPerFrame;
    if (start >= 0) return start + (position - located.load()) * clock.nanosecondsPerFrame;
    return clock.nanoseconds + (position - located.load()) * clock.nanosecondsPerFrame;
}

double Engine::nowNanoseconds() const {
    return driver != nullptr ? driver->nowNanoseconds() : EngineClock::nowNanoseconds();
}

void Engine::updateReference(std::int64_t position) {
    if (VE_Reference* reference = referenceBlock.load(std::memory_order_acquire))
        std::atomic_ref<std::int32_t>(reference->samplePosition)
            .store(static_cast<std::int32_t>(position), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------
// Recording

bool Engine::setRecordFormat(int bytes, bool isFloat) {
    SampleKernels::StoredFormat format;
    format.bigEndian = recordFormat.bigEndian;
    format.bits = bytes * 8;
    format.sampleType = isFloat ? 2 : 1;
    if ((bytes != 2 && bytes != 3 && bytes != 4) || !format.valid()) return false;
    recordFormat = format;
    return true;
}

bool Engine::setRecordFile(const std::string& path, std::int64_t dataOffset, int channel) {
    if (!inRange(channel, channelCount) || path.empty() || dataOffset < 0 || recording[channel]) return false;
    const bool pair = isStereo(channel) && !(channel & 1);
    const int fileChannels = pair ? 2 : 1;
    RecordChannel* existing = writing.channel(channel);
    if (existing == nullptr || existing->channels() != fileChannels) {
        lock.lock();
        writing.create(channel, fileChannels);
        lock.unlock();
    }
    const bool ok = writing.setFile(channel, fileChannels, path, dataOffset, recordFormat);
    hasFile[channel] = ok;
    if (pair && channel + 1 < channelCount) hasFile[channel + 1] = ok;
    return ok;
}

bool Engine::enableRecord(bool on, int channel) {
    if (!inRange(channel, channelCount)) return false;
    if (on && !hasFile[channel]) return false;
    armed[channel] = on;
    return true;
}

bool Engine::record(bool on, std::uint32_t* words, int wordCount, std::int64_t stamp) {
    EngineCommand command;
    command.kind = EngineCommand::Kind::Record;
    command.value = on;
    command.time = stamp < 0 ? -1 : stamp;
    bool all = true;
    bool any = false;
    for (int ch = 0; ch < wordCount * 32 && ch < Mixer::audioLimit; ++ch) {
        const std::uint32_t bit = 1u << (ch % 32);
        if (!(words[ch / 32] & bit)) continue;
        const bool takes =
            inRange(ch, channelCount) && (on ? (armed[ch] && hasFile[ch] && !recording[ch]) : recording[ch]);
        if (!takes) {
            words[ch / 32] &= ~bit;
            all = false;
            continue;
        }
        recording[ch] = on;
        command.words[ch / 32] |= bit;
        any = true;
        // The take has not begun until the audio thread says when.
        if (RecordChannel* record = on ? writing.channel(ch) : nullptr) record->triggerNanoseconds.store(-1.0);
    }
    if (!any) return all;
    ++recordCommandsPosted;
    post(command);
    // Whoever stops a take reads its file next: it must hold every sample recorded up to
    // the stop, which the block core and then the writer thread finish after this call.
    // A stop stamped at a sample the blocks had passed when it came ends the take there.
    if (!on) {
        awaitRecordCommands();
        for (int ch = 0; ch < wordCount * 32 && ch < channelCount; ++ch) {
            if (!(command.words[ch / 32] & (1u << (ch % 32)))) continue;
            writing.drain(ch);
            if (command.time >= 0) writing.endTakeAt(ch, command.time);
        }
    }
    return all;
}

void Engine::awaitRecordCommands() {
    using Clock = std::chrono::steady_clock;
    if (!opened || suspended || lock.heldByCurrentThread()) return applyRecordCommandsNow();
    const bool stepped = threadless();
    // Without a driver thread, commands at once take effect here; stamped ones wait for the
    // blocks of their samples.
    if (stepped) applyPosted();
    // A stamped stop takes effect at its sample, however long the blocks up to it take on a
    // busy machine: taken now, the take would end at the block the engine is at and lose
    // what the user recorded up to the stop. Only blocks that stopped coming end the wait;
    // blocks promised by whoever renders them never count as stopped.
    const auto stalled = stepped ? std::chrono::duration_cast<Clock::duration>(stalledBlocksWait)
                                 : std::chrono::duration_cast<Clock::duration>(recordCommandWait);
    const auto limit = Clock::now() + recordStampWait;
    std::uint64_t blocks = mixer.blocksRendered();
    auto lastBlock = Clock::now();
    while (mixer.recordCommandsTaken() < recordCommandsPosted && Clock::now() < limit) {
        if (mixer.blocksRendered() != blocks) {
            blocks = mixer.blocksRendered();
            lastBlock = Clock::now();
        } else if (Clock::now() - lastBlock > stalled && !(stepped && driver != nullptr && driver->blocksPromised())) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (mixer.recordCommandsTaken() < recordCommandsPosted) applyRecordCommandsNow();
}

void Engine::applyRecordCommandsNow() {
    lock.lock();
    mixer.drainCommands();
    mixer.flushRecords();
    lock.unlock();
}

bool Engine::isRecording() const {
    return std::find(recording.begin(), recording.end(), true) != recording.end();
}

std::int64_t Engine::trackTrigger(int channel) {
    if (!inRange(channel, channelCount)) return 0;
    if ((channel & 1) && isStereo(channel)) --channel;
    RecordChannel* record = writing.channel(channel);
    return record != nullptr ? record->trigger.load() : 0;
}

double Engine::trackTriggerNanoseconds(int channel) {
    if (!inRange(channel, channelCount)) return -1.0;
    if ((channel & 1) && isStereo(channel)) --channel;
    RecordChannel* record = writing.channel(channel);
    return record != nullptr ? record->triggerNanoseconds.load() : -1.0;
}

// ---------------------------------------------------------------------------------------
// Offline rendering

int Engine::processOffline(const VE_OfflineRenderBlock& block) {
    if (!opened || block.progress == nullptr || block.endFrame < block.startFrame) return 0;
    lock.lock();
    streaming.stopThread();
    writing.stopThread();
    offline = true;
    mixer.drainCommands();
    const double firstNanoseconds = mixer.firstBlockNanoseconds;
    const std::int64_t framesSinceFirst = mixer.framesSinceFirst;
    const double nanosecondsPerFrame = mixer.nanosecondsPerFrame;

    const int frames = mixer.blockSize();
    std::vector<std::vector<float>> inputs(std::max(mixer.driverInputs, 1), std::vector<float>(frames, 0.0f));
    std::vector<const float*> inputPointers;
    for (auto& buffer : inputs) inputPointers.push_back(buffer.data());

    int blocks = 0;
    bool aborted = !block.progress(-1, 0);
    if (!aborted) {
        posit(block.startFrame);
        streaming.locateParamFeeder(block.startFrame);
        startNow();
        mixer.drainCommands();
        double nanoseconds = mixer.blockNanoseconds;
        for (std::int64_t offset = 0; block.startFrame + offset < block.endFrame; offset += frames) {
            if (!block.progress(block.startFrame, static_cast<std::int32_t>(offset))) {
                aborted = true;
                break;
            }
            streaming.service();
            // Heard through the master's tap and the process hooks: nobody plays the
            // driver's ports, so the block neither clears nor fills them.
            mixer.render(inputPointers.data(), nullptr, frames, nanoseconds);
            writing.service();
            nanoseconds += frames * nanosecondsPerFrame;
            ++blocks;
        }
        stop();
        mixer.drainCommands();
    }
    mixer.firstBlockNanoseconds = firstNanoseconds;
    mixer.framesSinceFirst = framesSinceFirst;
    mixer.nanosecondsPerFrame = nanosecondsPerFrame;
    offline = false;
    if (!threadless()) {
        streaming.startThread();
        writing.startThread();
    }
    lock.unlock();
    return aborted ? 0 : std::max(blocks, 1);
}

// ---------------------------------------------------------------------------------------
// Conditions

void Engine::raise(std::uint32_t flags, int detail) {
    if (detail != 0) errorDetail.store(detail);
    if (flags & VE_ErrorDiskTooSlow) diskOverload.store(true);
    errorFlags.fetch_or(flags);
}

// Asked at every idle tick: a look first, as an exchange takes the flags' line to the asking
// core even while nothing was raised. A detail stored before its flags stays for the take
// that finds them (every raise carries a flag).
std::uint32_t Engine::takeErrors(std::int32_t* detail) {
    if (errorFlags.load(std::memory_order_acquire) == 0) {
        if (detail != nullptr) *detail = 0;
        return 0;
    }
    if (detail != nullptr) *detail = errorDetail.exchange(0);
    return errorFlags.exchange(0);
}

int Engine::activity(float* processing, float* disk) {
    const double load = mixer.lastBlockLoad();
    if (processing != nullptr) *processing = static_cast<float>(std::min(load, 1.0));
    if (disk != nullptr) *disk = static_cast<float>(std::min(std::max(streaming.load(), writing.load()), 1.0));
    int flags = load > 1.0 ? 1 : 0;
    if (diskOverload.load(std::memory_order_relaxed) && diskOverload.exchange(false)) flags |= 2;
    return flags;
}

bool Engine::threadless() const {
    return offline || driver == nullptr || driver->threadless();
}

// ---------------------------------------------------------------------------------------
// DriverHost

void Engine::renderBlock(const float* const* inputs, float* const* outputs, int frames, double nanoseconds) {
    RealtimeScope realtime;
    if (!lock.tryLock()) {
        for (int port = 0; port < mixer.driverOutputs; ++port) SampleKernels::clear(outputs[port], frames);
        return;
    }
    mixer.render(inputs, outputs, frames, nanoseconds);
    lock.unlock();
}

void Engine::reportLatencies(int input, int output) {
    latencyIn.store(input);
    latencyOut.store(output);
}

void Engine::serviceBetweenBlocks() {
    streaming.service();
    writing.service();
}

}  // namespace zsp
