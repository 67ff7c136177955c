#pragma once

// The engine channel numbering of the mixer's channels: audio numbers from 0, submixer numbers
// from 502, stereo channels on even pairs, and the preview pair after the last audio channel.

#include <array>
#include <vector>

class ZSPChannelLayout {
public:
    static constexpr int audioNumbers { 502 };
    static constexpr int submixerNumbers { 128 };
    static constexpr int tableSize { audioNumbers + submixerNumbers };
    static constexpr int firstSubmixer { audioNumbers };
    // The highest audio count that still leaves room for the preview pair.
    static constexpr int maxAudioInUse { audioNumbers - 2 };
    static constexpr int minPortPairs { 2 };
    static constexpr int kindAudio { 1 };
    static constexpr int kindSubmixer { 4 };
    static constexpr int noChannel { -1 };

    // One mixer channel as the numbering sees it, in the mixer's order.
    struct Entry {
        bool submixer { false };
        bool stereo { false };
    };

    ZSPChannelLayout() { clear(); }

    // Numbers the entries. Refuses (and leaves the layout empty) when the audio channels would
    // take more than 500 numbers or the submixer channels more than 128.
    bool build(const std::vector<Entry>& entries);

    // The first engine number of the i-th entry.
    int numberOf(int entry) const { return numbers.at(entry); }
    // The entry occupying a number (the second number of a stereo pair holds none), or noChannel.
    int entryAt(int number) const;
    int getPreviewChannel() const { return previewChannel; }
    int getAudioInUse() const { return audioInUse; }
    int getSubmixersInUse() const { return submixersInUse; }

    // Free channels of a kind against the engine's current port pairs.
    int getMaxChannels(int kind, int portPairs) const;

private:
    std::vector<int> numbers {};
    std::array<int, tableSize> table {};
    int previewChannel { 0 };
    int audioInUse { minPortPairs };
    int submixersInUse { 0 };

    void clear();
};
