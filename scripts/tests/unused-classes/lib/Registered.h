#pragma once

// Made by the name its own source registers.
class Registered {
public:
    static bool registerKind();
};
