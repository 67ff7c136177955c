#pragma once

// The 60 x 340 strip of one engine mixer channel: three background sections and the
// controls over them, each bound to one of the channel's values. It holds no state of its
// own and is built again whenever the channel's Stereo or panner kind changes.

#include "devices/PChannelView.h"

#include <cstdint>

class UBitmap;
class ULabel;
class UValue;
class ZSPChannel;

class JQChannelStrip : public PChannelView {
    TARVEX_CLASS(JQChannelStrip)

    static constexpr int width { 60 };
    static constexpr int height { 340 };
    static constexpr int volumeReset { 25856 };
    // The transport device's Record value, which the record-enable switch blinks with.
    static constexpr std::int32_t transportRecordTag { 4021 };
    static constexpr const char* transportDeviceClass { "TransportDevice" };

    JQChannelStrip() = default;
    explicit JQChannelStrip(ZSPChannel* channel);
    ~JQChannelStrip() override;

    // Observes the new channel's Stereo and panner kind and builds the views; null only
    // ends the observation.
    void setChannel(ZSPChannel* channel);
    // Not retained: the window's row drops the strip before the channel goes.
    ZSPChannel* getChannel() const;
    // Every subview again, for the channel as it is now.
    void build();
    // The strip's place in the row; the number label shows it counted from 1.
    void setIndex(int newIndex);
    // The row's owner tags each strip with its place: the number follows.
    void setViewTag(std::uint32_t tag) override;
    int getIndex() const { return index; }
    // Stereo or panner kind changed: rebuilt; the channel going: dropped.
    void update(CmObject* sender, FChangeMessage message) override;

private:
    bool isSubmixerBased() const;
    bool isSurround() const;
    UValue* parameter(std::int32_t id) const;
    void observe(bool on);
    void addSections();
    void addFaderAndPan(int shift);
    void addMeters(int shift);
    void addSwitches(int shift);
    void addAutomationAndRecord();
    void addTexts(int shift);
    UBitmap* faderSection() const;

    ULabel* numberLabel { nullptr };
    UValue* stereoValue { nullptr };
    UValue* pannerKindValue { nullptr };
    int index { -1 };
};
