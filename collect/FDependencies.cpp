#include "collect/FDependencies.h"

#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"

#include <algorithm>
#include <iterator>
#include <new>

TARVEX_DEFINE_CLASS_NO_FACTORY(FDependencies, CmObject, 0)

namespace {

[[maybe_unused]] const FDependencies* const tableAtLoad = FDependencies::getGlobal();

std::uintptr_t addressOf(const CmObject* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

}  // namespace

FDependencies* FDependencies::getGlobal() {
    return FGlobalInstance<FDependencies>::get();
}

bool FDependencies::addDependent(CmObject* object, CmObject* dependent) {
    if (object == nullptr || dependent == nullptr) return false;
    FLockHolder holder(lock);
    Bucket& bucket = bucketOf(object);
    const auto after =
        std::upper_bound(bucket.begin(), bucket.end(), addressOf(object),
                         [](std::uintptr_t key, const Pair& pair) { return key < addressOf(pair.object); });
    try {
        bucket.insert(after, Pair { object, dependent, nextSerial });
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++nextSerial;
    return true;
}

bool FDependencies::removeDependent(CmObject* object, CmObject* dependent) {
    if (object == nullptr && dependent == nullptr) return false;
    FLockHolder holder(lock);
    int removed = 0;
    if (object == nullptr) {
        for (Bucket& bucket : buckets) {
            const auto gone = std::remove_if(bucket.begin(), bucket.end(),
                                             [dependent](const Pair& pair) { return pair.dependent == dependent; });
            removed += static_cast<int>(bucket.end() - gone);
            bucket.erase(gone, bucket.end());
        }
    } else {
        Bucket& bucket = bucketOf(object);
        removed = removePairs(bucket, object, dependent);
        if (dependent == nullptr) {
            for (Round* round = rounds; round; round = round->outer) {
                if (round->object == object) round->senderWithdrawn = true;
            }
        }
        const auto first = firstPairOf(bucket, object);
        if (dependent == nullptr || first == bucket.end() || first->object != object) removeDeferred(object);
    }
    if (removed > 0) removals.fetch_add(1, std::memory_order_release);
    return true;
}

bool FDependencies::notify(CmObject* object, FChangeMessage message) {
    if (object == nullptr) return false;
    Round round;
    return deliver(object, message, round);
}

void FDependencies::deferNotify(CmObject* object, FChangeMessage message) {
    if (object == nullptr) return;
    bool hasDependents = false;
    {
        FLockHolder holder(lock);
        Bucket& bucket = bucketOf(object);
        const auto first = firstPairOf(bucket, object);
        hasDependents = first != bucket.end() && first->object == object;
        if (hasDependents && !deferredByObject.contains(object)) {
            deferred.push_back(Deferred { object, message });
            deferredByObject.emplace(object, std::prev(deferred.end()));
            mayHoldDeferred.store(true);
        }
    }
    if (!hasDependents) object->changeDone();
}

void FDependencies::removeDeferred(const CmObject* object) {
    FLockHolder holder(lock);
    const auto queued = deferredByObject.find(object);
    if (queued == deferredByObject.end()) return;
    deferred.erase(queued->second);
    deferredByObject.erase(queued);
}

// The loop flushes after every message and tick, nearly always with nothing deferred: the
// flag tells without the lock.
void FDependencies::flushDeferred(CmObject* object) {
    if (!mayHoldDeferred.load()) return;
    Deferred taken;
    while (takeDeferred(object, taken)) {
        Round round;
        const bool updated = deliver(taken.object, taken.message, round);
        // An object that withdrew from the table while its dependents were
        // updated may be gone already.
        if (updated && !round.senderWithdrawn) taken.object->changeDone();
    }
}

FDependencies::Bucket& FDependencies::bucketOf(const CmObject* object) {
    return buckets[(addressOf(object) >> bucketShift) & (bucketCount - 1)];
}

FDependencies::Bucket::iterator FDependencies::firstPairOf(Bucket& bucket, const CmObject* object) {
    return std::lower_bound(bucket.begin(), bucket.end(), addressOf(object),
                            [](const Pair& pair, std::uintptr_t key) { return addressOf(pair.object) < key; });
}

int FDependencies::removePairs(Bucket& bucket, const CmObject* object, const CmObject* dependent) {
    const auto first = firstPairOf(bucket, object);
    auto last = first;
    while (last != bucket.end() && last->object == object) ++last;
    const auto gone = dependent == nullptr ? first : std::remove_if(first, last, [dependent](const Pair& pair) {
        return pair.dependent == dependent;
    });
    const int removed = static_cast<int>(last - gone);
    bucket.erase(gone, last);
    return removed;
}

bool FDependencies::takeDeferred(CmObject* object, Deferred& taken) {
    FLockHolder holder(lock);
    DeferredQueue::iterator entry = deferred.begin();
    if (object != nullptr) {
        const auto queued = deferredByObject.find(object);
        entry = queued == deferredByObject.end() ? deferred.end() : queued->second;
    }
    if (entry == deferred.end()) {
        if (deferred.empty()) mayHoldDeferred.store(false);
        return false;
    }
    taken = *entry;
    deferredByObject.erase(entry->object);
    deferred.erase(entry);
    return true;
}

// The dependents are copied under the lock and updated outside it, so an
// update may add or remove dependencies, or notify again. Pairs added during
// the round wait for the next notification; removed ones are not called.
bool FDependencies::deliver(CmObject* object, FChangeMessage message, Round& round) {
    std::array<Copied, fixedCopySize> fixed;
    std::vector<Copied> spilled;
    Copied* copies = fixed.data();
    int count = 0;
    {
        FLockHolder holder(lock);
        count = copyDependents(object, fixed.data(), spilled, copies);
        beginRound(round, object);
    }
    struct RoundEnd {
        FDependencies& table;
        Round& round;
        ~RoundEnd() { table.endRound(round); }
    } roundEnd { *this, round };
    return updateEach(copies, count, message, round);
}

int FDependencies::copyDependents(CmObject* object, Copied* fixed, std::vector<Copied>& spilled, Copied*& copies) {
    Bucket& bucket = bucketOf(object);
    const auto first = firstPairOf(bucket, object);
    auto last = first;
    while (last != bucket.end() && last->object == object) ++last;
    const auto count = static_cast<int>(last - first);
    copies = fixed;
    if (count > fixedCopySize) {
        spilled.resize(static_cast<std::size_t>(count));
        copies = spilled.data();
    }
    for (int index = 0; index < count; ++index) copies[index] = Copied { first[index].dependent, first[index].serial };
    return count;
}

bool FDependencies::updateEach(Copied* copies, int count, FChangeMessage message, Round& round) {
    bool updated = false;
    for (int index = 0; index < count; ++index) {
        CmObject* dependent = nullptr;
        if (removals.load(std::memory_order_acquire) == round.removalsSeen) {
            dependent = copies[index].dependent;
        } else {
            FLockHolder holder(lock);
            forgetRemovedCopies(copies + index, count - index, round);
            round.removalsSeen = removals.load(std::memory_order_relaxed);
            dependent = copies[index].dependent;
        }
        if (dependent == nullptr) continue;
        dependent->update(round.object, message);
        updated = true;
    }
    return updated;
}

// Both the copy and the object's pairs run in the order of their serials, so
// one walk over each finds the copies whose pair is gone.
void FDependencies::forgetRemovedCopies(Copied* copies, int count, const Round& round) {
    Bucket& bucket = bucketOf(round.object);
    auto pair = firstPairOf(bucket, round.object);
    const auto stillListed = [&](std::uint64_t serial) {
        while (pair != bucket.end() && pair->object == round.object && pair->serial < serial) ++pair;
        return pair != bucket.end() && pair->object == round.object && pair->serial == serial;
    };
    for (int index = 0; index < count; ++index) {
        if (copies[index].dependent != nullptr && !stillListed(copies[index].serial)) copies[index].dependent = nullptr;
    }
}

void FDependencies::beginRound(Round& round, CmObject* object) {
    round.object = object;
    round.removalsSeen = removals.load(std::memory_order_relaxed);
    round.outer = rounds;
    rounds = &round;
}

// Rounds of several threads share the list, so the one ending need not be first.
void FDependencies::endRound(Round& round) {
    FLockHolder holder(lock);
    Round** link = &rounds;
    while (*link != nullptr && *link != &round) link = &(*link)->outer;
    if (*link != nullptr) *link = round.outer;
}
