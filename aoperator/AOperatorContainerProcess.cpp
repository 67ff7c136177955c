#include "aoperator/AGraphEnvironment.h"
#include "aoperator/AGraphSettings.h"
#include "aoperator/AGraphWaits.h"
#include "aoperator/AInstrumentSlots.h"
#include "aoperator/ANode.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "aoperator/ASampleBufferPool.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace {

using agraph::nowNanoseconds;
using agraph::wakeSleepers;

// What the thread itself spent, without the time others had its processor.
std::int64_t threadCpuNanoseconds() {
    timespec spent {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<std::int64_t>(spent.tv_sec) * 1000000000 + spent.tv_nsec;
}

// A part waits for another about as long as a few operators or one part's slice take, far
// shorter than a sleep and a wake, so it spins first, for as long as one thread takes for
// the whole block: no wait in a shared block lasts longer unless the thread waited for was
// preempted, and spinning on would keep that thread from a processor, so the waiter then
// sleeps until the part it waits for ends its slice (a futex; the finishing thread wakes it).
constexpr std::int64_t leastSpinNanoseconds { 40000 };
constexpr std::int64_t mostSpinNanoseconds { 1000000 };

// Operators the engine feeds have their samples before the block; switched-off ones do nothing.
bool runsInBlock(const AOperator* op) {
    return !op->isEngineFed() && op->isProcessing();
}

void waitForSliceProgress(const std::atomic<int>& finished, int wanted, std::atomic<int>& sleepers,
                          std::int64_t spinNanoseconds) {
    if (finished.load(std::memory_order_acquire) >= wanted) return;
    const auto behind = [&] { return finished.load(std::memory_order_acquire) < wanted; };
    if (agraph::spinWhile(behind, nowNanoseconds() + spinNanoseconds)) return;
    agraph::sleepWhile(finished, sleepers, [wanted](int seen) { return seen < wanted; });
}

void advanceSliceProgress(std::atomic<int>& finished, int reached, const std::atomic<int>& sleepers) {
    finished.store(reached, std::memory_order_seq_cst);
    wakeSleepers(finished, sleepers);
}

}  // namespace

// On the engine's audio thread, once per block, with the processing lock held.
bool AOperatorContainer::processBlock() {
    ++graphSettings().blockNumber;
    if (restsThisBlock()) {
        // No operator runs: the master busses bound to the engine stay as the engine left them.
        VE_noteBussesLeftAlone();
        return true;
    }
    preProcess();
    // The instruments and submixers just rendered reach the busses as the strips do.
    if (VE_takeExternalBusWrites() != 0) graphSettings().busWritesThisBlock = true;
    bool cleared = false;
    if (extraSlices == 0) {
        runSlicesAlone(1);
    } else if (order != nullptr) {
        cleared = processSlices();
    }
    if (!cleared) clearAllInputs();
    return true;
}

// Standing still with nothing sounding, the engine feeds the graph silence block after
// block. A graph with no instrument, whose operators all write silence when fed silence,
// then gives silence too: once one such block has run, leaving every input silenced, the
// ones after it are skipped until the engine feeds something, an instrument or an operator
// that may sound by itself comes in, or automation has points to apply.
// The busses' inputs, which the graph does not clear, were found silent when the last block
// rested; when the engine alone writes them and has written none since, they still are, and
// are not read again (64 KB a block, the most a still graph did).
bool AOperatorContainer::restsThisBlock() {
    bool quiet = VE_isBlockQuiet() != 0 && !instrumentsRender();
    const bool busWrites = VE_takeExternalBusWrites() != 0;
    const bool engineWrites = AGraphEnvironment::currentEngineWritesBusses();
    graphSettings().busWritesThisBlock = busWrites || !engineWrites;
    const bool inputsKnownSilent = restedLastBlock && !busWrites && engineWrites;
    if (quiet && inputsKnownSilent) {
        quiet = operatorsRunningRest();
    } else if (quiet) {
        for (const AOperator* op : operatorsRunning()) {
            quiet = op->restsOnSilence() && op->keptInputsSilent() && !op->hasQueuedAutomation();
            if (!quiet) break;
        }
    }
    const bool rest = quiet && quietBlockRan;
    quietBlockRan = quiet;
    restedLastBlock = rest;
    return rest;
}

