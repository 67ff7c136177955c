#pragma once

// HMAC-SHA-256 (RFC 2104): proves that a datagram of the engine link was made by a machine
// that holds the link's key, and that nobody changed it on the way.

#include "zspdll/Sha256.h"

#include <cstddef>

namespace zsp {

class HmacSha256 {
public:
    HmacSha256(const void* key, std::size_t keyLength);
    void add(const void* bytes, std::size_t length) { inner.add(bytes, length); }
    Sha256::Digest finish();

    // Compares in a time that does not depend on where the first difference lies.
    static bool sameDigest(const unsigned char* a, const unsigned char* b, std::size_t length);

private:
    unsigned char outerPad[Sha256::blockSize] {};
    Sha256 inner;
};

}  // namespace zsp
