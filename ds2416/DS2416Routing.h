#pragma once

// The output patchbay of a DS2416 board as a channel (ids 86 and 87): which mix feeds
// each of the board's 14 output pairs.

#include "ds2416/DS2416BaseChannel.h"

class DS2416Routing : public DS2416BaseChannel {
    TARVEX_CLASS(DS2416Routing)

    static constexpr int firstId { 86 };
    static constexpr int outputCount { 14 };

    DS2416Routing() = default;
    DS2416Routing(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    // A new patchbay view of this board, whatever the kind; the caller holds it.
    CmObject* openWindow(int kind) override;
    UValue* getParameter(std::int32_t id) const override;
    // The output pair's name; the empty text outside 0..13.
    const char* nameOfTag(std::int32_t id) const override;
    void getTagRange(int& first, int& last) const override;
    // Patch changes are never recorded.
    int sendToCard(std::int32_t id, int value) override;

    // The source an output pair starts from.
    static int defaultSource(int output);
};