// The counts are read before the slots: a change made while they are asked moves one of
// them after, and the next block asks again. Asking the slots reads each slot and its
// operator, out of the caches in a still block.
bool AOperatorContainer::instrumentsRender() {
    const AInstrumentSlots* instruments = AInstrumentSlots::current();
    if (instruments == nullptr) return false;
    const unsigned runs = AOperator::runChanges();
    const unsigned slots = AInstrumentSlots::slotChanges();
    if (!instrumentsKnown || runs != instrumentsRunChanges || slots != instrumentsSlotChanges) {
        instrumentsRendering = instruments->anyRendering();
        instrumentsRunChanges = runs;
        instrumentsSlotChanges = slots;
        instrumentsKnown = true;
    }
    return instrumentsRendering;
}

// Within the room the index reserved, so remaking the list in a block allocates nothing.
const std::vector<const AOperator*>& AOperatorContainer::operatorsRunning() {
    const unsigned changes = AOperator::runChanges();
    if (runningStale || changes != runningChanges) {
        runningInOrder.clear();
        for (const AOperator* op : orderArray)
            if (runsInBlock(op)) runningInOrder.push_back(op);
        runningChanges = changes;
        runningStale = false;
        runningRest = false;
    }
    return runningInOrder;
}

// The count is read before the operators: a change made while they are asked moves it
// after, and the next block asks again.
bool AOperatorContainer::operatorsRunningRest() {
    const unsigned changes = AOperator::restChanges();
    const std::vector<const AOperator*>& running = operatorsRunning();
    if (runningRest && changes == runningRestChanges) return true;
    for (const AOperator* op : running)
        if (!op->restsOnSilence() || op->hasQueuedAutomation()) return false;
    runningRest = true;
    runningRestChanges = changes;
    return true;
}

// Instruments write into submixer busses, so they render before any submixer runs.
void AOperatorContainer::preProcess() {
    if (AInstrumentSlots* instruments = AInstrumentSlots::current()) instruments->processAll();
    const int submixers = graphSettings().submixerCount();
    if (submixers > 0) VE_processSubmixer(0, submixers - 1, graphSettings().blockFrames());
}

// Inputs add up what their outputs write, so every block starts from silence.
void AOperatorContainer::clearAllInputs() {
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) op->clearInputs();
}

// Slices run in order on whichever thread takes them; the block's time decides whether the
// workers take part in the next one. True when the inputs were silenced on the way.
bool AOperatorContainer::processSlices() {
    const int slices = extraSlices + 1;
    if (graphSettings().sharingForced) switchSharing(true);
    const bool shared = sharing;
    if (!shared && !measureThisBlock()) {
        runSlicesAlone(slices);
        return false;
    }
    const std::int64_t began = nowNanoseconds();
    if (shared) {
        shareSlices(slices);
    } else {
        // A block's time on the clock is never less than the thread's processor time in it:
        // while it stays far below the threshold, it says all that is needed. The processor
        // time, a system call, is read only for a graph near the threshold, and there in one
        // timed block of so many: the clock times the others.
        const bool nearThreshold = singleBlockWork == 0 || 2 * singleBlockWork >= graphSettings().sharingThreshold;
        const bool readWork = nearThreshold && (singleBlockWork == 0 || ++unreadWorkBlocks >= aloneMeasureInterval);
        if (readWork) unreadWorkBlocks = 0;
        const std::int64_t cpuBegan = readWork ? threadCpuNanoseconds() : 0;
        runSlicesAlone(slices);
        // The parts of a shared block silence their inputs as they go: one thread's time
        // has to include its silencing too, or the two ways are not compared alike.
        clearAllInputs();
        if (readWork)
            smoothBlockTime(singleBlockWork, threadCpuNanoseconds() - cpuBegan);
        else if (!nearThreshold)
            smoothBlockTime(singleBlockWork, nowNanoseconds() - began);
    }
    chooseSharing(nowNanoseconds() - began);
    return true;
}

// Reading the thread's processor time is a system call, dearer than a small graph's whole
// block: one thread alone times one block in so many, which still follows a growing graph
// within a fraction of a second. Once sharing has been tried on a graph with work enough,
// every block is timed, so that a look back from sharing at one thread is over in a few.
bool AOperatorContainer::measureThisBlock() {
    if (blocksThisWay == 0 || unmeasuredBlocks >= aloneMeasureInterval - 1 || timesEveryBlock()) {
        unmeasuredBlocks = 0;
        return true;
    }
    ++unmeasuredBlocks;
    return false;
}

