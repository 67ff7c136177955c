#pragma once

// The value that shows and edits a set of edit-lock bits (position, size,
// other attributes), as the Lock command and the lock setting use them.

#include "gui/values/UValue.h"

#include <cstdint>

class MEvent;

class MLockValue : public UValue {
    TARVEX_CLASS(MLockValue)

    static constexpr int positionLock { 0x1 };
    static constexpr int sizeLock { 0x2 };
    static constexpr int otherLock { 0x4 };
    static constexpr int allLocks { positionLock | sizeLock | otherLock };
    static constexpr int textCapacity { 128 };
    static constexpr const char* noLockText { " - " };
    static constexpr const char* joinText { " + " };

    // The class factory's value allows the no-lock state.
    MLockValue() : MLockValue(true) { }
    explicit MLockValue(bool allowNone);
    MLockValue(const MLockValue& other) = default;

    CmObject* clone() const override { return new MLockValue(*this); }

    // Held within min..max; a change is announced.
    void setValue(int value) override;
    int getValue() const override { return lockBits; }
    int getMin() const override { return allowNone ? 0 : positionLock; }
    int getMax() const override { return allLocks; }
    // " - " for no lock, else the locked attributes joined by " + ".
    void toString(CmText& out) const override;

    void setFromEventFlags(const MEvent* event);
    // The event flags the bits stand for, and back.
    static std::uint16_t toEventFlags(int bits);
    static int fromEventFlags(std::uint16_t flags);

private:
    int lockBits { 0 };
    bool allowNone { true };
};
