#pragma once

// A position in pixels, in whatever coordinates the caller names.

namespace win {

struct Point {
    int x { 0 };
    int y { 0 };

    bool operator==(const Point&) const = default;
};

}  // namespace win