// The processing order is cut into as many parts as the block has slices, and each part
// runs the block's slices in turn. Each operator runs every slice on one thread in slice
// order, which keeps its state (a delay's ring, a filter's memory) in that processor's cache
// and gives the samples one thread would. A part waits for an earlier part only before an
// operator that shares a buffer with one of its operators, and only until that one is done
// in the slice, so branches that meet late run side by side and a chain runs like an
// assembly line. The engine thread wakes the workers and runs part 0, then takes the
// parts whose workers have not started yet, and waits only for parts being run.
void AOperatorContainer::shareSlices(int slices) {
    slicesDone.store(0, std::memory_order_relaxed);
    for (int k = 0; k < slices; ++k) {
        progress[k].finished.store(0, std::memory_order_relaxed);
        progress[k].leadDone.store(0, std::memory_order_relaxed);
    }
    if (!orderDivided) divideOrder(slices);
    if (gatedTables != AOperator::tableChanges()) placeGates(slices);
    spinNanoseconds = std::clamp(singleBlockWork, leastSpinNanoseconds, mostSpinNanoseconds);
    openSlices.store(slices, std::memory_order_relaxed);
    for (int k = 1; k < slices; ++k) progress[k].claimed.store(false, std::memory_order_release);
    wakeWorkers();
    runPart(0, slices);
    for (int k = 1; k < slices; ++k)
        if (claimSlice(k)) runPart(k, slices);
    waitForSliceProgress(slicesDone, slices, progressSleepers, spinNanoseconds);
    std::int64_t partsWork = 0;
    for (int k = 0; k < slices; ++k) partsWork += progress[k].work.load(std::memory_order_relaxed);
    smoothBlockTime(sharedBlockWork, partsWork);
    balanceParts(slices);
}

// Which earlier operators each operator of the order has to follow: every port's buffer
// (an input's own, or the input an output writes into, or the shared discard buffer for
// operators that write it) is touched by its operators in the order's sequence, each after
// the one before. The silent stand-in is only read and links nobody.
void AOperatorContainer::indexOrder() {
    orderArray.clear();
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) {
        op->orderPlace = static_cast<int>(orderArray.size());
        orderArray.push_back(op);
    }
    runningInOrder.reserve(orderArray.size());
    runningStale = true;
    const AGraphSettings& settings = graphSettings();
    struct Touch {
        const float* buffer;
        int index;
        bool owns;
    };
    std::vector<Touch> touches;
    for (int i = 0; i < static_cast<int>(orderArray.size()); ++i) {
        const AOperator* op = orderArray[static_cast<std::size_t>(i)];
        for (int k = 0; k < op->getNumInputs(); ++k) {
            const ANode* input = op->getInputNode(k);
            const float* buffer = input != nullptr ? input->getSlice(0) : nullptr;
            if (buffer != nullptr) touches.push_back({ buffer, i, true });
        }
        for (int k = 0; k < op->getNumOutputs(); ++k) {
            const ANode* output = op->getOutputNode(k);
            const ANode* destination = output != nullptr ? output->getDestination() : nullptr;
            const float* buffer = destination != nullptr ? destination->getSlice(0) : nullptr;
            if (buffer == nullptr && op->writesUnconnectedOutputs()) buffer = settings.discardOutputBuffer;
            if (buffer != nullptr) touches.push_back({ buffer, i, false });
        }
    }
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        if (x.buffer != y.buffer) return std::less<const float*>()(x.buffer, y.buffer);
        return x.index != y.index ? x.index < y.index : x.owns > y.owns;
    });
    // (later, earlier place x 2 + owns), one per operator touching a buffer after another.
    std::vector<std::pair<int, int>> links;
    for (std::size_t t = 1; t < touches.size(); ++t) {
        const Touch& touch = touches[t];
        if (touch.buffer != touches[t - 1].buffer || touch.index == touches[t - 1].index) continue;
        // The earlier operator's first touch of the buffer says whether it owns it.
        std::size_t earlier = t - 1;
        while (earlier > 0 && touches[earlier - 1].buffer == touch.buffer &&
               touches[earlier - 1].index == touches[t - 1].index)
            --earlier;
        links.emplace_back(touch.index, touches[earlier].index * 2 + (touches[earlier].owns ? 1 : 0));
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    followStart.assign(orderArray.size() + 1, 0);
    follows.clear();
    for (const auto& [later, earlier] : links) {
        follows.push_back(earlier);
        ++followStart[static_cast<std::size_t>(later) + 1];
    }
    for (std::size_t i = 1; i < followStart.size(); ++i) followStart[i] += followStart[i - 1];
    gates.clear();
    gates.reserve(follows.size() + AGraphSettings::maxSlices);
    awaited.assign(orderArray.size(), false);
    clearedWithLead.assign(orderArray.size(), false);
    runOrder.assign(orderArray.size(), 0);
    runPosition.assign(orderArray.size(), 0);
    readiness.assign(orderArray.size(), 0);
    indexedTables = AOperator::tableChanges();
    orderDivided = false;
}

