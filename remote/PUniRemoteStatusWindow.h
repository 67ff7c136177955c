#pragma once

// The generic remote's device panel: a small panel titled with the remote's
// name whose option menu shows and switches the current bank. Its setup
// switch opens and closes the setup window.

#include "collect/FSharedHolder.h"
#include "gui/geometry/UPoint.h"
#include "gui/windows/UPanel.h"

class PUniRemote;
class UOptionMenu;
class UValue;

class PUniRemoteStatusWindow : public UPanel {
    TARVEX_CLASS(PUniRemoteStatusWindow)

    static constexpr std::uint32_t panelStyle { 0x30D3 };
    static constexpr int initialWidth { 100 };
    static constexpr int initialHeight { 30 };
    static constexpr int menuWidth { 130 };
    static constexpr int marginMetric { 0 };
    static constexpr int lineMetric { 1 };
    static constexpr int fallbackMargin { 4 };
    static constexpr int fallbackLine { 20 };

    PUniRemoteStatusWindow() = default;
    // The remote is not retained: it forgets the panel when the panel goes.
    explicit PUniRemoteStatusWindow(PUniRemote* remote);
    ~PUniRemoteStatusWindow() override;

    // The setup switch opens or closes the setup window.
    void update(CmObject* sender, FChangeMessage message) override;
    // Moved while visible: its place is where the next one opens.
    void frameMoved() override;
    // The setup window closed: the switch goes off without closing anything.
    void setupClosed();
    // Where the next status panel opens (shared by every generic remote).
    static UPoint& location() { return placement; }

    // The remote is going first.
    void detach() { remote = nullptr; }

    UValue* getSetupSwitch() const { return setupSwitch.get(); }
    UOptionMenu* getBankMenu() const { return bankMenu; }

private:
    PUniRemote* remote { nullptr };
    FSharedHolder<UValue> setupSwitch;
    UOptionMenu* bankMenu { nullptr };

    static inline UPoint placement { 50, 50 };
};
