#pragma once

// One request to the global transport, queued until the next tick carries it out.

#include <cstdint>

struct TTransportCommand {
    static constexpr std::int32_t stop { 0 };
    static constexpr std::int32_t start { 1 };
    // Start at the reference times already set in the reference clock.
    static constexpr std::int32_t synchronisedStart { 2 };
    static constexpr std::int32_t locate { 3 };
    static constexpr std::int32_t punchIn { 4 };
    static constexpr std::int32_t punchOut { 5 };

    std::int32_t code { stop };
    // Song seconds for a locate; 0 otherwise.
    double time { 0.0 };
};
