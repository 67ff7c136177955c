#pragma once

// A routing choice of an engine mixer channel: its output bus (kind 0), its input (kind 1
// mono, 2 stereo) or a send destination (kind 3 mono, 4 stereo). The value is a position
// in the host busses' list of choices; outputs and sends also keep the engine's packed
// routing id, so that a choice is found again when the list changes.

#include "gui/values/UValue.h"

#include <cstdint>

class UMenu;

class ZSPBusValue : public UValue {
    TARVEX_CLASS(ZSPBusValue)

    static constexpr int outputKind { 0 };
    static constexpr int monoInputKind { 1 };
    static constexpr int stereoInputKind { 2 };
    static constexpr int monoSendKind { 3 };
    static constexpr int stereoSendKind { 4 };
    // Ids from here carry their routing type in the top byte; below, type 1.
    static constexpr std::int32_t firstTypedId { 0x1000000 };
    static constexpr int portRoutingType { 1 };
    static constexpr int groupRoutingType { 2 };
    static constexpr int graphRoutingType { 4 };

    ZSPBusValue() = default;
    ZSPBusValue(int kind, int channel) : busKind(kind), busChannel(channel) { }
    ZSPBusValue(const ZSPBusValue& other) = default;

    CmObject* clone() const override { return new ZSPBusValue(*this); }
    // One int32: the position for inputs, the routing id otherwise.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // No range check; dependents hear of it.
    void setValue(int index) override;
    int getValue() const override;
    int getMin() const override { return 0; }
    int getMax() const override;
    // The choice's name, or the translated "No Bus".
    void toString(CmText& out) const override;

    // The kind and the engine channel; inputs keep their place across mono and stereo.
    void setKindAndChannel(int kind, int channel);
    int getKind() const { return busKind; }
    int getChannel() const { return busChannel; }
    std::int32_t getRoutingId() const { return routingId; }
    int getRoutingType() const;
    // The value, as a port index for outputs.
    int getEngineBus() const;
    // The choices the channel may take, a separator between routing types, the current one checked.
    void fillMenu(UMenu* menu);

private:
    // Whether the choice shown as index belongs in the channel's menu.
    bool keepsChoice(int index, const CmText& text) const;

    int busKind { outputKind };
    int busChannel { -1 };
    std::int32_t routingId { 0 };
    // Found again from the id on the next display when -1.
    mutable int choiceIndex { -1 };
};
