#include "zspmixer/ChannelMask.h"

#include <algorithm>

ChannelMask::ChannelMask(int newSize) : size(clamp(newSize)) {
    clearAll();
}

ChannelMask::ChannelMask(const ChannelMask& other) : size(clamp(other.size)) {
    std::copy_n(other.words, coveringWords(), words);
}

bool ChannelMask::setSize(int newSize) {
    if (newSize > capacity) return false;
    size = newSize;
    return true;
}

bool ChannelMask::isAnySet() const {
    return std::any_of(words, words + coveringWords(), [](std::uint32_t w) { return w != 0; });
}

int ChannelMask::count() const {
    int n = 0;
    for (int flag = 0; flag < size; ++flag)
        if (isSet(flag)) ++n;
    return n;
}

void ChannelMask::clearAll() {
    std::fill_n(words, coveringWords(), 0u);
}

ChannelMask& ChannelMask::assign(const ChannelMask& other) {
    if (this == &other) return *this;
    if (size != other.size) setSize(other.size);
    std::copy_n(other.words, coveringWords(), words);
    return *this;
}

bool ChannelMask::equals(const ChannelMask& other) const {
    return size == other.size && std::equal(words, words + coveringWords(), other.words);
}

bool ChannelMask::intersect(const ChannelMask& other) {
    for (int flag = std::max(other.size, 0); flag < size; ++flag) clear(flag);
    const int n = coveringWords(std::min(size, other.size));
    for (int w = 0; w < n; ++w) words[w] &= other.words[w];
    return true;
}

bool ChannelMask::unite(const ChannelMask& other) {
    const int n = coveringWords(std::min(size, other.size));
    for (int w = 0; w < n; ++w) words[w] |= other.words[w];
    return true;
}
