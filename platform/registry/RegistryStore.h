#pragma once

// The registry of this system: three roots of keys holding named values, with
// the registry's rules (names compare without regard to case and keep their
// case; text, number and binary values; values larger than the store accepts
// are refused). A backend keeps the roots between runs. Safe from any thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class RegistryBackend;
class RegistryKey;
struct RegistryValue;

class RegistryStore {
public:
    static constexpr int rootLocalMachine = 0;
    static constexpr int rootCurrentUser = 1;
    static constexpr int rootClassesRoot = 2;
    static constexpr int rootCount = 3;
    // The largest value data a store accepts unless told otherwise.
    static constexpr std::size_t defaultMaxValueSize = 1024 * 1024;

    struct KeyInfo {
        int subKeyCount { 0 };
        int valueCount { 0 };
        std::size_t largestValueSize { 0 };
    };

    explicit RegistryStore(std::unique_ptr<RegistryBackend> backend);
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;
    ~RegistryStore();

    // The store the program uses: on first use a file store in
    // RegistryFileBackend::defaultFolder(), unless one was installed.
    static RegistryStore& global();
    // Makes a store the global one and hands back the one it replaces (null
    // when none was made yet). For start-up and tests, while no other thread uses the store.
    static std::unique_ptr<RegistryStore> install(std::unique_ptr<RegistryStore> store);

    static bool isValidRoot(int root) { return root >= 0 && root < rootCount; }

    // Key paths are below a root, their names separated by backslashes (slashes
    // are taken as separators as well), at most RegistryKey::maxDepth names
    // long; an empty value name is the key's default value.
    bool getValue(int root, std::string_view keyPath, std::string_view valueName, RegistryValue& value);
    // Makes missing keys on the way. False for data beyond the maximum value
    // size or when the change could not be stored.
    bool setValue(int root, std::string_view keyPath, std::string_view valueName, int type, const void* data,
                  std::size_t size);
    bool deleteValue(int root, std::string_view keyPath, std::string_view valueName);
    // Deletes a key that has no sub-keys, with its values.
    bool deleteKey(int root, std::string_view keyPath);
    // Moves a key with everything below it to another path, in place of a key
    // there. False when the key is missing, the new path lies inside it, or
    // keys below it would nest deeper than RegistryKey::maxDepth.
    bool moveKey(int root, std::string_view keyPath, std::string_view newPath);
    // False when the key is missing.
    bool getKeyInfo(int root, std::string_view keyPath, KeyInfo& info);
    // Copies of the key's values in the order they were made; false when the key is missing.
    bool getValues(int root, std::string_view keyPath, std::vector<RegistryValue>& values);
    // The names of the direct sub-keys in the registry's order; false when the key is missing.
    bool getSubKeyNames(int root, std::string_view keyPath, std::vector<std::string>& names);

    std::size_t getMaxValueSize() const { return maxValueSize; }
    void setMaxValueSize(std::size_t size) { maxValueSize = size; }
    RegistryBackend& getBackend() const { return *backend; }

    // Changes of one root between beginBatch and endBatch are stored once, at
    // the end, and no other process changes the root meanwhile; the calling
    // thread keeps the store to itself. Batches nest. endBatch answers false
    // when the changes could not be stored (or beginBatch had failed).
    bool beginBatch(int root);
    bool endBatch(int root);

private:
    enum class Outcome { refused, unchanged, changed };

    template <class Change>
    bool change(int root, Change&& apply);
    RegistryKey& prepareRead(int root);

    std::unique_ptr<RegistryBackend> backend;
    std::vector<std::unique_ptr<RegistryKey>> roots;
    std::size_t maxValueSize { defaultMaxValueSize };
    std::recursive_mutex lock;
    struct Batch {
        int depth { 0 };
        bool began { false };
        bool changed { false };
    };
    Batch batches[rootCount] {};
};
