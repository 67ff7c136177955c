#pragma once

// The mixer window: the common control strip at the left, then one strip per channel of
// the engine mixer device in a row that scrolls horizontally. The strips are the channels'
// own, held by a mixer set view: those the set chosen in the control strip's Mixer Set
// menu shows, in the device's channel order. The arrow keys step the current channel and
// raise or lower the volume of the selected channels.

#include "collect/FSharedHolder.h"
#include "devices/PMixerWindow.h"

#include <cstdint>

class GContextMenu;
class JQChannelStrip;
class JQMixerSetView;
class UKeyCode;
class UScrollView;
class UValue;
class UView;
class ZSPMixerDevice;
class ZSPMixerSet;
class ZspMixerSetValue;

class JQMixerWindow : public PMixerWindow {
    TARVEX_CLASS(JQMixerWindow)

    static constexpr const char* windowTitle { "ZSP Mixer" };
    static constexpr const char* helpTopic { "zspmixer" };
    static constexpr std::uint32_t windowStyle { 0x31F3 };
    static constexpr int left { 100 };
    static constexpr int top { 100 };
    static constexpr int initialWidth { 180 };
    static constexpr int stripHeight { 340 };
    static constexpr int fullHeight { 356 };
    // The control strip and fifty channel strips.
    static constexpr int widestRow { 3060 };
    static constexpr int volumeStep { 127 };
    static constexpr int scrollBarMetric { 6 };
    static constexpr const char* linkTitle { "Link Channels" };
    static constexpr const char* unlinkTitle { "Unlink Channels" };
    static constexpr const char* defaultsSection { "MixerWindow" };
    static constexpr const char* showMasterKey { "Show Master" };
    // showMaster's modes.
    static constexpr int hideMaster { 0 };
    static constexpr int addMaster { 1 };
    static constexpr int rebuildMaster { 2 };

    JQMixerWindow() = default;
    explicit JQMixerWindow(ZSPMixerDevice* mixer);
    ~JQMixerWindow() override;

    static constexpr const char* hookName { "JQMixerWindow" };
    // The device's mixer window kind: the open window comes to the front, else a new one shows.
    static CmObject* open(ZSPMixerDevice* mixer);
    // The start-up hook gives the device this maker and the master window's; the shut-down
    // lets the bitmaps go.
    static bool startUp();
    static bool shutDown();

    // A new speaker arrangement builds the master section again; the Show Master value
    // shows or hides it; the Mixer Set value gives the strip view its set, and mixer sets
    // replaced by others (a record read) bring the first of them; the rest is the base's.
    void update(CmObject* sender, FChangeMessage message) override;
    // Solo, Mute and Record Enable of the selected channels (actions 2000 and 2001), the
    // context menu (2005) and its mixer settings commands (1002); Link and Unlink are the
    // base's Group and Ungroup.
    int handleMessage(FMessage* message) override;
    bool keyDown(const UKeyCode& key) override;
    // Only the width can change, up to the control strip and fifty strips beside the master section.
    void resizeToFit();
    // As wide as the strips and the master section, within the screen's right edge; never
    // narrower than it opened.
    void widenToStrips();
    void fitToStrips() override { resizeToFit(); }
    // Removes the master section (0), adds it when hidden (1) or builds it again when shown (2).
    void showMaster(int mode);
    // The control strip's Show Master switch is bound to it; the window is its client.
    UValue* getShowMasterValue();
    UView* getMasterView() const { return masterView; }
    // The control strip's Mixer Set menu chooses which of the device's channels have strips.
    UValue* getMixerSetValue() const;
    // The view that holds the strips and follows the chosen set.
    JQMixerSetView* getSetView() const;

    ZSPMixerDevice* getMixer() const { return mixer; }
    JQChannelStrip* getStrip(int position) const;
    UScrollView* getRowView() const { return getScrollView(); }

private:
    void stepCurrentChannel(int step);
    void nudgeSelectedVolumes(int step);
    bool toggleSelected(std::int32_t id, bool perform);
    int fillContextMenu(FMessage* message);
    void addLinkItem(GContextMenu& menu, const char* command, const char* title);
    int menuChosen(FMessage* message);
    static int scrollBarHeight();
    // The set the Mixer Set value chooses, or every channel when there is none such.
    void showChosenSet();

    // Not retained: the device lives from start-up to program end.
    ZSPMixerDevice* mixer { nullptr };
    FSharedHolder<UValue> showMasterValue;
    FSharedHolder<ZspMixerSetValue> mixerSetValue;
    FSharedHolder<ZSPMixerSet> everyChannel;
    // A subview while shown, else null.
    UView* masterView { nullptr };
};
