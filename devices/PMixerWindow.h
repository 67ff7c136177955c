#pragma once

// The document window of a mixer device: its channels' strips in a row that scrolls
// horizontally, in the channels' position order. The row follows the device: after a sort
// the strips take the device's order, new channels get their strips, a channel going away
// takes its strip with it; then the window fits itself and numbers the strips from 0.
// The "Group" and "Ungroup" edit actions link and unlink the selected channels.
// A window may leave its strips to a mixer view instead, which chooses them itself.

#include "devices/PMixerStripRow.h"
#include "graphed/GEditor.h"

class PChannel;
class PChannelView;
class PMixerDevice;
class PMixerView;
class URowColumn;
class UScrollView;

class PMixerWindow : public GEditor {
    TARVEX_CLASS(PMixerWindow)

    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* groupCommand { "Group" };
    static constexpr const char* ungroupCommand { "Ungroup" };

    PMixerWindow() = default;
    // The device is not retained: it outlives its windows.
    PMixerWindow(const URect& frame, std::uint32_t style, PMixerDevice* device);
    // The strips are the view's, which chooses them and follows the device: the window
    // takes the view, shows the view's scroll view over its client area in place of a row
    // of its own, and answers for the view's strips.
    PMixerWindow(const URect& frame, std::uint32_t style, PMixerDevice* device, PMixerView* stripView);
    // Stops depending on the channels shown and on the device.
    ~PMixerWindow() override;

    // Before the first shown channel with a higher position number, else last; false when
    // the channel makes no strip.
    virtual bool addChannelStrip(PChannel* channel);
    virtual void removeChannelStrip(PChannel* channel);
    void update(CmObject* sender, FChangeMessage message) override;
    // Group and Ungroup, performed (2000) or asked about (2001), are always handled.
    int handleMessage(FMessage* message) override;
    // Zooms to the row's width from the scroll view's left edge, within the desktop, and
    // lets the width range up to there; the height stays.
    virtual void fitToStrips();
    // Each strip's view tag becomes its place in the row, from 0.
    virtual void renumberStrips();

    PMixerDevice* getDevice() const { return device; }
    // Null while the window holds its strips itself.
    PMixerView* getStripView() const { return stripView; }
    int getStripCount() const { return shown->getCount(); }
    PChannelView* getStripAt(int index) const { return shown->getStrip(index); }
    PChannel* getShownChannel(int index) const { return shown->getChannel(index); }
    int indexOfShown(const CmObject* channel) const { return shown->indexOf(channel); }
    URowColumn* getRow() const { return shown->getRow(); }
    UScrollView* getScrollView() const { return shown->getScroller(); }

private:
    // The strips follow the device's channels.
    void followDevice();

    PMixerDevice* device { nullptr };
    PMixerStripRow strips;
    // Held; its scroll view is the window's subview.
    PMixerView* stripView { nullptr };
    // The window's own strips, or the view's.
    PMixerStripRow* shown { &strips };
};
