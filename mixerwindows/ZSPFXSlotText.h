#pragma once

// The names an effect's editor windows go by: the slot text of a title ("Send Effect 2",
// "Channel "Vox" Insert 1"...), the title with the plug-in's name, and the defaults section
// that keeps a window's place per slot.

#include <string>

class ANEffect;

class ZSPFXSlotText {
public:
    // The slot kind of an input channel's effect, beyond ANEffect's own kinds.
    static constexpr int slotInputEffect { 6 };
    // Cuts of the names a title takes in.
    static constexpr std::size_t channelNameLength { 32 };
    static constexpr std::size_t pluginNameLength { 100 };

    // The translated slot text; empty for kinds without one.
    static std::string slotText(const ANEffect& effect);
    // "slot - plug-in" with a plug-in manager, the plug-in alone when the slot has no text;
    // without a manager only the slot text.
    static std::string title(const ANEffect& effect);
    // The section of a window kind: "<prefix> <plug-in name> <slot>" for channel inserts,
    // "<prefix> Pan <serial>" for panners when asked, else "<prefix> <kind> <slot>".
    static std::string section(const char* prefix, const ANEffect& effect, bool pannerBySerial);
};
