#pragma once

// A studio device that stands for a control surface or a joystick: it owns
// the list of command buttons whose commands the user may reassign, keeps
// that assignment in the studio's device settings, and is brought back after
// a project switch exactly when it was active before.

#include "devices/PDevice.h"

#include <vector>

class PRemoteCommandButton;

class PRemote : public PDevice {
    TARVEX_CLASS(PRemote)

    // The Device Setup dialog's panel.
    static constexpr int setupPanelKind { 101 };

    // One line of a driver's button table: the name and the default command.
    struct ButtonDefault {
        const char* name;
        const char* category;
        const char* command;
    };

    PRemote() : PRemote("") { }
    explicit PRemote(const char* name) : PDevice(name) { }
    PRemote(const PRemote&) = delete;
    PRemote& operator=(const PRemote&) = delete;

    // Activates the ports, then gives every button its stored command (storing
    // the driver's default the first time). Once only.
    bool activate() override;
    // Once only: deactivates the ports.
    bool deactivate() override;
    // Around a project switch (false) an active remote goes and comes back;
    // an application switch (true) leaves it active.
    bool suspend(bool applicationSwitch) override;
    bool resume(bool applicationSwitch) override;
    // 101: the command assignment table when the remote has command buttons; else none.
    CmObject* openWindow(int kind) override;

    // The buttons are members of the driver; the list does not own them.
    void addCommandButton(PRemoteCommandButton* button);
    // Names the buttons, gives them their default commands and lists them.
    void addCommandButtons(PRemoteCommandButton* buttons, const ButtonDefault* table, int count);
    int getCommandButtonCount() const { return static_cast<int>(commandButtons.size()); }
    PRemoteCommandButton* getCommandButton(int index) const;

    bool isActive() const { return active; }

private:
    void applyStoredCommands();
    // The command a stored entry of an earlier version meant; null when it is current.
    static const char* renamedCommand(const char* category, const char* command);

    std::vector<PRemoteCommandButton*> commandButtons;
    bool active { false };
    bool wasActive { false };
};
