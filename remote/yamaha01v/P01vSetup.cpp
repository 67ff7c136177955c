#include "remote/yamaha01v/P01vSetup.h"

#include "storage/FRiffChunkIO.h"

namespace {

constexpr std::int32_t p01vNone { -1 };
constexpr int p01vSends { 6 };
constexpr int p01vBands { 4 };
constexpr int p01vBusses { 4 };

}  // namespace

P01vSetup::P01vSetup(const char* deviceName, std::int32_t referenceChannel, const char* displayName)
    : deviceName(deviceName), referenceChannel(referenceChannel), displayName(displayName) {
}

const P01vSetup& P01vSetup::get(int index) {
    static const P01vSetup setups[setupCount] { makeEngineSetup(0), makeEngineSetup(1), makeCardSetup(2),
                                                makeCardSetup(3) };
    return setups[index];
}

void P01vSetup::set(int parameter, std::int32_t id, std::int32_t key) {
    map[static_cast<std::size_t>(parameter)] = Mapping { id, key };
}

// Setup 1 is setup 0 on channels 16-31: channel keys move, device keys and row numbers stay.
P01vSetup P01vSetup::makeEngineSetup(int index) {
    const int offset = index == 0 ? 0 : 16;
    P01vSetup setup(engineMixerName, offset, index == 0 ? "ZSP 1-16" : "ZSP17-32");
    for (int row = 0; row < 2; ++row) {
        Row channels {};
        for (int k = 0; k < rowLength; ++k) channels[static_cast<std::size_t>(k)] = offset + row * rowLength + k;
        setup.groupRows.push_back(channels);
    }
    const auto channel = [&setup, offset](int parameter, std::int32_t id, int key) {
        setup.set(parameter, id, key + offset);
    };
    for (int n = 0; n < 16; ++n) channel(12 + n, 1025, n);
    constexpr int effectParameters[] { 28, 29, 30, 31, 37, 38 };
    for (int i = 0; i < 6; ++i) setup.set(effectParameters[i], fourCharCode("MFX0") + i, deviceKey);
    constexpr std::int32_t masterLevels[] { fourCharCode("MVL0"), fourCharCode("MVL2"), fourCharCode("MVL4"),
                                            fourCharCode("MVL6") };
    for (int i = 0; i < 4; ++i) setup.set(32 + i, masterLevels[i], deviceKey);
    setup.set(36, 5007, deviceKey);
    for (int s = 0; s < p01vSends; ++s) {
        const std::int32_t send = fourCharCode("FXG0") + s;
        for (int n = 0; n < 12; ++n) channel(39 + 12 * s + n, send, n);
        channel(111 + 2 * s, send, 12);
        channel(112 + 2 * s, send, 13);
        channel(123 + 2 * s, send, 14);
        channel(124 + 2 * s, send, 15);
        setup.set(184 + 2 * s, fourCharCode("FXP0") + s, 0);
        setup.set(185 + 2 * s, fourCharCode("FXP0") + s, 1);
    }
    setup.set(176, 1027, 0);
    setup.set(177, 1027, 1);
    setup.set(178, 1027, p01vNone);
    setup.set(179, 1027, p01vNone);
    setup.set(284, fourCharCode("EQE0"), 0);
    setup.set(285, fourCharCode("EQE0"), 1);
    for (int b = 0; b < p01vBands; ++b) {
        for (int n = 0; n < 16; ++n) {
            channel(288 + 22 * b + n, fourCharCode("EQF0") + b, n);
            channel(376 + 22 * b + n, fourCharCode("EQG0") + b, n);
            channel(464 + 22 * b + n, fourCharCode("EQQ0") + b, n);
        }
    }
    for (int n = 0; n < 12; ++n) channel(864 + n, 1026, n);
    constexpr int pairedPans[] { 12, 12, 13, 13, 14, 14, 15, 15 };
    for (int i = 0; i < 8; ++i) channel(884 + i, 1026, pairedPans[i]);
    return setup;
}

