#pragma once

// The generic view of a mixer: one strip per channel of a mixer device, side by side in a
// row that scrolls horizontally. It depends on the device and on every channel it shows:
// a new device channel gets its strip at its device index, a channel going away takes its
// strip with it.

#include "devices/PMixerStripRow.h"
#include "gui/views/UView.h"

class PChannel;
class PChannelView;
class PMixerDevice;
class URowColumn;
class UScrollView;

class PMixerView : public UView {
    TARVEX_CLASS(PMixerView)

    // The row sits this far inside the view's size.
    static constexpr int rowInset { 4 };
    // Scroll steps in pixels.
    static constexpr int horizontalScrollStep { 40 };
    static constexpr int verticalScrollStep { 1 };

    PMixerView() = default;
    // The device is not retained: it outlives the views of it.
    PMixerView(const URect& frame, PMixerDevice* device);
    PMixerView(const PMixerView&) = delete;
    PMixerView& operator=(const PMixerView&) = delete;
    // Stops depending on the channels shown and on the device.
    ~PMixerView() override;

    CmObject* clone() const override { return nullptr; }

    // The channel at the position (appended when the position is not before the end) and
    // its strip at the same place in the row; false when the channel makes no strip.
    virtual bool addChannelStrip(PChannel* channel, int position);
    virtual void removeChannelStrip(PChannel* channel);
    // The device: strips for its new channels; a shown channel going away: its strip goes.
    void update(CmObject* sender, FChangeMessage message) override;
    // Kinds fit themselves to their strips; the base keeps its size.
    virtual void fit() { }

    PMixerDevice* getDevice() const { return device; }
    int getStripCount() const { return strips.getCount(); }
    PChannelView* getStripAt(int index) const { return strips.getStrip(index); }
    PChannel* getShownChannel(int index) const { return strips.getChannel(index); }
    int indexOfShown(const CmObject* channel) const { return strips.indexOf(channel); }
    URowColumn* getRow() const { return strips.getRow(); }
    UScrollView* getScrollView() const { return strips.getScroller(); }
    // The row of strips, for the kinds of view and the window that holds the view.
    PMixerStripRow& getStripRow() { return strips; }

private:
    PMixerDevice* device { nullptr };
    PMixerStripRow strips;
};
