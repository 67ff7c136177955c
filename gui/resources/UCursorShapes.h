#pragma once

// The framework's cursors by number and the window system's shapes that
// stand in for them when the program has no cursor resource of the number:
// 0 the arrow, 5 the hand that drags content, 6 and 7 the sizers of a
// range's time and row edges, 8 the sizer of column edges.

namespace UCursorShapes {

inline constexpr int arrow { 0 };
inline constexpr int hand { 5 };
inline constexpr int timeEdgeSizer { 6 };
inline constexpr int rowEdgeSizer { 7 };
inline constexpr int columnSizer { 8 };

// The system cursor (IDC_*) for a number; the arrow for an unknown one.
int systemCursorFor(int id);

}  // namespace UCursorShapes
