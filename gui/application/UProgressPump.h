#pragma once

// Keeps the program alive while a long operation runs on the GUI thread:
// each report of progress lets the loop take one turn now and then, throttled
// by time. While the pump runs inside an operation it delivers paints and the
// shown progress dialog's own input only; posted commands and the closing of
// other windows wait until the dialog is gone, as they could free what the
// operation works on.

#include <cstdint>

class UWindow;

class UProgressPump {
public:
    // A loop turn at most this often, and a paint flush in between.
    static constexpr std::uint32_t messageInterval { 250 };
    static constexpr std::uint32_t paintInterval { 30 };

    static void pump();
    // The progress dialog whose input the pump delivers; answers the one it replaces.
    static UWindow* setDialog(UWindow* dialog);
    static UWindow* getDialog() { return dialog; }
    // Turns taken since the program started, for the throttling's checks.
    static std::uint64_t getMessageTurns() { return messageTurns; }
    static std::uint64_t getPaintTurns() { return paintTurns; }

private:
    static inline UWindow* dialog { nullptr };
    static inline std::uint32_t lastMessageTime { 0 };
    static inline std::uint32_t lastPaintTime { 0 };
    static inline std::uint64_t messageTurns { 0 };
    static inline std::uint64_t paintTurns { 0 };
    static inline bool running { false };
};

// The progress pump: run by every change of a progress value.
inline void pumpProgressEvents() {
    UProgressPump::pump();
}
