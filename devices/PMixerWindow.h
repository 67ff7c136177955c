#pragma once

// The document window of a mixer device: its channels' strips in a row that scrolls
// horizontally, in the channels' position order. The row follows the device: after a sort
// the strips take the device's order, new channels get their strips, a channel going away
// takes its strip with it; then the window fits itself and numbers the strips from 0.
// The "Group" and "Ungroup" edit actions link and unlink the selected channels.

#include "devices/PMixerStripRow.h"
#include "graphed/GEditor.h"

class PChannel;
class PChannelView;
class PMixerDevice;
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
    // Whether the channel gets a strip; a window that shows a choice of channels answers it.
    virtual bool showsChannel(const PChannel*) const { return true; }

    PMixerDevice* getDevice() const { return device; }
    int getStripCount() const { return strips.getCount(); }
    PChannelView* getStripAt(int index) const { return strips.getStrip(index); }
    PChannel* getShownChannel(int index) const { return strips.getChannel(index); }
    int indexOfShown(const CmObject* channel) const { return strips.indexOf(channel); }
    URowColumn* getRow() const { return strips.getRow(); }
    UScrollView* getScrollView() const { return strips.getScroller(); }

protected:
    // The strips follow the device's channels that the window shows.
    void followDevice();

private:
    PMixerDevice* device { nullptr };
    PMixerStripRow strips;
};
