#pragma once

// One of the two effect units of a DS2416 board as a channel (ids 82..85): an effect
// type, a momentary load-default button and 14 parameters whose defaults, maxima,
// names and texts come from the card library for the current type. Its selection
// value marks the unit the effects window shows.

#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416EffectTypes.h"

#include <cstdint>
#include <string>

class DS2416CEffectParamValue;
class DS2416CEffectProgValue;
class DS2416LoadDefault;
class UIntValue;

class DS2416FX : public DS2416BaseChannel {
    TARVEX_CLASS(DS2416FX)

    static constexpr int firstId { 82 };
    static constexpr int lastId { 85 };
    static constexpr std::int32_t loadDefaultTag { 0 };
    static constexpr std::int32_t typeTag { 1 };
    static constexpr std::int32_t firstParameterTag { 2 };
    static constexpr int parameterCount { DS2416EffectTypes::parameterSlots };
    static constexpr std::int32_t lastParameterTag { firstParameterTag + parameterCount - 1 };

    DS2416FX() = default;
    DS2416FX(const char* name, DS2416Device* device, int channelId);
    ~DS2416FX() override;

    CmObject* clone() const override { return nullptr; }
    // The type first among the automatable parameters, then the load-default button.
    int getNumParameters() const override { return lastParameterTag + 1; }
    std::int32_t getParameterId(int index) const override;
    UValue* getParameter(std::int32_t id) const override;
    const char* nameOfTag(std::int32_t id) const override;
    // The button is not stored.
    void getTagRange(int& first, int& last) const override;
    int sendToCard(std::int32_t id, int value) override;
    // The effects window's view of this unit, whatever the kind.
    CmObject* openWindow(int kind) override;

    int getType() const { return type; }
    int getUnit() const { return unit; }
    std::uint16_t getDefault(int index) const { return defaults[index]; }
    std::uint16_t getMaximum(int index) const { return maxima[index]; }
    // The library's display text of a parameter of the current type.
    std::string parameterText(int index, int value) const;
    // The library's name of a parameter of the current type, used by the type or not.
    const std::string& getParameterName(int index) const { return parameterNames[index]; }

private:
    void loadType(int newType);
    void loadDefaults();

    int unit { 0 };
    int type { 0 };
    std::uint16_t defaults[parameterCount] {};
    std::uint16_t maxima[parameterCount] {};
    // The library's names of the current type's parameters.
    std::string parameterNames[parameterCount];
    FSharedHolder<UIntValue> selection;
};