// Parts of about equal numbers of processed operators; a part may be empty.
void AOperatorContainer::divideOrder(int parts) {
    const std::int64_t even[AGraphSettings::maxSlices] { 1, 1, 1, 1 };
    cutOrder(parts, even);
    orderDivided = true;
    balancedBlocks = 0;
    for (int p = 0; p < parts; ++p) partWork[p] = 0;
}

// Operators differ in cost (a long delay's ring falls out of the cache, a plug-in outweighs
// a gain), and the part that takes longest holds up every slice behind it. Every so many
// blocks, when the parts' working times differ by more than a tenth, the order is divided
// anew by cost, each operator counted at its part's mean time per operator.
void AOperatorContainer::balanceParts(int parts) {
    for (int p = 0; p < parts; ++p) partWork[p] += progress[p].work.load(std::memory_order_relaxed);
    if (++balancedBlocks < blocksPerBalance) return;
    balancedBlocks = 0;
    std::int64_t least = partWork[0];
    std::int64_t most = partWork[0];
    for (int p = 1; p < parts; ++p) {
        least = std::min(least, partWork[p]);
        most = std::max(most, partWork[p]);
    }
    const bool even = most - least <= most / 10;
    if (even) {
        for (int p = 0; p < parts; ++p) partWork[p] = 0;
        return;
    }
    std::int64_t costs[AGraphSettings::maxSlices] {};
    for (int p = 0; p < parts; ++p) {
        const int processed = countRunning(partBegin[p], partBegin[p + 1]);
        costs[p] = processed > 0 ? std::max<std::int64_t>(partWork[p] / processed, 1) : 0;
        partWork[p] = 0;
    }
    cutOrder(parts, costs);
}

int AOperatorContainer::countRunning(int begin, int end) const {
    int count = 0;
    for (int i = begin; i < end; ++i) count += runsInBlock(orderArray[static_cast<std::size_t>(i)]) ? 1 : 0;
    return count;
}

// Cuts where the operators' costs (each at its present part's cost per operator) reach
// equal shares, each cut moved to a near place where a new branch begins: a branch cut in
// two keeps its second part waiting for the first in every slice.
void AOperatorContainer::cutOrder(int parts, const std::int64_t* partCosts) {
    const int size = static_cast<int>(orderArray.size());
    auto costAt = [&](int i, int& part) {
        while (part + 1 < parts && i >= partBegin[part + 1]) ++part;
        return runsInBlock(orderArray[static_cast<std::size_t>(i)]) ? partCosts[part] : 0;
    };
    std::int64_t total = 0;
    for (int i = 0, part = 0; i < size; ++i) total += costAt(i, part);
    int cuts[AGraphSettings::maxSlices + 1] {};
    std::int64_t passed = 0;
    int next = 1;
    for (int i = 0, part = 0; i < size; ++i) {
        const std::int64_t cost = costAt(i, part);
        if (cost == 0) continue;
        // A part begins at the operator whose cost would carry the one before it past its
        // share of the total.
        while (next < parts && (passed + cost / 2) * parts >= total * next) cuts[next++] = i;
        passed += cost;
    }
    while (next < parts) cuts[next++] = size;
    cuts[parts] = size;
    const int reach = size / (parts * 4);
    for (int p = 1; p < parts; ++p) {
        const int lowest = std::max(cuts[p - 1] + 1, cuts[p] - reach);
        const int highest = std::min(cuts[p + 1], cuts[p] + reach);
        if (cuts[p] < size && lowest <= highest) cuts[p] = cleanCut(cuts[p], lowest, highest, cuts[p - 1]);
        partBegin[p] = cuts[p];
    }
    partBegin[0] = 0;
    partBegin[parts] = size;
    placeGates(parts);
}

