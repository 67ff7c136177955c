#pragma once

// The base of channel strips (the mixer windows' and the MIDI mixer's): the
// channel it shows and a word the strip's owner tags it with.

#include "gui/views/UView.h"

#include <cstdint>

class PChannel;

class PChannelView : public UView {
    TARVEX_CLASS(PChannelView)

    static constexpr std::uint32_t noViewTag { 0xFFFFFFFF };

    PChannelView() = default;
    // The channel is not retained: the strip goes before its channel.
    PChannelView(PChannel* channel, const URect& frame, const char* name);

    CmObject* clone() const override { return nullptr; }

    virtual void setViewTag(std::uint32_t tag) { viewTag = tag; }
    std::uint32_t getViewTag() const { return viewTag; }
    PChannel* getChannel() const { return channel; }

protected:
    PChannel* channel { nullptr };
    std::uint32_t viewTag { noViewTag };
};
