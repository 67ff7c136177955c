#pragma once

// The registry functions: read, write and delete the values and keys of the
// registry store under one of three roots. Each call stands alone and may come
// from any thread; failures answer 0, false or leave the out value alone.
// Numbers are stored as text in the C locale: integers as "%ld" of a 32-bit
// value, doubles as "%f".

#include "storage/FRegistryAddress.h"

#include <cstdint>
#include <vector>

class CmText;
class FNPath;

// Root indices; any other index fails.
constexpr int HKEY_LOCAL_MACHINE = 0;
constexpr int HKEY_CURRENT_USER = 1;
constexpr int HKEY_CLASSES_ROOT = 2;

// Value types.
constexpr int REG_SZ = 1;  // text with its terminating NUL
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;  // exactly 4 bytes
constexpr int registryAnyType = -1;

// Bytes read; 0 when the value is missing, larger than the buffer or of
// another type than expectedType (registryAnyType: any).
int readRegistryValue(int root, const FRegistryAddress& path, void* buffer, int size, int expectedType);
int readRegistryBinary(int root, const FRegistryAddress& path, void* buffer, int size);
// A binary value whatever its size, in a buffer sized by getRegistryValueSizeLimit;
// false when nothing was read.
bool readRegistryBinaryBytes(int root, const FRegistryAddress& path, std::vector<char>& bytes);
bool readRegistryDword(int root, const FRegistryAddress& path, std::int32_t& value);
// The text up to the first NUL; false for a missing, empty or non-text value.
bool readRegistryString(int root, const FRegistryAddress& path, CmText& text);
// True whenever the text value exists; value is changed only when the text
// starts with a number (one beyond 32 bits is clamped to the nearest limit).
bool readRegistryInt(int root, const FRegistryAddress& path, std::int32_t& value);
// True whenever the text value exists; value is its leading decimal number, 0.0 without one.
bool readRegistryDouble(int root, const FRegistryAddress& path, double& value);
// The largest data size among the values of the address's key; 0 when the key is missing.
int getRegistryValueSizeLimit(int root, const FRegistryAddress& path);

// Key functions take the key's whole path (a native path's full text).
int getRegistrySubKeyCount(int root, const char* keyPath);
int getRegistrySubKeyCount(int root, const FNPath* keyPath);
// True when the key is missing, or has no sub-keys and at most one value.
bool isRegistryKeyBare(int root, const char* keyPath);
bool isRegistryKeyBare(int root, const FNPath* keyPath);
// Deletes the key with everything below it; true when all of it is gone.
bool deleteRegistryKey(int root, const char* keyPath);
// The same; a path of the file kind deletes only a key without sub-keys.
bool deleteRegistryKey(int root, const FNPath* keyPath);
// Moves the key with everything below it to a new path, replacing a key there.
bool moveRegistryKey(int root, const char* keyPath, const char* newPath);

// Writes make the key and its missing parents. The size written, 0 on failure
// (the store refuses values beyond its maximum size).
int writeRegistryValue(int root, const FRegistryAddress& path, const void* data, int size, int type);
int writeRegistryBinary(int root, const FRegistryAddress& path, const void* data, int size);
bool writeRegistryDword(int root, const FRegistryAddress& path, std::int32_t value);
// A null text writes the empty text.
bool writeRegistryString(int root, const FRegistryAddress& path, const char* text);
bool writeRegistryInt(int root, const FRegistryAddress& path, std::int32_t value);
bool writeRegistryDouble(int root, const FRegistryAddress& path, double value);
bool deleteRegistryValue(int root, const FRegistryAddress& path);

// The texts numbers are stored as, and read from (locale-independent).
CmText formatRegistryInt(std::int32_t value);
CmText formatRegistryDouble(double value);
// False (value unchanged) when the text does not start with a number.
bool parseRegistryInt(const char* text, std::int32_t& value);
double parseRegistryDouble(const char* text);
