#pragma once

// The 40 effect programs of the DS2416 card as the program knows them: each type's
// name and how many of the 14 parameters it uses. Everything else about a type
// (defaults, maxima, parameter names and texts) is the card library's.

class DS2416EffectTypes {
public:
    static constexpr int typeCount { 40 };
    static constexpr int parameterSlots { 14 };

    // The empty text and 0 parameters outside 0..39.
    static const char* name(int type);
    static int parameterCount(int type);
};
