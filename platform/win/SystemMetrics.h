#pragma once

// System metrics and system colours: fixed sizes of the classic window
// frame, and the screen sizes of the current displays.

#include "platform/win/Monitor.h"

#include <cstdint>
#include <vector>

namespace win {

class SystemMetrics {
public:
    // The double-click time in milliseconds.
    static constexpr int doubleClickTime = 500;

    // A SM_* value for these displays; 0 for an index without a value.
    static int get(int index, const std::vector<Monitor>& monitors);
    // A COLOR_* value as 0x00BBGGRR; 0 for an unknown index.
    static std::uint32_t getColor(int index);
    // The union of all displays.
    static Rect getVirtualScreen(const std::vector<Monitor>& monitors);
    static const Monitor& getPrimary(const std::vector<Monitor>& monitors);
};

}  // namespace win
