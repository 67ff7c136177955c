#pragma once

// The framework's cursors by number, on the window system's own shapes:
// 0 the arrow, 5 the hand that drags content, 8 the sizer of column edges.

class UCursor;

// A new cursor with one reference for the caller; the arrow for an unknown number.
UCursor* createCursorForId(int id);

namespace UCursorShapes {
inline constexpr int arrow { 0 };
inline constexpr int hand { 5 };
inline constexpr int columnSizer { 8 };
}  // namespace UCursorShapes
