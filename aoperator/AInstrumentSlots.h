#pragma once

// The eight instrument slots as the operator graph drives them: the plug-in host above
// installs them, the graph hands them the slots' plug-ins and switches and renders them
// once per engine block before the submixers run. Without slots installed the graph has
// no instruments.

struct ZspEffect;

class AInstrumentSlots {
public:
    static constexpr int slotCount { 8 };

    virtual ~AInstrumentSlots() = default;

    // A plug-in into the slot (null empties it).
    virtual void setInstrument(int slot, ZspEffect* description) = 0;
    virtual void enableInstrument(int slot, bool on) = 0;
    virtual void removeAll() = 0;
    // Engine thread, inside the graph's block, with the whole block.
    virtual void processAll() = 0;
    // The graph started or the engine changed its block size.
    virtual void prepareAll() = 0;
    // Whether a slot holds an instrument that renders, and may sound without the engine
    // feeding the graph anything. The answer moves only with an operator's processing
    // switch (AOperator::runChanges counts those) or a slot's contents, which whoever fills
    // or empties a slot tells with noteSlotChange, after the change: the graph asks again
    // only when one of the two counts moved.
    virtual bool anyRendering() const = 0;

    // The installed slots, or null.
    static AInstrumentSlots* current();
    // Null removes them; the caller keeps the object alive while installed.
    static void install(AInstrumentSlots* slots);

    // Counts the slots installed, filled or emptied.
    static unsigned slotChanges();
    static void noteSlotChange();
};
