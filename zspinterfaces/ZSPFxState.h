#pragma once

// What one insert slot of an engine mixer channel holds, in the form projects and mixer
// settings files keep it: the plug-in by its key, its program, selected parameter, on switch
// and bank. A state captures the running slot and applies a stored one back, loading the
// plug-in only when the slot does not already hold one of that name.
//
// The channel's on, plug-in and editor values live with its insert slots in the mixer; they
// follow the host when the channel takes the slot back after an apply.

#include "collect/CmObject.h"
#include "collect/FShared.h"

#include <cstdint>
#include <string>
#include <vector>

class FStream;
class ZSPMixerDevice;

class ZSPFxState : public FShared {
    TARVEX_CLASS(ZSPFxState)

    // Read past, never written: the tag, an int32 and this many bytes.
    static constexpr std::int32_t skippedBlockTag { 0x49734D69 };
    static constexpr int skippedBlockBytes { 120 };
    // Engine channels from here on are group channels.
    static constexpr int firstGroupChannel { 502 };
    static constexpr const char* missingText {
        "Sorry, the plug-in \"%s\" could not be found\n for Insert %d Channel %d \"%s\"!"
    };
    static constexpr const char* missingGroupText {
        "Sorry, the plug-in \"%s\" could not be found\n for Insert %d Group Channel %d!"
    };
    // What a key of no bytes reads as.
    static constexpr const char* unreadableKey { "Error" };
    static constexpr int valueLimit { 32767 };

    ZSPFxState();
    CmObject* clone() const override { return new ZSPFxState(*this); }

    void reset();
    bool write(FStream& out) const;
    // False when the stream ends inside the state or a count runs past its end; nothing is
    // allocated for such a count.
    bool read(FStream& in);
    // False for a channel below 0 or a state read but not yet applied.
    bool capture();
    // False for a channel below 0.
    bool apply();

    // The mixer whose channel owns the slot; the program's mixer when none is set.
    void setMixer(ZSPMixerDevice* owner) { mixer = owner; }
    void setChannel(int number) { channel = number; }
    void setSlot(int number) { slot = static_cast<std::int16_t>(number); }
    int getChannel() const { return channel; }
    int getSlot() const { return slot; }
    const std::string& getKey() const { return key; }
    const std::vector<unsigned char>& getData() const { return data; }
    int getPluginValue() const { return pluginValue; }
    int getPluginMaximum() const { return pluginMaximum; }
    int getProgram() const { return program; }
    int getProgramMaximum() const { return programMaximum; }
    int getSelectedParameter() const { return selectedParameter; }
    int getParameterMaximum() const { return parameterMaximum; }
    bool isOn() const { return on; }
    bool isEditorOpen() const { return editorOpen; }
    bool isLive() const { return live; }

private:
    void reportMissing(const std::string& name) const;
    ZSPMixerDevice* owningMixer() const;

    ZSPMixerDevice* mixer { nullptr };
    std::int32_t channel { -1 };
    std::int16_t slot { 0 };
    int pluginValue { 0 };
    int pluginMaximum { 0 };
    std::string key;
    std::vector<unsigned char> data;
    int program { 0 };
    int programMaximum { valueLimit };
    int selectedParameter { 0 };
    int parameterMaximum { valueLimit };
    bool on { false };
    bool editorOpen { false };
    bool live { true };
};