// The place nearest to wanted, between lowest and highest, where the operator that begins
// the new part follows nothing past the first quarter of the part before, so that it need
// not wait long for it; wanted itself when there is none.
int AOperatorContainer::cleanCut(int wanted, int lowest, int highest, int previous) const {
    const int size = static_cast<int>(orderArray.size());
    auto startsAfresh = [&](int at) {
        if (at >= size) return true;
        const int early = previous + (at - previous) / 4;
        for (int f = followStart[static_cast<std::size_t>(at)]; f < followStart[static_cast<std::size_t>(at) + 1]; ++f)
            if (follows[static_cast<std::size_t>(f)] / 2 >= early) return false;
        return true;
    };
    for (int distance = 0; wanted - distance >= lowest || wanted + distance <= highest; ++distance) {
        const int later = wanted + distance;
        const int earlier = wanted - distance;
        if (later >= lowest && later <= highest && startsAfresh(later)) return later;
        if (earlier >= lowest && earlier <= highest && startsAfresh(earlier)) return earlier;
    }
    return wanted;
}

// Each part runs first what depends least on the other parts: its operators in order of
// how far into an earlier part's slice they (or what they follow within the part) must wait,
// the order itself among equals. Operators that share no buffer may run in any order, and
// one that follows another never waits less, so it still comes after it. Then the waits, in
// order of place: before an operator that follows operators of an earlier part, as far into
// that part's run as the last of them, or to the slice's end when one owns the shared
// buffer; a wait already made for as much is left out. While a connection made since the
// order was indexed may link any two operators, every part runs the order as it is and
// waits at its start for the whole slice of the part before instead.
void AOperatorContainer::placeGates(int parts) {
    gatedTables = AOperator::tableChanges();
    const bool known = indexedTables == gatedTables;
    gates.clear();
    std::fill(awaited.begin(), awaited.end(), false);
    auto partOf = [&](int index) {
        int q = 0;
        while (index >= partBegin[q + 1]) ++q;
        return q;
    };
    auto stride = [&](int q) { return partBegin[q + 1] - partBegin[q] + 1; };
    // How far into part q's run the operator earlier must be done, and whether it owns the buffer.
    auto levelFor = [&](int entry) {
        const int earlier = entry / 2;
        const int q = partOf(earlier);
        return entry % 2 == 1 ? stride(q) : runPosition[static_cast<std::size_t>(earlier)] + 1;
    };
    for (int p = 0; p < parts; ++p) {
        const int begin = partBegin[p];
        const int end = partBegin[p + 1];
        gateBegin[p] = static_cast<int>(gates.size());
        for (int i = begin; i < end; ++i) {
            std::int64_t ready = 0;
            for (int f = followStart[static_cast<std::size_t>(i)];
                 known && f < followStart[static_cast<std::size_t>(i) + 1]; ++f) {
                const int entry = follows[static_cast<std::size_t>(f)];
                const int earlier = entry / 2;
                if (earlier >= begin) {
                    ready = std::max(ready, readiness[static_cast<std::size_t>(earlier)]);
                } else {
                    const std::int64_t fraction = (std::int64_t { levelFor(entry) } << 20) / stride(partOf(earlier));
                    ready = std::max(ready, fraction);
                }
            }
            readiness[static_cast<std::size_t>(i)] = ready;
            runOrder[static_cast<std::size_t>(i)] = i;
        }
        std::sort(runOrder.begin() + begin, runOrder.begin() + end, [&](int x, int y) {
            const std::int64_t rx = readiness[static_cast<std::size_t>(x)];
            const std::int64_t ry = readiness[static_cast<std::size_t>(y)];
            return rx != ry ? rx < ry : x < y;
        });
        for (int k = begin; k < end; ++k)
            runPosition[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(k)])] = k - begin;
        int lead = 0;
        while (known && lead < end - begin &&
               readiness[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(begin + lead)])] == 0)
            ++lead;
        leadLength[p] = lead;
        if (p == 0) continue;
        if (!known) {
            gates.push_back({ begin, p - 1, stride(p - 1), false });
            continue;
        }
        int reached[AGraphSettings::maxSlices] {};
        for (int k = begin; k < end; ++k) {
            const int i = runOrder[static_cast<std::size_t>(k)];
            int need[AGraphSettings::maxSlices] {};
            for (int f = followStart[static_cast<std::size_t>(i)]; f < followStart[static_cast<std::size_t>(i) + 1];
                 ++f) {
                const int entry = follows[static_cast<std::size_t>(f)];
                if (entry / 2 >= begin) continue;
                const int q = partOf(entry / 2);
                need[q] = std::max(need[q], levelFor(entry));
            }
            for (int q = 0; q < p; ++q) {
                if (need[q] <= reached[q]) continue;
                gates.push_back({ k, q, need[q], false });
                reached[q] = need[q];
            }
        }
    }
    gateBegin[parts] = static_cast<int>(gates.size());
    // A part's lead runs operator by operator through the whole block when every part that
    // waits for something in it has at least as much of its own to run meanwhile; a part
    // with little else to do (the next stage of a chain) needs it slice by slice.
    for (int q = 0; q < parts; ++q) wholeLead[q] = leadLength[q] > 0;
    for (int p = 1; p < parts; ++p) {
        const bool busyMeanwhile = 2 * leadLength[p] >= partBegin[p + 1] - partBegin[p];
        for (int g = gateBegin[p]; g < gateBegin[p + 1]; ++g) {
            const Gate& gate = gates[static_cast<std::size_t>(g)];
            if (gate.level <= leadLength[gate.part] && !busyMeanwhile) wholeLead[gate.part] = false;
        }
    }
    std::fill(clearedWithLead.begin(), clearedWithLead.end(), false);
    for (int q = 0; q < parts; ++q)
        for (int k = partBegin[q]; wholeLead[q] && k < partBegin[q] + leadLength[q]; ++k)
            clearedWithLead[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(k)])] = true;
    for (Gate& gate : gates) {
        gate.wholeLead = wholeLead[gate.part] && gate.level <= leadLength[gate.part];
        if (!gate.wholeLead && gate.level < stride(gate.part))
            awaited[static_cast<std::size_t>(partBegin[gate.part] + gate.level - 1)] = true;
    }
}

