#pragma once

// A growable set of bits kept in 32-bit words: bit n is bit n mod 32 of word n / 32.
// Bits of the last word at and above the size are kept as they are and take part
// in equality, but never in the queries.

#include "collect/CmObject.h"

#include <cstdint>
#include <vector>

class CmBitSet : public CmObject {
    TARVEX_CLASS(CmBitSet)

    static constexpr int bitsPerWord = 32;
    // What firstSet and lastSet answer for a set without set bits.
    static constexpr int noBit = -2;

    CmBitSet() = default;
    // n bits, all clear.
    explicit CmBitSet(int n) { resize(n); }
    CmBitSet(const CmBitSet& other) = default;
    CmBitSet& operator=(const CmBitSet& other) = default;

    CmObject* clone() const override;

    int getSize() const { return size; }
    int getWordCount() const { return static_cast<int>(words.size()); }
    const std::uint32_t* getWords() const { return words.data(); }

    // A size within the same word count keeps every word as it is; another word
    // count gives new zero words with the common ones copied.
    void resize(int n);
    // Grows the set to n + 1 bits when n is not below the size; ignores negative n.
    void set(int n);
    void clear(int n);
    bool test(int n) const;
    // Every word all ones, the bits above the size included.
    void setAll();
    void clearAll();
    bool isEmpty() const;
    int countSet() const;
    int firstSet() const;
    int lastSet() const;
    // Same size and the same words, compared whole.
    bool equals(const CmBitSet* other) const;
    bool differs(const CmBitSet* other) const { return !equals(other); }

    // int32 size in the stream's byte order, then the words as uint32 in this
    // machine's byte order whatever the stream's order. Reading refuses a size
    // whose words the stream cannot hold.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    static int wordsFor(int bits) { return bits > 0 ? (bits - 1) / bitsPerWord + 1 : 0; }
    // Word i with the bits at and above the size cleared.
    std::uint32_t usedBits(int i) const;

    int size { 0 };
    std::vector<std::uint32_t> words {};
};
