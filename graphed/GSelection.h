#pragma once

// The set of objects chosen in an editor view: a container that knows the
// view owning it, tells that view when a change was delivered, and can keep
// quiet during a compound change so that dependents hear of it once.

#include "collect/CmContainer.h"

#include <cstdint>

class UView;

class GSelection : public CmContainer {
    TARVEX_CLASS(GSelection)

    static constexpr std::uint32_t notifyBit { 0x01 };
    // What getKind answers.
    static constexpr int listKind { 1 };
    static constexpr int rangeKind { 2 };
    // The change message of every selection change.
    static constexpr FChangeMessage selectionChanged { 1 };

    GSelection() = default;
    explicit GSelection(UView* owner) : owner(owner) { }
    GSelection(const GSelection&) = delete;
    GSelection& operator=(const GSelection&) = delete;

    CmObject* clone() const override { return nullptr; }
    // The owner hears every delivered change as update (selection, 1).
    void changeDone() override;
    bool removeAtIndex(int) override { return false; }

    virtual int getKind() const = 0;
    // True where the selection holds exactly the objects that carry their own selected mark
    // (events): a caller holding such an object may read the mark and spare includes its type
    // test, which a repaint would otherwise pay for every event it draws.
    virtual bool followsSelectedMarks() const { return false; }
    // Switching on notifies at once, so dependents catch up with what changed meanwhile.
    virtual void setNotify(bool on);

    bool isNotifying() const { return flags & notifyBit; }
    UView* getOwner() const { return owner; }

private:
    UView* owner { nullptr };
    std::uint32_t flags { notifyBit };
};
