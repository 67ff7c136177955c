#pragma once

// A fixed set of bitmap resources, loaded once and released at shut-down, or
// at exit at the latest: a process that runs several programs (tests do) runs
// the shut-down hooks only once. A missing resource leaves its slot empty.

#include "gui/resources/UBitmapResource.h"

#include <array>
#include <cstddef>

template <std::size_t Count>
class UBitmapSet {
public:
    explicit constexpr UBitmapSet(const std::array<int, Count>& ids) : ids(ids) { }
    ~UBitmapSet() { release(); }
    UBitmapSet(const UBitmapSet&) = delete;
    UBitmapSet& operator=(const UBitmapSet&) = delete;

    void load() {
        for (std::size_t i = 0; i < Count; ++i) {
            if (bitmaps[i]) continue;
            auto* bitmap = new UBitmapResource(ids[i], nullptr);
            if (bitmap->getHandle() != nullptr)
                bitmaps[i] = bitmap;
            else
                bitmap->release();
        }
    }
    void release() {
        for (UBitmap*& slot : bitmaps) {
            if (slot) slot->release();
            slot = nullptr;
        }
    }
    // Null for an id outside the set, before loading, or without the resource.
    UBitmap* get(int id) const {
        for (std::size_t i = 0; i < Count; ++i)
            if (ids[i] == id) return bitmaps[i];
        return nullptr;
    }

private:
    std::array<int, Count> ids;
    std::array<UBitmap*, Count> bitmaps {};
};
