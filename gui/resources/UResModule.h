#pragma once

// The resources of one module, compiled into the program from files at build
// time (cmake: tarvex_embed_resources): bytes found by kind and number.

#include <cstddef>

struct UResModule {
    struct Entry {
        int kind { 0 };
        int id { 0 };
        const unsigned char* data { nullptr };
        std::size_t size { 0 };
    };

    const Entry* entries { nullptr };
    int count { 0 };

    const Entry* find(int kind, int id) const {
        for (int i = 0; i < count; ++i) {
            if (entries[i].kind == kind && entries[i].id == id) return &entries[i];
        }
        return nullptr;
    }
};
