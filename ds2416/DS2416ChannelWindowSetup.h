#pragma once

// The stored layout of the DS2416 channel mixer window: frame and the position of the shown channel in the window's channel list.

#include "ds2416/DS2416WindowSetup.h"

#include <cstdint>

class DS2416ChannelWindowSetup : public DS2416WindowSetup {
    TARVEX_CLASS(DS2416ChannelWindowSetup)

    DS2416ChannelWindowSetup() : DS2416WindowSetup(URect { 350, 150, 250, 150 }) { }
    DS2416ChannelWindowSetup(const DS2416ChannelWindowSetup& other) = default;

    CmObject* clone() const override { return new DS2416ChannelWindowSetup(*this); }
    // Frame, then the channel index (int32).
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void copyFrom(const DS2416ChannelWindowSetup& other) {
        DS2416WindowSetup::copyFrom(other);
        channelIndex = other.channelIndex;
    }
    std::int32_t getChannelIndex() const { return channelIndex; }
    void setChannelIndex(std::int32_t value) { channelIndex = value; }

private:
    std::int32_t channelIndex { 0 };
};