// One operator's slices one after the other keep its state in this processor's cache; an
// operator that can takes the whole block in one call, as it would with one slice.
void AOperatorContainer::runSlicesAlone(int slices) {
    for (AOperator* op = order; op != nullptr; op = op->nextInOrder) {
        if (!runsInBlock(op)) continue;
        if (op->processWholeBlock()) continue;
        for (int k = 0; k < slices; ++k) {
            op->selectSlice(k);
            op->process(k);
        }
    }
}

void AOperatorContainer::joinBlock(int ownPart) {
    const int slices = openSlices.load(std::memory_order_acquire);
    for (int k = ownPart; k < slices; ++k)
        if (claimSlice(k)) runPart(k, slices);
}

bool AOperatorContainer::claimSlice(int slice) {
    std::atomic<bool>& claimed = progress[slice].claimed;
    return !claimed.load(std::memory_order_relaxed) && !claimed.exchange(true, std::memory_order_acq_rel);
}

void AOperatorContainer::runPart(int part, int slices) {
    std::atomic<int>& finished = progress[part].finished;
    const int begin = partBegin[part];
    const int end = partBegin[part + 1];
    const int stride = end - begin + 1;
    const Gate* const firstGate = gates.data() + gateBegin[part];
    const Gate* const lastGate = gates.data() + gateBegin[part + 1];
    std::int64_t work = 0;
    // The lead waits for nobody: where it runs whole, each operator takes the block in one go.
    int sliced = begin;
    if (wholeLead[part]) {
        const std::int64_t began = nowNanoseconds();
        for (sliced = begin; sliced < begin + leadLength[part]; ++sliced) {
            AOperator* op = orderArray[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(sliced)])];
            if (!runsInBlock(op) || op->processWholeBlock()) continue;
            for (int slice = 0; slice < slices; ++slice) {
                op->selectSlice(slice);
                op->process(slice);
            }
        }
        work += nowNanoseconds() - began;
        // Nothing touches the lead's inputs again in this block but a part that waits for this
        // part's slices to end: silenced now, they are off the end of the part, where a part
        // fed by the others has its last operators to run once they are done.
        for (int k = begin; k < begin + leadLength[part]; ++k)
            orderArray[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(k)])]->clearInputs();
        advanceSliceProgress(progress[part].leadDone, 1, progressSleepers);
    }
    for (int slice = 0; slice < slices; ++slice) {
        const std::int64_t began = nowNanoseconds();
        std::int64_t waited = 0;
        const Gate* gate = firstGate;
        // An empty part waits at its end, so that the parts after it wait for those before.
        for (int i = sliced; i <= end; ++i) {
            for (; gate != lastGate && gate->at <= i; ++gate) {
                const int q = gate->part;
                const int target = gate->wholeLead ? 1 : slice * (partBegin[q + 1] - partBegin[q] + 1) + gate->level;
                const std::atomic<int>& other = gate->wholeLead ? progress[q].leadDone : progress[q].finished;
                if (other.load(std::memory_order_acquire) >= target) continue;
                const std::int64_t waitBegan = nowNanoseconds();
                waitForSliceProgress(other, target, progressSleepers, spinNanoseconds);
                waited += nowNanoseconds() - waitBegan;
            }
            if (i == end) break;
            AOperator* op = orderArray[static_cast<std::size_t>(runOrder[static_cast<std::size_t>(i)])];
            if (runsInBlock(op)) {
                op->selectSlice(slice);
                op->process(slice);
            }
            // Each store takes the line from the threads polling it: only awaited places are told.
            if (awaited[static_cast<std::size_t>(i)])
                finished.store(slice * stride + i - begin + 1, std::memory_order_release);
        }
        work += nowNanoseconds() - began - waited;
        // Every operator that touches these inputs in this slice either came before in this
        // part or belongs to a part this one waited for, and those coming after wait for this
        // part's slice to end: they are read and nothing writes them again in this block.
        // Silencing them here, while they are in this processor's cache, spares the engine
        // thread pulling every buffer of the block over to its own.
        for (int i = begin; i < end; ++i)
            if (!clearedWithLead[static_cast<std::size_t>(i)])
                orderArray[static_cast<std::size_t>(i)]->clearInputSlice(slice);
        advanceSliceProgress(finished, (slice + 1) * stride, progressSleepers);
    }
    progress[part].work.store(work, std::memory_order_relaxed);
    slicesDone.fetch_add(1, std::memory_order_seq_cst);
    wakeSleepers(slicesDone, progressSleepers);
}

