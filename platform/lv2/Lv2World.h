#pragma once

// The LV2 library's world and the nodes the host asks it about (private to platform/lv2).

#include <lilv/lilv.h>

struct Lv2World {
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world { nullptr };
    LilvNode* audioPort { nullptr };
    LilvNode* controlPort { nullptr };
    LilvNode* inputPort { nullptr };
    LilvNode* outputPort { nullptr };
    LilvNode* connectionOptional { nullptr };
    LilvNode* toggled { nullptr };
    LilvNode* integer { nullptr };
    LilvNode* x11Ui { nullptr };
};
