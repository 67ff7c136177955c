#pragma once

// A timer firing on the frame window: every period its receiver gets
// FMessage 1001 with the timer in the "Timer" attribute.

#include "collect/CmObject.h"

#include <cstdint>

class UTimer : public CmObject {
    TARVEX_CLASS(UTimer)

    UTimer() = default;
    UTimer(CmObject* receiver, std::int32_t userValue, std::int32_t periodMs)
        : receiver(receiver), userValue(userValue), period(periodMs) { }

    CmObject* clone() const override { return nullptr; }

    CmObject* getReceiver() const { return receiver; }
    std::int32_t getUserValue() const { return userValue; }
    std::int32_t getPeriod() const { return period; }
    // The native timer's id, 0 when none runs.
    std::uintptr_t getNativeId() const { return nativeId; }
    void setNativeId(std::uintptr_t id) { nativeId = id; }

private:
    CmObject* receiver { nullptr };
    std::int32_t userValue { 0 };
    std::int32_t period { 0 };
    std::uintptr_t nativeId { 0 };
};
