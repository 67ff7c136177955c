#pragma once

// The one audio operator graph: orders the operators after their feeders, runs them in
// every engine block through the engine's external process hook, cuts each block into
// slices spread over the engine thread and "Audio Slave" workers, and keeps the send
// effect slots. Follows the transport so that queued automation plays while it runs.

#include "aoperator/AGraphSettings.h"
#include "aoperator/AOperator.h"
#include "transport/TTransportListener.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class AGraphWorker;
class AMasterBus;
class AOperatorList;
class FWorkerPool;

class AOperatorContainer : public AOperator, public TTransportListener {
    TARVEX_CLASS(AOperatorContainer)
public:
    static constexpr int effectSlots { 8 };
    static constexpr const char* workerPoolName { "Audio Slave" };
    static constexpr int timeCriticalPriority { 3 };
    static constexpr const char* sendsName { "Sends" };
    static constexpr const char* masterName { "Master" };
    static constexpr const char* masterInsertsName { "Master Inserts" };
    static constexpr const char* masterGainName { "Master Gain" };

    // The graph, or null.
    static AOperatorContainer* instance();

    // Workers for the processor count the environment reports.
    AOperatorContainer();
    ~AOperatorContainer() override;

    // Graph list: a prototype is instantiated and its instance inserted.
    AOperator* addOperator(AOperator* op, AOperator* before);
    bool removeOperator(AOperator* op);
    // These see the operators that are not channel panners, in graph order.
    AOperator* findOperator(const char* name) const;
    AOperator* findOperatorByEffect(const ZspEffect* record) const;
    AOperator* getOperator(int n) const;
    int getOperatorCount() const { return plainCount; }
    bool containsOperator(const AOperator* op) const;
    AOperator* findOperatorById(int operatorId) const;

    // Processing order.
    void rebuildOrder();
    bool takeOrderChanged();
    AOperator* firstInOrder() const { return order; }

    // Engine side.
    bool processBlock();
    // A woken worker runs its own part of the processing order through the current block's
    // slices, if nobody took it yet, and the later parts nobody has taken.
    void joinBlock(int ownPart);
    // Whether the workers took part in the last block.
    bool isSharingSlices() const { return sharing; }
    void lockAudio();
    void unlockAudio();
    void suspend() override;
    void resume() override;
    void setOrdered(bool) override { }
    int getWorkerCount() const { return workerCount; }
    int getExtraSlices() const { return extraSlices; }

    // Send effect slots 0..7.
    void setSendEffect(int slot, ZspEffect* record, const char* name);
    void enableSend(int slot, bool on);
    AOperator* getSendEffect(int slot) const;
    void routeSendEffect(int slot);
    void routeSendEffects();
    void refreshMasterSection();

    // Master insert slots 0..7: the plug-in's instance sits before "Master" and the master
    // inserts route their channels through it.
    void setMasterInsert(int slot, ZspEffect* record, const char* name);
    void enableMasterInsert(int slot, bool on);
    AOperator* getMasterInsert(int slot) const;

    // Instrument slots 0..7, kept by the installed instrument slots (AInstrumentSlots): a
    // plug-in (null empties the slot) and its processing switch. clearEffectSlots empties the
    // send and master insert slots, and the instrument slots when asked.
    void setInstrument(int slot, ZspEffect* description);
    void enableInstrument(int slot, bool on);
    void clearEffectSlots(bool removeInstruments);

    void setOperatorList(AOperatorList* list) { operatorList = list; }
    AOperatorList* getOperatorList() const { return operatorList; }

    // Transport.
    bool start() override;
    bool stop() override;
    bool locate(const TTime& position) override;
    bool prepareLocate(const TTime& position) override;

