#include "zspdll/HmacSha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zsp::test {

namespace {

std::string hexOf(const Sha256::Digest& digest) {
    std::string text;
    char pair[3];
    for (const unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::string macOf(const std::string& key, const std::string& data) {
    HmacSha256 mac(key.data(), key.size());
    mac.add(data.data(), data.size());
    return hexOf(mac.finish());
}

}  // namespace

// The test cases of RFC 4231 (the truncated case 5 aside): short, long and block-size keys.
TEST(HmacSha256, GivesTheDigestsOfRfc4231) {
    std::string counting;
    for (int i = 1; i <= 25; ++i) counting += static_cast<char>(i);
    struct Case {
        std::string key;
        std::string data;
        const char* expected;
    };
    const Case cases[] {
        { std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { "Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
        { std::string(20, '\xaa'), std::string(50, '\xdd'),
          "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe" },
        { counting, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b" },
        { std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
          "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
        { std::string(131, '\xaa'),
          "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
          "hashed before being used by the HMAC algorithm.",
          "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2" },
    };
    for (const Case& c : cases) EXPECT_EQ(macOf(c.key, c.data), c.expected) << c.data.substr(0, 20);
}

// Data added in pieces across block boundaries hashes as when added at once.
TEST(HmacSha256, DigestDoesNotDependOnHowTheDataIsCut) {
    EXPECT_EQ(hexOf(Sha256::of("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string data;
    for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7);
    const std::string whole = macOf("key", data);
    for (const std::size_t cut : { 1u, 55u, 56u, 63u, 64u, 65u, 128u }) {
        HmacSha256 mac("key", 3);
        mac.add(data.data(), cut);
        mac.add(data.data() + cut, data.size() - cut);
        EXPECT_EQ(hexOf(mac.finish()), whole) << cut;
    }
}

}  // namespace zsp::test
