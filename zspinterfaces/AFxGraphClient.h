#pragma once

// What the plug-in host tells the program's operator graph about the send, master-insert
// and instrument slots. While a graph is there it switches those slots' effects itself.

class ANEffect;

class AFxGraphClient {
public:
    virtual ~AFxGraphClient() = default;

    // slotKind: ANEffect::slotSend, slotMasterInsert or slotInstrument.
    virtual void slotEmptied(int slotKind, int slot) = 0;
    virtual void slotFilled(int slotKind, int slot, ANEffect* effect) = 0;
    // The graph's on-switch of the slot.
    virtual void switchSlot(int slotKind, int slot, bool on) = 0;
    virtual void effectsSuspended() = 0;
    virtual void driverChanged() = 0;
    virtual void allEffectsRemoved() = 0;
};
