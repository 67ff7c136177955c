#include "collect/FStreamCounter.h"

#include "collect/FClass.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(FStreamCounter, FStream, 0)

CmObject* FStreamCounter::clone() const {
    return new FStreamCounter(*this);
}

int FStreamCounter::write(const void*, int count) {
    if (count <= 0) return 0;
    position += count;
    countedSize = std::max(countedSize, position);
    return count;
}

std::int64_t FStreamCounter::seek(std::int64_t offset, int mode) {
    switch (mode) {
    case fromStart: position = offset; break;
    case fromCurrent: position += offset; break;
    case fromEnd: position = countedSize - offset; break;
    default: return -1;
    }
    position = std::max<std::int64_t>(position, 0);
    countedSize = std::max(countedSize, position);
    return position;
}

void FStreamCounter::rewind() {
    position = 0;
    countedSize = 0;
}
