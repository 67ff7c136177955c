#pragma once

// The card's six dynamics types as the Tovrane shows them: per type its name,
// its page count, the bank device of its parameters and, per page and strip
// 1-7, a label and a card parameter number (-1 none).

class PTovraneDynamicsType {
public:
    static constexpr int typeCount { 6 };
    static constexpr int stripCount { 8 };
    static constexpr int maxPages { 2 };
    struct Strip {
        const char* label;
        int parameter;
    };

    const char* name;
    int pageCount;
    int device;
    Strip strips[maxPages][stripCount];

    static const PTovraneDynamicsType types[typeCount];
};
