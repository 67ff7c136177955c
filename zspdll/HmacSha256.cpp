#include "zspdll/HmacSha256.h"

#include <cstring>

namespace zsp {

HmacSha256::HmacSha256(const void* key, std::size_t keyLength) {
    unsigned char block[Sha256::blockSize] {};
    if (keyLength > Sha256::blockSize) {
        const Sha256::Digest digest = Sha256::of(key, keyLength);
        std::memcpy(block, digest.data(), digest.size());
    } else if (keyLength > 0) {
        std::memcpy(block, key, keyLength);
    }
    unsigned char innerPad[Sha256::blockSize];
    for (std::size_t i = 0; i < Sha256::blockSize; ++i) {
        innerPad[i] = static_cast<unsigned char>(block[i] ^ 0x36);
        outerPad[i] = static_cast<unsigned char>(block[i] ^ 0x5c);
    }
    inner.add(innerPad, sizeof innerPad);
}

Sha256::Digest HmacSha256::finish() {
    const Sha256::Digest innerDigest = inner.finish();
    Sha256 outer;
    outer.add(outerPad, sizeof outerPad);
    outer.add(innerDigest.data(), innerDigest.size());
    return outer.finish();
}

bool HmacSha256::sameDigest(const unsigned char* a, const unsigned char* b, std::size_t length) {
    unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i) difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace zsp
