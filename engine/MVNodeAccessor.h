#pragma once

// A cursor on a virtual group's members, with the accessor's optional
// filter. It takes no lock: groups are reached from the GUI thread only.

#include "engine/MAccessor.h"

class MVirtualGroup;

class MVNodeAccessor : public MAccessor {
    TARVEX_CLASS(MVNodeAccessor)

    MVNodeAccessor() = default;
    MVNodeAccessor(MVirtualGroup* group, std::int32_t mode);

    bool isDone() const override;
    MEvent* next() override;
    MEvent* previous() override;
    MEvent* current() const override;
    void seekTo(const MEvent* event) override;
    void first() override;
    void last() override;
    bool removeCurrent() override;
    bool remove(MEvent* event) override;
    bool insert(MEvent* event) override;
    bool contains(const MEvent* event) const override;
    int indexOf(const MEvent* event) const override;
    MEvent* at(int index) const override;
    int count() const override;
    bool removeMatching() override;

private:
    MEvent* memberAt(int index) const;
    // The first accepted position from the index on, going by step; past the end when none.
    int acceptedFrom(int index, int step) const;

    MVirtualGroup* group { nullptr };  // not retained
    int position { 0 };
};
