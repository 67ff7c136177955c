#pragma once

// The accessor of a list node: takes the root's lock for its mode when the
// node has a root, and a writer reports the node's range change at its end.

#include "engine/MAccessor.h"

class MListNode;

class MListAccessor : public MAccessor {
    TARVEX_CLASS(MListAccessor)

    MListAccessor() = default;
    // On the first element, no filter.
    MListAccessor(MListNode* node, std::int32_t mode);
    ~MListAccessor() override;

    bool isDone() const override { return cursor == nullptr; }
    MEvent* next() override;
    MEvent* previous() override;
    MEvent* current() const override { return cursor; }
    void seekTo(const MEvent* event) override;
    void first() override;
    void last() override;
    // By the list's index, not a walk.
    void seekFirstStartingFrom(double time) override;
    bool mayHoldTracksOrParts() const override;

    // Sorted insertion; widens the range, marked unless the event is disabled.
    bool insert(MEvent* event) override;
    // Widens the range by where the event was and unlinks it (not released).
    bool remove(MEvent* event) override;
    // The current element, after stepping past it.
    bool removeCurrent() override;
    bool contains(const MEvent* event) const override;
    int indexOf(const MEvent* event) const override;
    MEvent* at(int index) const override;
    int count() const override;
    bool removeMatching() override;

    // first, then next while the current element starts before the time;
    // true when it reached the end.
    bool seekStartAtOrAfter(double time);
    // Next to an event of this list, whatever their starts.
    bool insertBefore(MEvent* existing, MEvent* event);
    bool insertAfter(MEvent* existing, MEvent* event);

    MListNode* getNode() const { return node; }

protected:
    // Parent, root, changed range and the contents flag of an inserted event.
    void finishInsert(MEvent* event);

private:
    MEvent* stepForward(MEvent* from) const;
    MEvent* stepBack(MEvent* from) const;

    MListNode* node { nullptr };  // not retained
    MEvent* cursor { nullptr };
    bool locked { false };
};
