#pragma once

// The plug-in host's send and master-insert slots as the operator graph plays them: while a
// graph runs the engine's external process, the engine skips those effects, so a plug-in
// loaded into a slot goes into the graph's slot, and the slot's switch into the graph's.
// Instrument slots go to the graph's instrument slots, which render them into submixer channels.

#include "zspinterfaces/AFxGraphClient.h"

class AOperatorContainer;
struct ZspEffect;

class AHostGraphClient : public AFxGraphClient {
public:
    void slotEmptied(int slotKind, int slot) override;
    void slotFilled(int slotKind, int slot, ANEffect* effect) override;
    void switchSlot(int slotKind, int slot, bool on) override;
    void effectsSuspended() override;
    void driverChanged() override;
    void allEffectsRemoved() override;
    // Hands the graph every send and master effect the host holds now, switched as they are:
    // those loaded while no graph listened.
    void forwardSlots();

private:
    // The graph finds an effect's operator type by name: one offered under the plug-in's name.
    static const char* offerPrototype(AOperatorContainer& graph, ANEffect& effect, char* name, int size);
};
