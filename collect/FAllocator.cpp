#include "collect/FAllocator.h"

#include "collect/FClass.h"

#include <cstdlib>

TARVEX_DEFINE_CLASS(FAllocator, CmObject, 0)

void* FAllocator::allocate(std::size_t size) {
    return std::malloc(size);
}

void* FAllocator::reallocate(void* block, std::size_t size) {
    return std::realloc(block, size);
}

bool FAllocator::deallocate(void* block) {
    std::free(block);
    return true;
}