P01vSetup P01vSetup::makeCardSetup(int index) {
    const bool first = index == 2;
    P01vSetup setup(ds2416Name, first ? 0 : 16, first ? "DSP 1-16" : "DSP17-20");
    constexpr std::int32_t n { p01vNone };
    if (first) {
        setup.groupRows = { Row { 0, 1, 2, 3, 4, 5, 6, 7 },         Row { 8, 9, 10, 11, 12, 14, 40, 42 },
                            Row { 0, 2, 4, 6, 8, 10, n, n },        Row { 0, 1, 2, 3, 4, 5, 6, 7 },
                            Row { 8, 9, 10, 11, 12, 13, 14, 15 },   Row { n, n, n, n, n, n, n, 48 },
                            Row { 58, 59, 60, 61, 50, 52, 54, 56 }, Row { 62, 64, n, n, n, n, n, n } };
    } else {
        setup.groupRows = { Row { 16, 17, 18, 19, n, n, n, n },     Row { n, n, n, n, n, n, 40, 42 },
                            Row { 16, 18, n, n, n, n, n, n },       Row { 16, 17, 18, 19, n, n, n, n },
                            Row { n, n, n, n, n, n, n, n },         Row { n, n, n, n, n, n, n, 48 },
                            Row { 58, 59, 60, 61, 50, 52, 54, 56 }, Row { 62, 64, n, n, n, n, n, n } };
    }
    // Keys of the volume rows 12-38 (setup 3 leaves 16-25 unmapped).
    constexpr int firstVolumes[] { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                                   40, 42, 58, 59, 60, 61, 50, 51, 52, 53, 48, 62, 63 };
    constexpr int secondVolumes[] { 16, 17, 18, 19, n,  n,  n,  n,  n,  n,  n,  n,  n, n,
                                    40, 42, 58, 59, 60, 61, 50, 51, 52, 53, 48, 62, 63 };
    // Keys of the sixteen channel rows of the sends' and the EQ's (setup 3: 16-19, then 40 and 42 on the last two).
    constexpr int firstChannels[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 40, 42 };
    constexpr int secondChannels[] { 16, 17, 18, 19, n, n, n, n, n, n, n, n, n, n, 40, 42 };
    const int* volumes = first ? firstVolumes : secondVolumes;
    const int* channels = first ? firstChannels : secondChannels;
    const auto channel = [&setup](int parameter, std::int32_t id, int key) {
        if (key != p01vNone) setup.set(parameter, id, key);
    };
    setup.set(10, 16, 2);
    for (int i = 0; i < 27; ++i) channel(12 + i, 0, volumes[i]);
    for (int s = 0; s < p01vSends; ++s) {
        const std::int32_t level = 84 + 3 * s;
        for (int i = 0; i < 12; ++i) channel(39 + 12 * s + i, level, first ? i : (i < 4 ? 16 + i : n));
        channel(111 + 2 * s, level, first ? 12 : n);
        channel(112 + 2 * s, level, first ? 14 : n);
        channel(123 + 2 * s, level, 40);
        channel(124 + 2 * s, level, 42);
        setup.set(184 + 2 * s, 85 + 3 * s, 0);
        setup.set(185 + 2 * s, 85 + 3 * s, 1);
    }
    constexpr int muteRows[] { 0, 1, 6, 7, 5 };
    for (int i = 0; i < 5; ++i) setup.set(176 + i, 7, muteRows[i]);
    setup.set(182, 13, 3);
    setup.set(183, 13, 4);
    setup.set(212, 15, 0);
    setup.set(284, 24, 0);
    if (first) {
        setup.set(213, 15, 1);
        setup.set(285, 24, 1);
    }
    for (int b = 0; b < p01vBands; ++b) {
        for (int i = 0; i < 16; ++i) {
            channel(288 + 22 * b + i, 20 + 5 * b, channels[i]);
            channel(376 + 22 * b + i, 21 + 5 * b, channels[i]);
            channel(464 + 22 * b + i, 22 + 5 * b, channels[i]);
        }
        setup.set(308 + 22 * b, 20 + 5 * b, 48);
        setup.set(396 + 22 * b, 21 + 5 * b, 48);
        setup.set(484 + 22 * b, 22 + 5 * b, 48);
    }
    for (int i = 0; i < 12; ++i) channel(864 + i, 9, first ? i : (i < 4 ? 16 + i : n));
    constexpr int firstPans[] { 12, 13, 14, 15, 40, 41, 42, 43 };
    constexpr int secondPans[] { n, n, n, n, 40, 41, 42, 43 };
    for (int i = 0; i < 8; ++i) channel(884 + i, 9, first ? firstPans[i] : secondPans[i]);
    setup.set(944, 9, 48);
    for (int j = 0; j < p01vBusses; ++j) {
        setup.set(948 + 2 * j, 62 + 3 * j, 0);
        if (first) setup.set(949 + 2 * j, 62 + 3 * j, 1);
    }
    setup.set(956, 59, 0);
    if (first) setup.set(957, 59, 1);
    constexpr int attenuators[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14 };
    for (int i = 0; i < 14; ++i) channel(982 + i, 12, first ? attenuators[i] : (i < 4 ? 16 + i : n));
    return setup;
}
