#include "collect/CmBitSet.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <bit>

TARVEX_DEFINE_CLASS(CmBitSet, CmObject, 0)

CmObject* CmBitSet::clone() const {
    return new CmBitSet(*this);
}

void CmBitSet::resize(int n) {
    if (n < 0) n = 0;
    const auto wordCount = static_cast<std::size_t>(wordsFor(n));
    if (wordCount != words.size()) {
        std::vector<std::uint32_t> resized(wordCount, 0);
        std::copy_n(words.begin(), std::min(wordCount, words.size()), resized.begin());
        words.swap(resized);
    }
    size = n;
}

void CmBitSet::set(int n) {
    if (n < 0) return;
    if (n >= size) resize(n + 1);
    words[static_cast<std::size_t>(n / bitsPerWord)] |= 1u << (n % bitsPerWord);
}

void CmBitSet::clear(int n) {
    if (n < 0 || n >= size) return;
    words[static_cast<std::size_t>(n / bitsPerWord)] &= ~(1u << (n % bitsPerWord));
}

bool CmBitSet::test(int n) const {
    if (n < 0 || n >= size) return false;
    return (words[static_cast<std::size_t>(n / bitsPerWord)] >> (n % bitsPerWord)) & 1u;
}

void CmBitSet::setAll() {
    std::fill(words.begin(), words.end(), ~std::uint32_t { 0 });
}

void CmBitSet::clearAll() {
    std::fill(words.begin(), words.end(), 0);
}

std::uint32_t CmBitSet::usedBits(int i) const {
    const std::uint32_t word = words[static_cast<std::size_t>(i)];
    const int bitsInWord = size - i * bitsPerWord;
    if (bitsInWord >= bitsPerWord) return word;
    return word & ((1u << bitsInWord) - 1u);
}

bool CmBitSet::isEmpty() const {
    return firstSet() == noBit;
}

int CmBitSet::countSet() const {
    int count = 0;
    for (int i = 0; i < getWordCount(); ++i) count += std::popcount(usedBits(i));
    return count;
}

int CmBitSet::firstSet() const {
    for (int i = 0; i < getWordCount(); ++i)
        if (const std::uint32_t word = usedBits(i)) return i * bitsPerWord + std::countr_zero(word);
    return noBit;
}

int CmBitSet::lastSet() const {
    for (int i = getWordCount() - 1; i >= 0; --i)
        if (const std::uint32_t word = usedBits(i)) return i * bitsPerWord + bitsPerWord - 1 - std::countl_zero(word);
    return noBit;
}

bool CmBitSet::equals(const CmBitSet* other) const {
    return other != nullptr && other->size == size && other->words == words;
}

namespace {

// Switches the stream's byte swapping off while the words travel.
class MachineOrder {
public:
    explicit MachineOrder(FStream* stream) : stream(stream), saved(stream->swap) { stream->swap = 0; }
    ~MachineOrder() { stream->swap = saved; }
    MachineOrder(const MachineOrder&) = delete;
    MachineOrder& operator=(const MachineOrder&) = delete;

private:
    FStream* stream;
    std::int16_t saved;
};

}  // namespace

bool CmBitSet::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(size)) return false;
    const MachineOrder machineOrder(stream);
    return stream->writeUInt32s(words.data(), getWordCount());
}

bool CmBitSet::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t storedSize = 0;
    if (!stream->readInt32(storedSize) || storedSize < 0) return false;
    const std::int64_t available = stream->remaining();
    constexpr std::int64_t bytesPerWord = sizeof(std::uint32_t);
    if (available < 0 || wordsFor(storedSize) * bytesPerWord > available) return false;
    resize(storedSize);
    const MachineOrder machineOrder(stream);
    return stream->readUInt32s(words.data(), getWordCount());
}
