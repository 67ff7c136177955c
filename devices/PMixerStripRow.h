#pragma once

// The row of channel strips that the mixer views and windows show, and the channels the
// strips stand for, kept in the same order. Each strip is the view the channel makes for
// itself (its window kind 1000); the owner of the row depends on every channel shown, so
// that it hears when a channel goes.

#include <vector>

class CmObject;
class PChannel;
class PChannelView;
class URowColumn;
class UScrollView;

class PMixerStripRow {
public:
    // The window kind a channel answers with its strip.
    static constexpr int stripKind { 1000 };

    PMixerStripRow() = default;
    PMixerStripRow(const PMixerStripRow&) = delete;
    PMixerStripRow& operator=(const PMixerStripRow&) = delete;

    // The row lives in the owner's view tree; the owner hears the channels' changes.
    void attach(URowColumn* newRow, UScrollView* newScroller, CmObject* newOwner);
    // The owner stops depending on every channel shown; the strips stay with the row.
    void forgetAll();

    // The channel at the index (appended when the index is not before the end) and its
    // strip at the same place in the row. False, with nothing kept, when the channel makes
    // no strip.
    bool insert(PChannel* channel, int index);
    // The channel leaves and its strip is released; false when it was not shown.
    bool remove(const CmObject* channel);
    // Strips take the order of the channels given; those of channels not given go. True
    // when anything moved or went.
    bool follow(const std::vector<PChannel*>& order);
    // Lines the strips up and sizes the row to them (no width without strips).
    void layOut();
    // Each strip learns its place, from 0.
    void renumber();

    int indexOf(const CmObject* channel) const;
    int getCount() const { return static_cast<int>(shown.size()); }
    PChannel* getChannel(int index) const;
    PChannelView* getStrip(int index) const;
    URowColumn* getRow() const { return row; }
    UScrollView* getScroller() const { return scroller; }

private:
    struct Shown {
        PChannel* channel;
        PChannelView* strip;
    };

    // Not retained: the view tree holds the row and the strips; the owner's channels
    // tell it when they go.
    URowColumn* row { nullptr };
    UScrollView* scroller { nullptr };
    CmObject* owner { nullptr };
    std::vector<Shown> shown;
};
