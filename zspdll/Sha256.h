#pragma once

// SHA-256 (FIPS 180-4): the digest the engine link signs its datagrams with. Small and
// allocation-free, so the link's receive thread hashes without touching the heap.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zsp {

class Sha256 {
public:
    static constexpr std::size_t digestSize { 32 };
    static constexpr std::size_t blockSize { 64 };
    using Digest = std::array<unsigned char, digestSize>;

    void add(const void* bytes, std::size_t length);
    // The digest of everything added; the object is then spent.
    Digest finish();

    static Digest of(const void* bytes, std::size_t length);

private:
    void compress(const unsigned char* block);

    std::uint32_t state[8] { 0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                             0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u };
    unsigned char pending[blockSize] {};
    std::size_t pendingLength { 0 };
    std::uint64_t totalLength { 0 };
};

}  // namespace zsp
