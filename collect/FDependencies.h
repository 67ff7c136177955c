#pragma once

// The table of dependents of every object: who hears when an object changes,
// notification now or deferred to the message loop. Safe from any thread.

#include "collect/CmObject.h"
#include "collect/FLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class FDependencies : public CmObject {
    TARVEX_CLASS(FDependencies)

    static constexpr int bucketCount = 256;
    static constexpr int bucketShift = 12;
    // Dependents a notification copies onto the stack; more go to the heap.
    static constexpr int fixedCopySize = 500;

    FDependencies() = default;
    FDependencies(const FDependencies&) = delete;
    FDependencies& operator=(const FDependencies&) = delete;

    // The table, from load to program end; null once it is gone.
    static FDependencies* getGlobal();

    // Adding a dependent twice makes it updated twice per notification.
    bool addDependent(CmObject* object, CmObject* dependent);
    // Both given: every pair of the two, and the object's queued notifications
    // when it has no dependent left. Dependent null: all of the object's
    // pairs and queued notifications. Object null: the dependent's pairs with
    // every object. False only when both are null.
    bool removeDependent(CmObject* object, CmObject* dependent);
    // Updates the dependents now, in the order they were added; true when at
    // least one was updated. A dependent removed while the others are updated
    // is not called afterwards.
    bool notify(CmObject* object, FChangeMessage message);
    // Queues the notification unless one for the object is queued already (the
    // first message wins); without dependents calls changeDone at once.
    void deferNotify(CmObject* object, FChangeMessage message);
    void removeDeferred(const CmObject* object);
    // Delivers the queued notifications of the object, or of every object for
    // null, including those queued while delivering; each delivery that
    // updated someone ends with the object's changeDone.
    void flushDeferred(CmObject* object);

    CmObject* clone() const override { return nullptr; }
    // The table never queues notifications about itself.
    void deferChanged(FChangeMessage) override { }

private:
    struct Pair {
        CmObject* object { nullptr };
        CmObject* dependent { nullptr };
        // Tells apart a pair from one added later for the same two objects.
        std::uint64_t serial { 0 };
    };
    struct Deferred {
        CmObject* object { nullptr };
        FChangeMessage message { 0 };
    };
    struct Copied {
        CmObject* dependent { nullptr };
        std::uint64_t serial { 0 };
    };
    // One notification in progress, known to the table while it runs.
    struct Round {
        CmObject* object { nullptr };
        std::uint64_t removalsSeen { 0 };
        bool senderWithdrawn { false };
        Round* outer { nullptr };
    };
    // Sorted by object address; an object's pairs stand in the order they were added.
    using Bucket = std::vector<Pair>;
    using DeferredQueue = std::list<Deferred>;

    Bucket& bucketOf(const CmObject* object);
    Bucket::iterator firstPairOf(Bucket& bucket, const CmObject* object);
    int removePairs(Bucket& bucket, const CmObject* object, const CmObject* dependent);
    bool takeDeferred(CmObject* object, Deferred& taken);
    bool deliver(CmObject* object, FChangeMessage message, Round& round);
    int copyDependents(CmObject* object, Copied* fixed, std::vector<Copied>& spilled, Copied*& copies);
    bool updateEach(Copied* copies, int count, FChangeMessage message, Round& round);
    void forgetRemovedCopies(Copied* copies, int count, const Round& round);
    void beginRound(Round& round, CmObject* object);
    void endRound(Round& round);

    FLock lock;
    std::array<Bucket, bucketCount> buckets {};
    DeferredQueue deferred;
    std::unordered_map<const CmObject*, DeferredQueue::iterator> deferredByObject;
    // Set under the lock by each change deferred, cleared under it only by a flush that
    // found none waiting: false means none is.
    std::atomic<bool> mayHoldDeferred { false };
    std::uint64_t nextSerial { 1 };
    // Counts removals of pairs, so that a running notification re-checks its
    // copy only after something was removed. Changed under the lock.
    std::atomic<std::uint64_t> removals { 0 };
    Round* rounds { nullptr };
};