    // Whether shared blocks beat one thread so plainly that a try at one thread would only
    // risk a block longer than the engine's period: the parts' working time, summed (what
    // one thread would take), is above the threshold and at least half as long again as the
    // shared block.
    static bool sharingPlainlyPays(std::int64_t sharedBlockTime, std::int64_t sharedBlockWork,
                                   std::int64_t sharingThreshold);

private:
    void appendToOrder(AOperator* op);
    void removeFromOrder(AOperator* op);
    bool orderable(const AOperator* op) const;
    bool restsThisBlock();
    bool instrumentsRender();
    const std::vector<const AOperator*>& operatorsRunning();
    bool operatorsRunningRest();
    void preProcess();
    bool processSlices();
    bool measureThisBlock();
    void runSlicesAlone(int slices);
    void shareSlices(int slices);
    bool claimSlice(int slice);
    void indexOrder();
    void divideOrder(int parts);
    void balanceParts(int parts);
    void cutOrder(int parts, const std::int64_t* partCosts);
    int countRunning(int begin, int end) const;
    int cleanCut(int wanted, int lowest, int highest, int previous) const;
    void placeGates(int parts);
    void runPart(int part, int slices);
    void chooseSharing(std::int64_t nanoseconds);
    void switchSharing(bool on);
    void giveUpSharing();
    int warmingBlocks() const;
    bool enoughWorkToShare() const;
    bool timesEveryBlock() const;
    void smoothBlockTime(std::int64_t& estimate, std::int64_t nanoseconds) const;
    void clearAllInputs();
    void reconfigure();
    void reallocateShared();
    void startWorkers();
    void stopWorkerThreads();
    // Raises the count of shared blocks begun and wakes every worker sleeping on it.
    void wakeWorkers();
    void connectSendEffect(AOperator* effectOp, AOperator* destination, int firstInput);

    AOperator* operators { nullptr };
    AOperator* order { nullptr };
    int plainCount { 0 };
    int channelPannerCount { 0 };
    std::atomic<bool> orderChanged { false };
    int suspendCount { 0 };
    // Counts the shared blocks begun: the workers sleep on it, and one wake reaches them all.
    alignas(64) std::atomic<unsigned> blockStarts { 0 };
    // Workers asleep on blockStarts.
    alignas(64) std::atomic<int> workerSleepers { 0 };
    FWorkerPool* workerPool { nullptr };
    int workerCount { 0 };
    int extraSlices { 0 };
    std::atomic<bool> stopWorkers { false };

    // The processing order as an array, and for each of its operators the earlier ones it has
    // to follow within a slice: those that touch a buffer it touches (a connection, a buffer
    // bound to two ports, the shared discard buffer), each after the one before. An entry is
    // the earlier operator's place times 2, plus 1 when that operator owns the buffer as an
    // input, which it silences at the end of its part's slice. Made whenever the order
    // changes, with the count of table rebuilds it reflects.
    std::vector<AOperator*> orderArray;
    std::vector<int> followStart;
    std::vector<int> follows;
    unsigned indexedTables { 0 };

