#pragma once

// The SoundFont device's input: what a track plays into it leaves unchanged
// through the device's MIDI output, which leads to the synthesizer's port.

#include "midi/PMidiInput.h"

class PSoundFontInput : public PMidiInput {
    TARVEX_CLASS(PSoundFontInput)

    PSoundFontInput() = default;
    PSoundFontInput(PDevice* device, const char* name) : PMidiInput(device, name) { }
    CmObject* clone() const override { return new PSoundFontInput(nullptr, getNameText().getChars()); }

    // Hands the item to the device's output; false without one.
    bool pushData(CmObject* item) override;
    // What the source queued is taken back from the output sockets the device's output leads to.
    void removeQueued(const void* source);
};
