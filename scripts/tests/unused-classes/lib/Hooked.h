#pragma once

// Made at start by the lambda of its own source's start-up hook.
class Hooked {
public:
    static void make();
};