// Each way of running keeps its own block time, smoothed over 8 blocks. While one thread's
// work (its processor time, which preemption does not inflate) stays below the threshold,
// one thread runs the block: a wake alone costs tens of microseconds. Above it the workers
// join while that is faster than one thread, which on a loaded machine it may not be; every
// so many blocks the other way is tried again for a few blocks. A try that is plainly
// slower ends at its first measured block, and each failed try doubles the wait for the
// next, so that trying costs a busy machine next to nothing. Shared blocks are judged only
// once the parts have been balanced: before that, the slowest part sets the pace.
void AOperatorContainer::chooseSharing(std::int64_t nanoseconds) {
    const AGraphSettings& settings = graphSettings();
    smoothBlockTime(sharing ? sharedBlockTime : singleBlockTime, nanoseconds);
    ++blocksThisWay;
    if (settings.sharingForced) {
        switchSharing(true);
        return;
    }
    const bool plainlySlower = sharing && singleBlockTime > 0 && sharedBlockTime > 2 * singleBlockTime;
    if (plainlySlower && blocksThisWay > warmingBlocks()) {
        giveUpSharing();
        return;
    }
    if (blocksThisWay < warmingBlocks() + blocksToSettle) return;
    const bool enoughWork = enoughWorkToShare();
    const bool sharingPays = sharedBlockTime == 0 || sharedBlockTime < singleBlockTime;
    // Alone, blocksThisWay counts the measured blocks only.
    const int aloneRetry = blocksBeforeRetry * retryScale / (timesEveryBlock() ? 1 : aloneMeasureInterval);
    // A try alone runs a few blocks at one thread's pace, which for a graph that fills its
    // threads may well be longer than the engine's period: a graph sharing plainly better
    // tells so in every block, and stays.
    const bool stays = sharing && sharingPlainlyPays(sharedBlockTime, sharedBlockWork, settings.sharingThreshold);
    const bool retry = blocksThisWay >= (sharing ? blocksBeforeRetry : aloneRetry) && !stays;
    if (!sharing) {
        switchSharing(enoughWork && (sharingPays || retry));
    } else if (enoughWork && sharingPays && !retry) {
        retryScale = 1;
    } else if (enoughWork && !sharingPays) {
        giveUpSharing();
    } else {
        switchSharing(false);
    }
}

