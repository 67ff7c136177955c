#pragma once

// The panel that sets up the engine link and its MIDI ports: switches, driver ports, data-
// only mode, time offset, port counts, and two lamps that flash while packets come and go.

#include "gui/controls/UControl.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/views/UView.h"
#include "zspmixer/link/ZspLinkPeer.h"

#include <cstdint>
#include <string>
#include <vector>

class UCheckBox;
class UFrame;
class UMatrixView;
class UOptionMenu;
class UTextEdit;
class UValueBox;
class ZspLink;

// A lamp: an outlined square filled with its colour while its value is on.
class UBlink : public UControl {
    TARVEX_CLASS(UBlink)

    UBlink();
    UBlink(const URect& frame, const char* caption, std::int32_t onColour);

    bool drawContent(const URect& updateRect) override;
    bool isOn() const;
    const std::string& getCaption() const { return caption; }

private:
    std::int32_t onColour { 0 };
    std::string caption;
};

// The machines on the ring in ring order; this machine's name can be edited in place.
class ZspLinkPeerList : public UMatrixDef {
public:
    static constexpr std::int32_t nameTag { 1007 };

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // What a cell shows: the row number from 1, the name, " * " online or " - ".
    static std::string cellText(const ZspLinkPeer& peer, int columnId, int row);
};

class ZspLinkSetupView : public UView {
    TARVEX_CLASS(ZspLinkSetupView)

    static constexpr std::int32_t inputTag { 1000 };
    static constexpr std::int32_t outputTag { 1001 };
    static constexpr std::int32_t activeTag { 1002 };
    static constexpr std::int32_t dataOnlyTag { 1003 };
    static constexpr std::int32_t onlineTag { 1004 };
    static constexpr std::int32_t offsetTag { 1006 };
    static constexpr std::int32_t midiInsTag { 1008 };
    static constexpr std::int32_t midiOutsTag { 1009 };
    // The network the link uses, and the key the linked machines share.
    static constexpr std::int32_t networkTag { 1010 };
    static constexpr std::int32_t keyTag { 1011 };
    static constexpr const char* noNetworkText { "None" };
    static constexpr int lampHoldTicks { 3 };
    static constexpr int wideBitWidth { 16 };
    static constexpr const char* wideWarningText {
        "ZSP System Link Wide Bandwith Mode: do not use the selected QORN Ports for Audio."
    };
    static constexpr const char* linkSourceName { "ZSP System Link" };

    ZspLinkSetupView();

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage*) override { return 0; }
    bool tick() override;
    // The driver's ports may have changed since the menus were filled.
    bool mouseDown(const UPoint& point) override;

    void fillInputMenu();
    void fillOutputMenu();
    // "None", then the machine's network interfaces; the link's own selected.
    void fillNetworkMenu();
    const std::vector<std::string>& getNetworkNames() const { return networkNames; }

    // How the wide-bandwidth warning is shown; tests count it instead.
    using AlertShower = void (*)(const char* text);
    static void setAlertShower(AlertShower shower) { alertShower = shower; }
    // The warning is shown at most once per run.
    static void resetWideWarning() { wideWarningShown = false; }

    UValue* valueOf(std::int32_t tag) const;
    UBlink* getSendLamp() const { return sendLamp; }
    UMatrixView* getPeerGrid() const { return peerGrid; }
    UBlink* getReceiveLamp() const { return receiveLamp; }

private:
    UFrame* addGroup(int top, int rows);
    void buildPortGroup(UFrame* group, ZspLink& link);
    void buildTimingGroup(UFrame* group, ZspLink& link);
    void buildMidiGroup(UFrame* group);
    void buildNetworkGroup(UFrame* group);
    void takeKey(UValue* value);
    static int valueBoxWidth();
    void fillMenu(UOptionMenu* menu, bool output);
    // The driver port at the menu position among the usable ports; -1 when none.
    int portAtPosition(int position, bool output);
    void showWideWarning();
    void setSyncFollowing(bool on);
    static void updateLamp(UBlink* lamp, std::int32_t count, std::int32_t& last, std::int32_t& hold);

    static inline bool wideWarningShown { false };
    static inline AlertShower alertShower { nullptr };

    UBlink* receiveLamp { nullptr };
    UBlink* sendLamp { nullptr };
    UCheckBox* activeBox { nullptr };
    UCheckBox* dataOnlyBox { nullptr };
    UCheckBox* onlineBox { nullptr };
    UOptionMenu* inputMenu { nullptr };
    UOptionMenu* outputMenu { nullptr };
    UValueBox* offsetBox { nullptr };
    UValueBox* midiInsBox { nullptr };
    UValueBox* midiOutsBox { nullptr };
    UOptionMenu* networkMenu { nullptr };
    UTextEdit* keyEdit { nullptr };
    std::vector<std::string> networkNames;
    UMatrixView* peerGrid { nullptr };
    std::int32_t lastSent { 0 };
    std::int32_t lastReceived { 0 };
    std::int32_t sendHold { 0 };
    std::int32_t receiveHold { 0 };
};
