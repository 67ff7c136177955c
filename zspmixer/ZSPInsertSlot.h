#pragma once

// The state of one insert slot of an engine mixer channel as the mixer keeps it: the
// plug-in chosen, its on switch and its editor switch. The plug-in itself lives in the
// plug-in host; the slot saves what the host holds while the engine is closed and places
// it again afterwards.

#include "collect/FSharedHolder.h"

#include <vector>

class CmObject;
class UValue;
class ZSPEffectTypeValue;
class ZSPMixerDevice;

class ZSPInsertSlot {
public:
    ZSPInsertSlot(int channel, int slot);
    ZSPInsertSlot(const ZSPInsertSlot&) = delete;
    ZSPInsertSlot& operator=(const ZSPInsertSlot&) = delete;
    ~ZSPInsertSlot();

    // The three values report to the client under these tags.
    void bind(CmObject* client, int activeTag, int effectTag, int editorTag);
    void unbind();
    void setChannel(int channel);
    int getChannel() const { return channelNumber; }

    UValue* getActive() const { return active.get(); }
    ZSPEffectTypeValue* getEffect() const { return effect.get(); }
    UValue* getEditor() const { return editor.get(); }
    // The plug-in index chosen, -1 for none.
    int getPluginIndex() const;

    // The chosen plug-in into the host's slot (emptied for none), then its on switch. A
    // plug-in the host does not take leaves the slot showing none, and the mixer device (when
    // given) tells the user why.
    int place(ZSPMixerDevice* mixer);
    // The on switch to the host; one the host keeps off (a plug-in that crashed, or ended the
    // last run) goes off again, and the mixer device (when given) says why.
    void sendActive(bool on, ZSPMixerDevice* mixer) const;
    // What the host holds now, into the values.
    void save();
    // Places the saved plug-in again when the host lost it; its switch is sent apart.
    void reinstate();
    // No plug-in, off, editor closed; a plug-in the host holds there goes.
    void empty();

    // The stored state of a plug-in that was not found when the slot was read, as its
    // bytes in the stream's byte order: written again in its place until the user chooses
    // another plug-in (or none) there, so that opening a project where a plug-in is
    // missing and saving it loses nothing.
    void keepMissing(std::vector<unsigned char> state, bool swapped);
    const std::vector<unsigned char>& getMissingState() const { return missingState; }
    bool isMissingSwapped() const { return missingSwapped; }

private:
    int channelNumber { 0 };
    int slotNumber { 0 };
    FSharedHolder<UValue> active;
    FSharedHolder<ZSPEffectTypeValue> effect;
    FSharedHolder<UValue> editor;
    std::vector<unsigned char> missingState;
    bool missingSwapped { false };
};
