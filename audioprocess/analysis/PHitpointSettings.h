#pragma once

// The seven settings of a hitpoint detection.

#include <cstdint>

struct PHitpointSettings {
    static constexpr std::int32_t firstAttack { 0 };
    static constexpr std::int32_t strongerAttack { 1 };
    static constexpr std::int32_t gravityAttack { 2 };

    std::int32_t sensitivity { 33 };
    std::int32_t attack { 24 };
    std::int32_t eventsPerSecond { 10 };
    std::int32_t gravity { firstAttack };
    std::int32_t threshold { 25 };
    std::int32_t synchro { 0 };
    std::int32_t reference { 80 };
};
