#pragma once

// Set while an external machine was sent a locate and has not been started
// since: the timecode reader then knows that a jump of the incoming timecode
// is the machine winding, not a fault. Machine-control masters set and clear
// it on the GUI thread; the reader polls it from its own thread.

#include <atomic>

inline std::atomic<bool> machineLocatePending { false };