bool AOperatorContainer::sharingPlainlyPays(std::int64_t sharedBlockTime, std::int64_t sharedBlockWork,
                                            std::int64_t sharingThreshold) {
    return sharedBlockTime > 0 && sharedBlockWork >= sharingThreshold && 2 * sharedBlockWork >= 3 * sharedBlockTime;
}

bool AOperatorContainer::enoughWorkToShare() const {
    return singleBlockWork >= graphSettings().sharingThreshold;
}

bool AOperatorContainer::timesEveryBlock() const {
    return sharedBlockTime > 0 && enoughWorkToShare();
}

void AOperatorContainer::giveUpSharing() {
    retryScale = std::min(retryScale * 2, maxRetryScale);
    switchSharing(false);
}

// The first block after a switch warms caches (and a new graph's first touches fault pages
// in), the first shared ones run parts not yet balanced, and a preempted block lasts far
// longer than its work: none says what the next blocks cost, so the warming blocks are
// skipped and a sample counts at most twice the estimate.
int AOperatorContainer::warmingBlocks() const {
    return sharing ? blocksPerBalance + 1 : 1;
}

void AOperatorContainer::smoothBlockTime(std::int64_t& estimate, std::int64_t nanoseconds) const {
    if (blocksThisWay < warmingBlocks()) return;
    if (blocksThisWay == warmingBlocks()) {
        estimate = nanoseconds;
        return;
    }
    estimate += (std::min(nanoseconds, 2 * estimate) - estimate) / 8;
}

void AOperatorContainer::switchSharing(bool on) {
    if (on == sharing) return;
    sharing = on;
    blocksThisWay = 0;
    unmeasuredBlocks = 0;
}

// A resume that ends the last suspend reads the engine's block size, rate and the mixer's
// multiprocessing switch, and reinstalls the hook.
void AOperatorContainer::reconfigure() {
    AGraphSettings& settings = graphSettings();
    const AGraphEnvironment& environment = AGraphEnvironment::current();
    const int slices = environment.multiprocessing() ? workerCount + 1 : 1;
    std::int32_t rate = static_cast<std::int32_t>(AGraphSettings::startSampleRate);
    VE_getSampleRates(&rate, 0);
    settings.sampleRate = rate > 0 ? rate : AGraphSettings::startSampleRate;
    settings.inverseSampleRate = 1.0 / settings.sampleRate;
    settings.groupChannels = environment.groupChannelCount();
    settings.otherSubmixers = environment.otherSubmixerCount();
    const int length = VE_getBlockSize() / slices;
    if (length != settings.sliceLength || slices - 1 != extraSlices) {
        settings.sliceCount = slices;
        settings.sliceLength = length;
        extraSlices = slices - 1;
        // Shared blocks cut the order into one part per slice: a new count cuts it anew.
        orderDivided = false;
        reallocateShared();
        for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->allocateBuffers();
    }
    settings.pipeliningBudget = static_cast<std::int64_t>(settings.sliceLength * 30000.0 / settings.sampleRate);
    settings.sliceDuration = static_cast<std::int64_t>(settings.sliceLength * 1000000.0 / settings.sampleRate);
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->resume();
    for (AOperator* op = operators; op != nullptr; op = op->nextInGraph) op->prepareBuffers();
    if (AInstrumentSlots* instruments = AInstrumentSlots::current()) instruments->prepareAll();
    refreshMasterSection();
    routeSendEffects();
    rebuildOrder();
    VE_setExternalProcess(operatorGraphProcess);
    settings.engineThreadPriority = AGraphSettings::unknownPriority;
}

void AOperatorContainer::reallocateShared() {
    AGraphSettings& settings = graphSettings();
    ASampleBufferPool::freeSamples(settings.silentInputBuffer);
    ASampleBufferPool::freeSamples(settings.discardOutputBuffer);
    settings.silentInputBuffer = ASampleBufferPool::allocateSamples(settings.blockFrames());
    settings.discardOutputBuffer = ASampleBufferPool::allocateSamples(settings.blockFrames());
    for (float* buffer : { settings.silentInputBuffer, settings.discardOutputBuffer })
        if (buffer != nullptr) std::fill_n(buffer, settings.blockFrames(), 0.0f);
}
