#pragma once

// The generic remote's setup window, one at a time in the program: the
// remote's Device Setup panel (its MIDI ports, control table and bank table)
// in a window of its own, titled "<name> Setup".

#include "graphed/GEditor.h"
#include "gui/geometry/UPoint.h"

class PUniRemote;
struct UTranslationRecord;

class PUniRemoteSetupWindow : public GEditor {
    TARVEX_CLASS(PUniRemoteSetupWindow)

    static constexpr std::uint32_t windowStyle { 255 };
    static constexpr int initialSize { 50 };
    static constexpr int marginMetric { 0 };
    static constexpr int fallbackMargin { 4 };
    static UTranslationRecord titleFormat;

    PUniRemoteSetupWindow() = default;
    // Placed at the program's setup window location; becomes the open setup window.
    explicit PUniRemoteSetupWindow(PUniRemote* remote);
    // Tells the remote's status panel that the setup window is gone.
    ~PUniRemoteSetupWindow() override;
    // Moved while visible: its place is where the next one opens.
    void frameMoved() override;

    // The open one, or null.
    static PUniRemoteSetupWindow* getOpen() { return open; }
    // Brings the open one to the front, or opens one for the remote.
    static PUniRemoteSetupWindow* openFor(PUniRemote* remote);
    static void closeOpen();
    // Where the next setup window opens (shared by every generic remote).
    static UPoint& location() { return placement; }

    PUniRemote* getRemote() const { return remote; }
    UView* getContent() const { return content; }

private:
    PUniRemote* remote { nullptr };
    UView* content { nullptr };

    static inline PUniRemoteSetupWindow* open { nullptr };
    static inline UPoint placement { 50, 50 };
};
