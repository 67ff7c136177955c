#include "aoperator/ASampleBufferPool.h"

#include <cstdlib>
#include <new>

static_assert(sizeof(void*) + sizeof(std::int32_t) <= 16);

FLock* ASampleBufferPool::lock { nullptr };
std::int32_t ASampleBufferPool::listSize { 0 };
std::int32_t ASampleBufferPool::count { 0 };
ASampleBufferPool::Header* ASampleBufferPool::head { nullptr };

namespace {

// The header takes 16 bytes so that the floats behind it stay 16-byte aligned.
constexpr std::size_t headerBytes { 16 };

}  // namespace

void ASampleBufferPool::create() {
    if (lock == nullptr) lock = new FLock;
}

void ASampleBufferPool::destroy() {
    if (lock == nullptr) return;
    dropList();
    delete lock;
    lock = nullptr;
}

bool ASampleBufferPool::exists() {
    return lock != nullptr;
}

ASampleBufferPool::Header* ASampleBufferPool::headerOf(float* samples) {
    return reinterpret_cast<Header*>(reinterpret_cast<char*>(samples) - headerBytes);
}

void ASampleBufferPool::dropList() {
    while (head != nullptr) {
        Header* next = head->next;
        std::free(head);
        head = next;
    }
    count = 0;
}

float* ASampleBufferPool::allocateSamples(int n) {
    if (n <= 0) return nullptr;
    FLockHolder guard(*lock);
    if (head != nullptr && listSize != n) dropList();
    Header* block = head;
    if (block != nullptr) {
        head = block->next;
        --count;
        if (block->size != n) {
            std::free(block);
            block = nullptr;
        }
    }
    if (block == nullptr) {
        listSize = n;
        void* memory = std::malloc(headerBytes + sizeof(float) * static_cast<std::size_t>(n));
        if (memory == nullptr) return nullptr;
        block = new (memory) Header { nullptr, n };
    }
    block->next = nullptr;
    return reinterpret_cast<float*>(reinterpret_cast<char*>(block) + headerBytes);
}

void ASampleBufferPool::freeSamples(float* samples) {
    if (samples == nullptr) return;
    Header* block = headerOf(samples);
    if (lock == nullptr) {
        std::free(block);
        return;
    }
    FLockHolder guard(*lock);
    block->next = head;
    head = block;
    ++count;
}

int ASampleBufferPool::freeCount() {
    if (lock == nullptr) return 0;
    FLockHolder guard(*lock);
    return count;
}