    // Shared blocks cut the order into one part per slice: part p runs orderArray from
    // partBegin[p] up to partBegin[p + 1] through the block's slices. Before an operator that
    // follows one of an earlier part, it waits until that part has got as far in the slice;
    // parts that share no buffer run side by side, a part fed by another runs behind it like
    // on an assembly line. Each part publishes how far it got, on a cache line of its own:
    // slice s times (its operator count + 1), plus the operators it finished in the slice,
    // plus 1 more once it has also silenced the slice's inputs. A part is taken by the first
    // thread to claim it; between blocks every part stays claimed.
    struct alignas(64) SliceProgress {
        std::atomic<int> finished { 0 };
        // 1 once the part's lead has run through the whole block (see wholeLead).
        std::atomic<int> leadDone { 0 };
        std::atomic<bool> claimed { true };
        // Nanoseconds the part spent on its operators in the last block, waits left out.
        std::atomic<std::int64_t> work { 0 };
    };
    // Before the operator at `at` of runOrder, part `part` must have reached `level` in the
    // slice, or, when the place lies in a lead that part runs whole, finished its lead.
    struct Gate {
        int at;
        int part;
        int level;
        bool wholeLead;
    };
    SliceProgress progress[AGraphSettings::maxSlices];
    int partBegin[AGraphSettings::maxSlices + 1] {};
    // Part p's gates, in order of place, are gates[gateBegin[p]] up to gates[gateBegin[p + 1]];
    // room for them is reserved with the index, so placing them allocates nothing.
    std::vector<Gate> gates;
    int gateBegin[AGraphSettings::maxSlices + 1] {};
    // The order each part runs its operators in: part p's places of orderArray, from
    // partBegin[p] up to partBegin[p + 1], in the order of their readiness (see placeGates);
    // where each operator stands in its part's run; and its readiness.
    std::vector<int> runOrder;
    std::vector<int> runPosition;
    std::vector<std::int64_t> readiness;
    // The places of runOrder that some gate waits for: only these publish their progress.
    std::vector<bool> awaited;
    // The places of orderArray whose operators lead a part that runs its lead whole: their
    // inputs are silenced as soon as the lead is done.
    std::vector<bool> clearedWithLead;
    // Each part's lead: the first operators of its run, which wait for no other part; and
    // whether the part runs its lead operator by operator through the whole block first.
    int leadLength[AGraphSettings::maxSlices] {};
    bool wholeLead[AGraphSettings::maxSlices] {};
    // The table rebuild count the gates were placed for.
    unsigned gatedTables { 0 };
    // Cleared by every change of the order; the next shared block divides it again.
    bool orderDivided { false };
    // The parts' working time summed over the blocks since the last balance.
    static constexpr int blocksPerBalance { 16 };
    std::int64_t partWork[AGraphSettings::maxSlices] {};
    int balancedBlocks { 0 };
    // How long a wait in the present block spins before it sleeps.
    std::int64_t spinNanoseconds { 0 };
    alignas(64) std::atomic<int> openSlices { 0 };
    alignas(64) std::atomic<int> slicesDone { 0 };
    // Threads asleep on a part's progress or on slicesDone; none, and a part goes on without a wake.
    alignas(64) std::atomic<int> progressSleepers { 0 };
    // Block times on one thread and shared (0: not measured yet), one thread's processor
    // time for a block, and whether the workers join the next block.
    static constexpr int blocksToSettle { 6 };
    static constexpr int blocksBeforeRetry { 1024 };
    static constexpr int aloneMeasureInterval { 16 };
    static constexpr int maxRetryScale { 16 };
    std::int64_t singleBlockTime { 0 };
    std::int64_t sharedBlockTime { 0 };
    std::int64_t singleBlockWork { 0 };
    // The parts' working time in a shared block, summed: what one thread would take for it.
    std::int64_t sharedBlockWork { 0 };
    int blocksThisWay { 0 };
    int unmeasuredBlocks { 0 };
    int unreadWorkBlocks { 0 };
    int retryScale { 1 };
    bool sharing { false };
    // The last block ran fed silence by operators that stay silent on it.
    bool quietBlockRan { false };
    // The last block rested: nothing of the graph wrote its inputs.
    bool restedLastBlock { false };
    // The operators of the order that run in a block, for the rest check of a still block,
    // which then need not read every engine-fed operator's flags: remade when the order
    // changes (room for the whole order is reserved with the index) or any operator's
    // switch or engine feed moved the count it was made for.
    std::vector<const AOperator*> runningInOrder;
    unsigned runningChanges { 0 };
    bool runningStale { true };
    // Every operator of that list rested on silence with no automation to apply when last
    // asked, at this count of rest changes: while neither the list nor the count moves, a
    // still block need not ask them again. A no is asked again in every block, as automation
    // that has played out leaves an operator free to rest without a change counted.
    bool runningRest { false };
    unsigned runningRestChanges { 0 };
    // Whether the instrument slots held one that renders, at these counts of switches and
    // slot changes (see AInstrumentSlots::anyRendering).
    bool instrumentsRendering { false };
    bool instrumentsKnown { false };
    unsigned instrumentsRunChanges { 0 };
    unsigned instrumentsSlotChanges { 0 };
    AOperatorList* operatorList { nullptr };
    struct MasterSlot {
        ZspEffect* record { nullptr };
        int operatorId { -1 };
        bool enabled { false };
    };
    MasterSlot masterSlots[effectSlots];
};
