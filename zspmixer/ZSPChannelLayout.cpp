#include "zspmixer/ZSPChannelLayout.h"

namespace {

int nextEven(int number) {
    return (number + 1) & ~1;
}

// The number a channel starts on, moving the free number past it.
int place(int& next, bool stereo) {
    if (stereo) next = nextEven(next);
    int number = next;
    next += stereo ? 2 : 1;
    return number;
}

}  // namespace

void ZSPChannelLayout::clear() {
    numbers.clear();
    table.fill(noChannel);
    previewChannel = 0;
    audioInUse = minPortPairs;
    submixersInUse = 0;
}

bool ZSPChannelLayout::build(const std::vector<Entry>& entries) {
    clear();
    int nextAudio = 0;
    int nextSubmixer = firstSubmixer;
    std::vector<int> placed;
    placed.reserve(entries.size());
    for (const Entry& entry : entries) {
        int& next = entry.submixer ? nextSubmixer : nextAudio;
        placed.push_back(place(next, entry.stereo));
    }
    if (nextEven(nextAudio) > maxAudioInUse || nextSubmixer - firstSubmixer > submixerNumbers) return false;
    numbers = std::move(placed);
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i) table[numbers[i]] = i;
    previewChannel = nextEven(nextAudio);
    audioInUse = previewChannel + 2;
    submixersInUse = nextSubmixer - firstSubmixer;
    return true;
}

int ZSPChannelLayout::entryAt(int number) const {
    if (number < 0 || number >= tableSize) return noChannel;
    return table[number];
}

int ZSPChannelLayout::getMaxChannels(int kind, int portPairs) const {
    if (kind == kindAudio) return audioNumbers - portPairs;
    if (kind == kindSubmixer) return (submixerNumbers - submixersInUse) / 2;
    return 0;
}
