#pragma once

// One key of the registry store with its values and sub-keys. Names compare
// without regard to ASCII case and keep the case they were first given with.

#include "platform/registry/RegistryValue.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RegistryKey {
public:
    // Orders names as the registry enumerates them: ASCII letters folded to upper case.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view left, std::string_view right) const;
    };
    using SubKeys = std::map<std::string, std::unique_ptr<RegistryKey>, NameLess>;

    // Key names are at most this long; value names at most maxValueNameLength.
    static constexpr std::size_t maxKeyNameLength = 255;
    static constexpr std::size_t maxValueNameLength = 16383;
    // Keys nest at most this deep below a root, as in the registry.
    static constexpr std::size_t maxDepth = 512;

    explicit RegistryKey(std::string name = {}) : name(std::move(name)) { }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    // Frees the keys below level by level, however deep they nest.
    ~RegistryKey();

    static bool namesEqual(std::string_view left, std::string_view right);
    // A key name: not empty, not too long, no separator and no control character.
    static bool isValidKeyName(std::string_view name);
    static bool isValidValueName(std::string_view name) { return name.size() <= maxValueNameLength; }
    // Splits a key path at its separators (backslash or slash); false when a
    // part is no valid key name or the path has more than maxDepth parts.
    static bool splitPath(std::string_view path, std::vector<std::string_view>& parts);
    // The number of parts a key path names.
    static std::size_t depthOf(std::string_view path);

    const std::string& getName() const { return name; }

    RegistryKey* findSubKey(std::string_view subKeyName) const;
    // The key at a path below this one; null when it is missing or the path is not valid.
    RegistryKey* findPath(std::string_view path) const;
    // The key at a path below this one, made with any missing keys on the way;
    // null when the path is not valid.
    RegistryKey* createPath(std::string_view path);
    RegistryKey* addSubKey(std::string_view subKeyName);
    bool removeSubKey(std::string_view subKeyName);
    // Hands a sub-key with everything below it to the caller; null when missing.
    std::unique_ptr<RegistryKey> takeSubKey(std::string_view subKeyName);
    // Makes a key a sub-key under a new name, in place of one of that name.
    void putSubKey(std::unique_ptr<RegistryKey> key, std::string_view newName);
    const SubKeys& getSubKeys() const { return subKeys; }
    // Levels of keys below this one: 0 without sub-keys.
    std::size_t getHeight() const;

    const RegistryValue* findValue(std::string_view valueName) const;
    // Replaces a value of that name (keeping the name's first spelling) or adds one.
    void setValue(std::string_view valueName, int type, const void* data, std::size_t size);
    bool removeValue(std::string_view valueName);
    const std::vector<RegistryValue>& getValues() const { return values; }
    // The data size of the largest value; 0 without values.
    std::size_t getLargestValueSize() const;

    // Forgets every value and sub-key.
    void clear();
    // Takes the other key's values and sub-keys (the name stays).
    void swapContents(RegistryKey& other);

private:
    // Frees keys and everything below them without recursion.
    static void freeFlat(SubKeys& keys);

    std::string name;
    std::vector<RegistryValue> values;
    SubKeys subKeys;
};
