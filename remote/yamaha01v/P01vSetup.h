#pragma once

// One of the four fixed pictures the Yamaha 01V mirrors: which studio
// device, which program parameter and channel each console parameter
// stands for, and the rows of channels its switch groups cover.

#include "remote/yamaha01v/P01vParameterTable.h"

#include <array>
#include <cstdint>
#include <vector>

class P01vSetup {
public:
    static constexpr int setupCount { 4 };
    static constexpr int rowLength { 8 };
    static constexpr std::int32_t unmapped { -1 };
    // The channel key of a parameter of the device itself.
    static constexpr std::int32_t deviceKey { -1 };
    static constexpr const char* engineMixerName { "ZSP Mixer" };
    static constexpr const char* ds2416Name { "Yamaha DS2416" };

    struct Mapping {
        std::int32_t parameterId { unmapped };
        std::int32_t channelKey { deviceKey };
    };
    using Row = std::array<std::int32_t, rowLength>;

    // Setup 0-3.
    static const P01vSetup& get(int index);

    const char* getDeviceName() const { return deviceName; }
    std::int32_t getReferenceChannel() const { return referenceChannel; }
    const char* getDisplayName() const { return displayName; }
    const std::vector<Row>& getGroupRows() const { return groupRows; }
    const Mapping& at(int parameter) const { return map[static_cast<std::size_t>(parameter)]; }

private:
    P01vSetup(const char* deviceName, std::int32_t referenceChannel, const char* displayName);
    static P01vSetup makeEngineSetup(int index);
    static P01vSetup makeCardSetup(int index);
    void set(int parameter, std::int32_t id, std::int32_t key);

    const char* deviceName { engineMixerName };
    std::int32_t referenceChannel { 0 };
    const char* displayName { "" };
    std::vector<Row> groupRows;
    std::array<Mapping, P01vParameterTable::parameterCount> map {};
};
