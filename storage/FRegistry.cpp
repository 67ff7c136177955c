#include "storage/FRegistry.h"

#include "collect/CmText.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryValue.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace {

std::string_view viewOf(const CmText& text) {
    return text.getChars();
}

bool fetch(int root, const FRegistryAddress& path, RegistryValue& value) {
    return path.isValid() &&
           RegistryStore::global().getValue(root, viewOf(path.getKey()), viewOf(path.getName()), value);
}

bool fetchText(int root, const FRegistryAddress& path, CmText& text) {
    RegistryValue value;
    if (!fetch(root, path, value) || value.type != REG_SZ || value.data.empty()) return false;
    const auto* chars = reinterpret_cast<const char*>(value.data.data());
    const auto* nul = static_cast<const char*>(std::memchr(chars, 0, value.data.size()));
    text.assign(chars, static_cast<int>(nul != nullptr ? nul - chars : static_cast<std::ptrdiff_t>(value.data.size())));
    return true;
}

bool isCSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

CmText formatRegistryInt(std::int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return CmText(digits, static_cast<int>(result.ptr - digits));
}

CmText formatRegistryDouble(double value) {
    // "%f" of the largest double has 309 digits before the point.
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return CmText(digits, static_cast<int>(result.ptr - digits));
}

bool parseRegistryInt(const char* text, std::int32_t& value) {
    if (text == nullptr) return false;
    while (isCSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    constexpr std::int64_t limit = std::int64_t { std::numeric_limits<std::int32_t>::max() } + 1;
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (magnitude <= limit) magnitude = magnitude * 10 + (*text - '0');
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
    return true;
}

double parseRegistryDouble(const char* text) {
    return text != nullptr ? strtod_l(text, nullptr, cLocale()) : 0.0;
}

int readRegistryValue(int root, const FRegistryAddress& path, void* buffer, int size, int expectedType) {
    RegistryValue value;
    if (!fetch(root, path, value)) return 0;
    if (expectedType != registryAnyType && value.type != expectedType) return 0;
    if (size < 0 || value.data.size() > static_cast<std::size_t>(size)) return 0;
    if (!value.data.empty()) std::memcpy(buffer, value.data.data(), value.data.size());
    return static_cast<int>(value.data.size());
}

int readRegistryBinary(int root, const FRegistryAddress& path, void* buffer, int size) {
    return readRegistryValue(root, path, buffer, size, REG_BINARY);
}

bool readRegistryBinaryBytes(int root, const FRegistryAddress& path, std::vector<char>& bytes) {
    bytes.clear();
    const int size = getRegistryValueSizeLimit(root, path);
    if (size <= 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    const int got = readRegistryBinary(root, path, bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(got));
    return got > 0;
}

bool readRegistryDword(int root, const FRegistryAddress& path, std::int32_t& value) {
    unsigned char bytes[4];
    if (readRegistryValue(root, path, bytes, sizeof bytes, REG_DWORD) != sizeof bytes) return false;
    value = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool readRegistryString(int root, const FRegistryAddress& path, CmText& text) {
    CmText read;
    if (!fetchText(root, path, read)) return false;
    text.swap(read);
    return true;
}

bool readRegistryInt(int root, const FRegistryAddress& path, std::int32_t& value) {
    CmText text;
    if (!fetchText(root, path, text)) return false;
    parseRegistryInt(text.getChars(), value);
    return true;
}

bool readRegistryDouble(int root, const FRegistryAddress& path, double& value) {
    CmText text;
    if (!fetchText(root, path, text)) return false;
    value = parseRegistryDouble(text.getChars());
    return true;
}

int getRegistryValueSizeLimit(int root, const FRegistryAddress& path) {
    RegistryStore::KeyInfo info;
    if (!path.isValid() || !RegistryStore::global().getKeyInfo(root, viewOf(path.getKey()), info)) return 0;
    return static_cast<int>(info.largestValueSize);
}

int getRegistrySubKeyCount(int root, const char* keyPath) {
    RegistryStore::KeyInfo info;
    if (keyPath == nullptr || !RegistryStore::global().getKeyInfo(root, keyPath, info)) return 0;
    return info.subKeyCount;
}

bool isRegistryKeyBare(int root, const char* keyPath) {
    if (keyPath == nullptr || keyPath[0] == '\0' || !RegistryStore::isValidRoot(root)) return false;
    RegistryStore::KeyInfo info;
    if (!RegistryStore::global().getKeyInfo(root, keyPath, info)) return true;
    return info.subKeyCount == 0 && info.valueCount <= 1;
}

// Deletes the keys below first, walking the tree with a list of its own
// instead of recursion.
bool deleteRegistryKey(int root, const char* keyPath) {
    if (keyPath == nullptr || keyPath[0] == '\0' || !RegistryStore::isValidRoot(root)) return false;
    RegistryStore& store = RegistryStore::global();
    if (store.deleteKey(root, keyPath)) return true;
    std::vector<std::string> children;
    if (!store.getSubKeyNames(root, keyPath, children) || children.empty()) return false;
    // A tree of keys goes in one write of the store.
    RegistryBatch batch(store, root);
    struct Pending {
        std::string path;
        bool childrenListed { false };
    };
    std::vector<Pending> pending { { keyPath, false } };
    bool deleted = true;
    while (!pending.empty()) {
        if (pending.back().childrenListed) {
            deleted = store.deleteKey(root, pending.back().path) && deleted;
            pending.pop_back();
            continue;
        }
        pending.back().childrenListed = true;
        const std::string parent = pending.back().path;
        if (!store.getSubKeyNames(root, parent, children)) deleted = false;
        for (const std::string& child : children) pending.push_back({ parent + "\\" + child, false });
    }
    return batch.finish() && deleted;
}

int getRegistrySubKeyCount(int root, const FNPath* keyPath) {
    return keyPath != nullptr ? getRegistrySubKeyCount(root, keyPath->fullPath().getChars()) : 0;
}

bool isRegistryKeyBare(int root, const FNPath* keyPath) {
    return keyPath != nullptr && isRegistryKeyBare(root, keyPath->fullPath().getChars());
}

bool deleteRegistryKey(int root, const FNPath* keyPath) {
    if (keyPath == nullptr) return false;
    const CmText key = keyPath->fullPath();
    if (keyPath->isFile()) return !key.isEmpty() && RegistryStore::global().deleteKey(root, key.getChars());
    return deleteRegistryKey(root, key.getChars());
}

bool moveRegistryKey(int root, const char* keyPath, const char* newPath) {
    return keyPath != nullptr && newPath != nullptr && RegistryStore::global().moveKey(root, keyPath, newPath);
}

int writeRegistryValue(int root, const FRegistryAddress& path, const void* data, int size, int type) {
    if (!path.isValid() || size < 0) return 0;
    const bool written = RegistryStore::global().setValue(root, viewOf(path.getKey()), viewOf(path.getName()), type,
                                                          data, static_cast<std::size_t>(size));
    return written ? size : 0;
}

int writeRegistryBinary(int root, const FRegistryAddress& path, const void* data, int size) {
    return writeRegistryValue(root, path, data, size, REG_BINARY);
}

bool writeRegistryDword(int root, const FRegistryAddress& path, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = { static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                     static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24) };
    return writeRegistryValue(root, path, bytes, sizeof bytes, REG_DWORD) == sizeof bytes;
}

bool writeRegistryString(int root, const FRegistryAddress& path, const char* text) {
    if (text == nullptr) text = "";
    const int size = static_cast<int>(std::strlen(text)) + 1;
    return writeRegistryValue(root, path, text, size, REG_SZ) == size;
}

bool writeRegistryInt(int root, const FRegistryAddress& path, std::int32_t value) {
    return writeRegistryString(root, path, formatRegistryInt(value).getChars());
}

bool writeRegistryDouble(int root, const FRegistryAddress& path, double value) {
    return writeRegistryString(root, path, formatRegistryDouble(value).getChars());
}

bool deleteRegistryValue(int root, const FRegistryAddress& path) {
    return path.isValid() && RegistryStore::global().deleteValue(root, viewOf(path.getKey()), viewOf(path.getName()));
}
