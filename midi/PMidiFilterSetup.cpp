#include "midi/PMidiFilterSetup.h"

#include "collect/CmBitSet.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(PMidiFilterSetup, CmObject, 0)

namespace {

constexpr std::uint8_t firstChannelStatus { 0x80 };
constexpr std::uint8_t firstSystemStatus { 0xF0 };
constexpr int noteOffType { 8 };
constexpr int noteOnType { 9 };
constexpr int bitsPerWord { 32 };

}  // namespace

PMidiFilterSetup::PMidiFilterSetup(const PMidiFilterSetup& other) : CmObject(other) {
    *this = other;
}

PMidiFilterSetup& PMidiFilterSetup::operator=(const PMidiFilterSetup& other) {
    if (this == &other) return *this;
    setTypeFlags(other.getTypeFlags());
    setChannelMask(other.getChannelMask());
    ControllerWords words {};
    for (std::size_t index = 0; index < words.size(); ++index)
        words[index] = other.controllers[index].load(std::memory_order_relaxed);
    storeWords(words);
    return *this;
}

std::uint32_t PMidiFilterSetup::recordBitOf(std::uint8_t status) {
    if (status < firstChannelStatus) return 0;
    if (status >= firstSystemStatus) return sysexBit;
    int type = status >> 4;
    if (type == noteOffType) type = noteOnType;
    return 1u << (type - noteOnType);
}

bool PMidiFilterSetup::isRecordFiltered(std::uint8_t status) const {
    return (getTypeFlags() & recordBitOf(status)) != 0;
}

bool PMidiFilterSetup::isThruFiltered(std::uint8_t status) const {
    return (getTypeFlags() & (recordBitOf(status) << thruShift)) != 0;
}

bool PMidiFilterSetup::isChannelFiltered(int channel) const {
    if (channel < 0 || channel >= channelCount) return false;
    return (getChannelMask() & (1u << channel)) != 0;
}

void PMidiFilterSetup::setChannelFiltered(int channel, bool on) {
    if (channel < 0 || channel >= channelCount) return;
    const std::uint32_t bit = 1u << channel;
    setChannelMask(on ? (getChannelMask() | bit) : (getChannelMask() & ~bit));
}

bool PMidiFilterSetup::isControllerFiltered(int controller) const {
    if (controller < 0 || controller >= controllerCount) return false;
    const std::uint32_t word = controllers[controller / bitsPerWord].load(std::memory_order_relaxed);
    return (word & (1u << (controller % bitsPerWord))) != 0;
}

void PMidiFilterSetup::setControllerFiltered(int controller, bool on) {
    if (controller < 0 || controller >= controllerCount) return;
    std::atomic<std::uint32_t>& word = controllers[controller / bitsPerWord];
    const std::uint32_t bit = 1u << (controller % bitsPerWord);
    if (on)
        word.fetch_or(bit, std::memory_order_relaxed);
    else
        word.fetch_and(~bit, std::memory_order_relaxed);
}

void PMidiFilterSetup::storeControllers(const std::vector<int>& numbers) {
    ControllerWords words {};
    for (int number : numbers)
        if (number >= 0 && number < controllerCount) words[number / bitsPerWord] |= 1u << (number % bitsPerWord);
    storeWords(words);
}

void PMidiFilterSetup::storeWords(const ControllerWords& words) {
    for (std::size_t index = 0; index < words.size(); ++index)
        controllers[index].store(words[index], std::memory_order_relaxed);
}

std::vector<int> PMidiFilterSetup::getFilteredControllers() const {
    std::vector<int> numbers;
    for (int number = 0; number < controllerCount; ++number)
        if (isControllerFiltered(number)) numbers.push_back(number);
    return numbers;
}

bool PMidiFilterSetup::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    CmBitSet set(controllerCount);
    for (int number : getFilteredControllers()) set.set(number);
    return stream->writeInt32(static_cast<std::int32_t>(getTypeFlags())) &&
           stream->writeInt32(static_cast<std::int32_t>(getChannelMask())) && set.writeTo(archive) &&
           archive->getError() == 0;
}

// Bits of a stored set beyond the 128 controllers are dropped.
bool PMidiFilterSetup::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t flags = 0;
    std::int32_t mask = 0;
    CmBitSet set;
    if (!stream->readInt32(flags) || !stream->readInt32(mask) || !set.readFrom(archive)) return false;
    setTypeFlags(static_cast<std::uint32_t>(flags));
    setChannelMask(static_cast<std::uint32_t>(mask));
    std::vector<int> numbers;
    for (int number = 0; number < controllerCount && number < set.getSize(); ++number)
        if (set.test(number)) numbers.push_back(number);
    storeControllers(numbers);
    return archive->getError() == 0;
}
