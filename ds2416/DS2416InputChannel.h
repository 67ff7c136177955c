#pragma once

// An input strip of the DS2416 card: a DS2416 channel with input patch, phase, delay,
// stereo-mix, eight bus sends in four pairs, six aux sends, stereo link, and solo and
// mute through the device's solo rule.

#include "ds2416/DS2416Channel.h"

class DS2416InputChannel : public DS2416Channel {
    TARVEX_CLASS(DS2416InputChannel)

    static constexpr std::int32_t soloId { 8 };
    static constexpr std::int32_t inPatchId { 11 };
    static constexpr std::int32_t phaseId { 13 };
    static constexpr std::int32_t delayTimeId { 14 };
    static constexpr std::int32_t delayEnableId { 15 };
    static constexpr std::int32_t linkId { 16 };
    static constexpr std::int32_t stereoMixId { 59 };
    // Bus k (0..7): level 60 + 3k, enable 62 + 3k; pair p (0..3): mode 61 + 3p.
    static constexpr std::int32_t firstBusLevelId { 60 };
    static constexpr std::int32_t firstBusEnableId { 62 };
    static constexpr std::int32_t firstBusModeId { 61 };
    // Aux i (0..5): level 84 + 3i, mode 85 + 3i, enable 86 + 3i.
    static constexpr std::int32_t firstAuxId { 84 };
    static constexpr std::int32_t lastAuxId { 101 };
    static constexpr int busCount { 8 };
    static constexpr int pairCount { 4 };
    static constexpr int auxCount { 6 };
    // Bus-assign code of a bus pair sending as a pair.
    static constexpr int pairedMode { 2 };
    // Card channels from this one on are effect returns: no delay, four aux sends.
    static constexpr int firstReturnCardChannel { 20 };

    DS2416InputChannel() = default;
    DS2416InputChannel(const char* name, DS2416Device* device, int channelId);

    CmObject* clone() const override { return nullptr; }
    int getNumParameters() const override;
    std::int32_t getParameterId(int index) const override;
    UValue* getParameter(std::int32_t id) const override;
    const char* nameOfTag(std::int32_t id) const override;
    const char* shortNameOfTag(std::int32_t id) const override;
    void getTagRange(int& first, int& last) const override;
    DS2416ViewConfigValue* createViewConfigValue(int section) const override;
    int sendToCard(std::int32_t id, int value) override;
    void readCard() override;
    void setMuted(bool on) override;
    void setSoloed(bool on) override;

    static std::int32_t busLevelId(int bus) { return firstBusLevelId + 3 * bus; }
    static std::int32_t busEnableId(int bus) { return firstBusEnableId + 3 * bus; }
    static std::int32_t busModeId(int pair) { return firstBusModeId + 3 * pair; }
    static std::int32_t auxLevelId(int aux) { return firstAuxId + 3 * aux; }
    static std::int32_t auxModeId(int aux) { return firstAuxId + 1 + 3 * aux; }
    static std::int32_t auxEnableId(int aux) { return firstAuxId + 2 + 3 * aux; }

protected:
    bool isReturn() const { return getCardChannel() >= firstReturnCardChannel; }
    int auxSendsUsed() const { return isReturn() ? 4 : auxCount; }
    // The link on this channel and, without a client call, on its partner.
    void applyLink(bool on);

private:
    void makeInputValues();
    void setInputState();
    int sendBus(std::int32_t id, int value);
    int sendAux(std::int32_t id, int value);
    void readSends();
    static int busOfId(std::int32_t id, int offset);
};
