#pragma once

// The Read and Write switches a controller and its automation each show: two
// on/off values whose changes report to the owner that handed them out.

#include "collect/FSharedHolder.h"

#include <cstdint>

class CmObject;
class UValue;

class PReadWriteSwitches {
public:
    static constexpr std::int32_t writeTag { 4015 };
    static constexpr std::int32_t readTag { 4016 };

    // boolean marks the values as on/off kinds; the states are their first values.
    PReadWriteSwitches(bool boolean, int writeState, int readState);
    PReadWriteSwitches(const PReadWriteSwitches&) = delete;
    PReadWriteSwitches& operator=(const PReadWriteSwitches&) = delete;
    ~PReadWriteSwitches();

    void setWrite(bool on);
    void setRead(bool on);
    bool isWriteOn() const;
    bool isReadOn() const;
    int getWriteState() const;
    int getReadState() const;
    // The value, reporting its changes to owner from now on.
    UValue* writeValueFor(CmObject* owner);
    UValue* readValueFor(CmObject* owner);
    // A control may keep a switch alive: it must not report to an owner that is gone.
    void forget(CmObject* owner);
    // A switch is on when its value differs from its minimum.
    static bool isOn(const UValue* value);

private:
    FSharedHolder<UValue> writeSwitch;
    FSharedHolder<UValue> readSwitch;
};
