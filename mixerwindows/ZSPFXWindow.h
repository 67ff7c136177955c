#pragma once

// An effect rack window: one rack strip per slot of the send effects, the master effects
// (with the "Master Gain" picture between slots 5 and 6) or the instruments, stacked from
// the top; it grows and shrinks with the occupied slots and keeps its place per kind.

#include "graphed/GEditor.h"

#include <cstdint>

class UKeyCode;
class ZSPMixerDevice;

class ZSPFXWindow : public GEditor {
    TARVEX_CLASS(ZSPFXWindow)

    static constexpr const char* hookName { "ZSPFXWindow" };
    static constexpr std::uint32_t windowStyle { 498 };
    static constexpr int slots { 8 };
    // The master effects' picture lies after this many slots.
    static constexpr int slotsAboveMasterGain { 6 };
    static constexpr int masterGainBitmap { 18719 };
    static constexpr const char* masterGainText { "Master Gain" };
    static constexpr const char* locationKey { "Location" };
    static constexpr int defaultLeft { 200 };
    static constexpr int defaultTop { 200 };

    ZSPFXWindow() = default;
    // Slot kind 0 send effects, 1 master effects, 4 instruments; built, refreshed and shown.
    explicit ZSPFXWindow(int kind);

    // The mixer device's window of a kind (1001, 1002 or 1009): an open one comes to the front.
    static CmObject* open(ZSPMixerDevice* mixer, int window);
    // The start-up hook: the mixer device's rack maker and the first places
    // where none is stored; the shut-down hook takes the maker back.
    static bool startUp();
    static bool shutDown();
    // Called by the mixer device on the open window after it changed an effect of the kind.
    static void refreshWindow(UWindow* window);

    // Every strip built anew, expanded where the slot is occupied, restacked; the window
    // takes their size. Nothing without a plug-in manager.
    void refresh();
    // The window handles no key itself.
    bool keyDown(const UKeyCode&) override { return false; }
    // A visible window stores its place under its kind's section.
    void frameMoved() override;

    int getKind() const { return kind; }
    // The section of the kind's stored place, and the class of its window.
    static const char* sectionOf(int kind);
    static const char* classOf(int kind);

protected:
    // The kind's window, built by the caller (the kinds' classes build once they are theirs).
    struct Unbuilt { };
    ZSPFXWindow(int kind, Unbuilt);
    void build();

private:
    void addStrip(int slot, int top);
    int addMasterGain(int top);

    std::int32_t kind { 0 };
};

class ZSPMFXWindow : public ZSPFXWindow {
    TARVEX_CLASS(ZSPMFXWindow)

    ZSPMFXWindow() = default;
    struct Built { };
    explicit ZSPMFXWindow(Built);
};

class ZSPSynFXWindow : public ZSPFXWindow {
    TARVEX_CLASS(ZSPSynFXWindow)

    ZSPSynFXWindow() = default;
    struct Built { };
    explicit ZSPSynFXWindow(Built);
};
