#include "ds2416/DS2416ValueTexts.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr const char* valueTextsFaderMode0[] {
    "-Inf",  "-90.0", "-80.0", "-70.0", "-60.0", "-50.0", "-48.3", "-46.7", "-45.0", "-43.3", "-41.7", "-40.0", "-39.0",
    "-38.0", "-37.0", "-36.0", "-35.0", "-34.0", "-33.0", "-32.0", "-31.0", "-30.0", "-29.4", "-28.9", "-28.3", "-27.8",
    "-27.2", "-26.7", "-26.1", "-25.6", "-25.0", "-24.4", "-23.9", "-23.3", "-22.8", "-22.2", "-21.7", "-21.1", "-20.6",
    "-20.0", "-19.6", "-19.2", "-18.9", "-18.5", "-18.1", "-17.7", "-17.3", "-16.9", "-16.5", "-16.2", "-15.8", "-15.4",
    "-15.0", "-14.7", "-14.5", "-14.2", "-14.0", "-13.7", "-13.4", "-13.2", "-12.9", "-12.6", "-12.4", "-12.1", "-11.8",
    "-11.6", "-11.3", "-11.1", "-10.8", "-10.5", "-10.3", "-10.0", "-9.7",  "-9.4",  "-9.2",  "-8.9",  "-8.6",  "-8.3",
    "-8.1",  "-7.8",  "-7.5",  "-7.2",  "-6.9",  "-6.7",  "-6.4",  "-6.1",  "-5.8",  "-5.6",  "-5.3",  "-5.0",  "-4.6",
    "-4.3",  "-3.9",  "-3.6",  "-3.2",  "-2.9",  "-2.5",  "-2.1",  "-1.8",  "-1.4",  "-1.1",  "-0.7",  "-0.4",  "0.0",
    "0.4",   "0.8",   "1.3",   "1.7",   "2.1",   "2.5",   "2.9",   "3.3",   "3.8",   "4.2",   "4.6",   "5.0",   "5.4",
    "5.8",   "6.3",   "6.7",   "7.1",   "7.5",   "7.9",   "8.3",   "8.8",   "9.2",   "9.6",   "10.0"
};
constexpr const char* valueTextsFaderMode1[] {
    "-Inf",  "-120",  "-114",  "-109",  "-103",  "-97.8", "-92.2", "-86.7", "-81.1", "-75.6", "-70.0", "-67.5", "-65.0",
    "-62.5", "-60.0", "-58.9", "-57.8", "-56.7", "-55.6", "-54.4", "-53.3", "-52.2", "-51.1", "-50.0", "-49.3", "-48.6",
    "-47.7", "-47.1", "-46.4", "-45.7", "-45.0", "-44.3", "-43.6", "-42.9", "-42.1", "-41.4", "-40.7", "-40.0", "-39.3",
    "-38.7", "-38.0", "-37.3", "-36.7", "-36.0", "-35.3", "-34.7", "-34.0", "-33.3", "-32.7", "-32.0", "-31.3", "-30.7",
    "-30.0", "-29.5", "-29.1", "-28.6", "-28.1", "-27.6", "-27.1", "-26.7", "-26.2", "-25.7", "-25.2", "-24.8", "-24.3",
    "-23.8", "-23.3", "-22.9", "-22.4", "-21.9", "-21.4", "-21.0", "-20.5", "-20.0", "-19.7", "-19.3", "-19.0", "-18.7",
    "-18.3", "-18.0", "-17.7", "-17.3", "-17.0", "-16.7", "-16.3", "-16.0", "-15.7", "-15.3", "-15.0", "-14.6", "-14.2",
    "-13.9", "-13.5", "-13.1", "-12.7", "-12.3", "-11.9", "-11.5", "-11.2", "-10.8", "-10.4", "-10.0", "-9.7",  "-9.3",
    "-9.0",  "-8.7",  "-8.3",  "-8.0",  "-7.7",  "-7.3",  "-7.0",  "-6.7",  "-6.3",  "-6.0",  "-5.7",  "-5.3",  "-5.0",
    "-4.6",  "-4.1",  "-3.6",  "-3.2",  "-2.7",  "-2.3",  "-1.8",  "-1.4",  "-0.9",  "-0.5",  "0"
};
constexpr const char* valueTextsSendLevel[] {
    "-Inf",  "-120",  "-114",  "-109",  "-103",  "-97.8", "-92.2", "-86.6", "-81.1", "-75.6", "-70.0", "-67.5", "-65.0",
    "-62.5", "-60.0", "-58.9", "-57.8", "-56.6", "-55.6", "-54.4", "-53.3", "-52.2", "-51.1", "-50.0", "-49.3", "-48.6",
    "-47.9", "-47.1", "-46.4", "-45.7", "-45.0", "-44.3", "-43.6", "-42.9", "-42.1", "-41.4", "-40.7", "-40.0", "-39.3",
    "-38.6", "-38.0", "-37.3", "-36.6", "-36.0", "-35.3", "-34.6", "-34.0", "-33.3", "-32.6", "-32.0", "-31.3", "-30.6",
    "-30.0", "-29.5", "-29.0", "-28.6", "-28.1", "-27.6", "-27.1", "-26.6", "-26.2", "-25.7", "-25.2", "-24.8", "-24.3",
    "-23.8", "-23.3", "-22.9", "-22.4", "-21.9", "-21.4", "-21.0", "-20.5", "-20.0", "-19.6", "-19.3", "-19.0", "-18.6",
    "-18.3", "-18.0", "-17.6", "-17.3", "-17.0", "-16.6", "-16.3", "-16.0", "-15.6", "-15.3", "-15.0", "-14.6", "-14.2",
    "-13.9", "-13.5", "-13.0", "-12.6", "-12.3", "-11.9", "-11.5", "-11.2", "-10.8", "-10.4", "-10.0", "-9.6",  "-9.3",
    "-9.0",  "-8.6",  "-8.3",  "-8.0",  "-7.6",  "-7.3",  "-7.0",  "-6.6",  "-6.3",  "-6.0",  "-5.6",  "-5.3",  "-5.0",
    "-4.6",  "-4.0",  "-3.6",  "-3.2",  "-2.7",  "-2.3",  "-1.8",  "-1.4",  "-0.9",  "-0.5",  "0"
};
constexpr const char* valueTextsHalfDecibel[] {
    "-18.0", "-17.5", "-17.0", "-16.5", "-16.0", "-15.5", "-15.0", "-14.5", "-14.0", "-13.5", "-13.0", "-12.5", "-12.0",
    "-11.5", "-11.0", "-10.5", "-10.0", "-9.5",  "-9.0",  "-8.5",  "-8.0",  "-7.5",  "-7.0",  "-6.5",  "-6.0",  "-5.5",
    "-5.0",  "-4.5",  "-4.0",  "-3.5",  "-3.0",  "-2.5",  "-2.0",  "-1.5",  "-1.0",  "-0.5",  "0.0",   "0.5",   "1.0",
    "1.5",   "2.0",   "2.5",   "3.0",   "3.5",   "4.0",   "4.5",   "5.0",   "5.5",   "6.0",   "6.5",   "7.0",   "7.5",
    "8.0",   "8.5",   "9.0",   "9.5",   "10.0",  "10.5",  "11.0",  "11.5",  "12.0",  "12.5",  "13.0",  "13.5",  "14.0",
    "14.5",  "15.0",  "15.5",  "16.0",  "16.5",  "17.0",  "17.5",  "18.0"
};
constexpr const char* valueTextsMeter[] {
    "0",   "-1",  "-2",  "-3",  "-4",  "-5",  "-6",  "-7",  "-8",  "-9",  "-10",
    "-11", "-12", "-13", "-14", "-16", "-18", "-21", "-24", "-27", "-30", "-33",
    "-36", "-39", "-42", "-45", "-48", "-52", "-56", "-60", "-66", "-72", "-Inf"
};
constexpr const char* valueTextsPan[] { "L 16", "L 15", "L 14", "L 13", "L 12", "L 11", "L 10", "L 9", "L 8",
                                        "L 7",  "L 6",  "L 5",  "L 4",  "L 3",  "L 2",  "L 1",  "<C>", "R 1",
                                        "R 2",  "R 3",  "R 4",  "R 5",  "R 6",  "R 7",  "R 8",  "R 9", "R 10",
                                        "R 11", "R 12", "R 13", "R 14", "R 15", "R 16" };
constexpr const char* valueTextsQ[] { "10.0", "9.0",  "8.0",  "7.0",  "6.3",  "5.6",  "5.0",  "4.5",  "4.0",
                                      "3.5",  "3.2",  "2.8",  "2.5",  "2.2",  "2.0",  "1.8",  "1.6",  "1.4",
                                      "1.2",  "1.1",  "1.0",  "0.90", "0.80", "0.70", "0.63", "0.56", "0.50",
                                      "0.45", "0.40", "0.35", "0.32", "0.28", "0.25", "0.22", "0.20", "0.18",
                                      "0.16", "0.14", "0.12", "0.11", "0.10" };
constexpr const char* valueTextsFrequency[] {
    "21",    "22",    "23",    "25",    "26",    "28",   "29",   "31",    "33",    "35",    "37",    "39",
    "42",    "44",    "47",    "50",    "53",    "56",   "59",   "63",    "66",    "70",    "74",    "79",
    "83",    "88",    "94",    "99",    "105",   "111",  "118",  "125",   "132",   "140",   "149",   "157",
    "167",   "177",   "187",   "198",   "210",   "223",  "236",  "250",   "265",   "281",   "297",   "315",
    "334",   "354",   "375",   "397",   "420",   "445",  "472",  "500",   "530",   "561",   "595",   "630",
    "667",   "707",   "749",   "794",   "841",   "891",  "944",  "1.00k", "1.06k", "1.12k", "1.19k", "1.26k",
    "1.3k",  "1.4k",  "1.5k",  "1.6k",  "1.7k",  "1.8k", "1.9k", "2.0k",  "2.1k",  "2.2k",  "2.4k",  "2.5k",
    "2.7k",  "2.8k",  "3.0k",  "3.2k",  "3.4k",  "3.6k", "3.8k", "4.0k",  "4.2k",  "4.5k",  "4.7k",  "5.0k",
    "5.3k",  "5.6k",  "6.0k",  "6.4k",  "6.7k",  "7.1k", "7.5k", "8.0k",  "8.5k",  "9.0k",  "9.5k",  "10.0k",
    "10.6k", "11.3k", "12.0k", "12.7k", "13.5k", "14k",  "15k",  "16k",   "17k",   "18k",   "19k",   "20k"
};
constexpr const char* valueTextsEqType[] { "Peak", "Band", "L.Shelv",  "H.Shelv",  "LPF",    "HPF",
                                           "LPF1", "HPF1", "L.Shelv1", "H.Shelv1", "L.Tone", "H.Tone" };
constexpr const char* valueTextsDynInput[] { "Both", "Left/Odd", "Right/Even" };
constexpr const char* valueTextsKeyIn[] {
    "Self Post-EQ", "Self Pre-EQ", "Aux 1", "Aux 2", "Left Post-EQ", "Left Pre-EQ"
};
constexpr const char* valueTextsDynType[] { "Comp", "Gate", "Ducking", "Expand", "CompandH", "CompandS" };
constexpr const char* valueTextsKnee[] { "Hard", "Soft1", "Soft2", "Soft3", "Soft4", "Soft5" };
constexpr const char* valueTextsRatio[] { "1:1",   "1.1:1", "1.3:1", "1.5:1", "1.7:1", "2:1",  "2.5:1", "3:1",
                                          "3.5:1", "4:1",   "5:1",   "6:1",   "8:1",   "10:1", "20:1",  "Inf:1" };

template <std::size_t N>
const char* valueTextsEntry(const char* const (&table)[N], int index, int first = 0) {
    const int i = index - first;
    return i >= 0 && i < static_cast<int>(N) ? table[i] : "";
}

// The card channel groups of the input patch: a prefix and first number per code, or
// none where the group lacks that source.
struct ValueTextsSourceGroup {
    int firstChannel;
    const char* prefix[4];
    int firstNumber[4];
};
constexpr ValueTextsSourceGroup valueTextsSources[] {
    { 0, { "ZSP ", nullptr, nullptr, "IOB2-" }, { 1, 0, 0, 1 } },
    { 8, { "ZSP ", "IOB1-", "SUB ", "IOA2-" }, { 9, 1, 1, 1 } },
    { 12, { "ZSP ", "IOA1-", "SUB ", "IOA2-" }, { 13, 1, 5, 5 } },
    { 16, { nullptr, "IOA1-", "SUB ", "IOA2-" }, { 0, 1, 1, 1 } },
    { 20, { nullptr, nullptr, "SUB ", "IOA2-" }, { 0, 0, 5, 5 } },
};
constexpr const char* valueTextsFixedSources[] { "A In L", "A In R", "D In L", "D In R",
                                                 "FX1 L",  "FX1 R",  "FX2 L",  "FX2 R" };

std::string valueTextsFormat(const char* format, double value) {
    char text[32] {};
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const char* DS2416ValueTexts::fader(int mode, int code) {
    return mode == 0 ? valueTextsEntry(valueTextsFaderMode0, code) : valueTextsEntry(valueTextsFaderMode1, code);
}

const char* DS2416ValueTexts::halfDecibel(int entry) {
    return valueTextsEntry(valueTextsHalfDecibel, entry);
}

const char* DS2416ValueTexts::meter(int entry) {
    return valueTextsEntry(valueTextsMeter, entry);
}

const char* DS2416ValueTexts::pan(int code) {
    return valueTextsEntry(valueTextsPan, code);
}

const char* DS2416ValueTexts::q(int code) {
    return valueTextsEntry(valueTextsQ, code);
}

const char* DS2416ValueTexts::eqType(int code) {
    return valueTextsEntry(valueTextsEqType, code);
}

const char* DS2416ValueTexts::eqFrequency(int code) {
    return valueTextsEntry(valueTextsFrequency, code, 5);
}

const char* DS2416ValueTexts::dynamicsInput(int code) {
    return valueTextsEntry(valueTextsDynInput, code);
}

const char* DS2416ValueTexts::keyIn(int code) {
    return valueTextsEntry(valueTextsKeyIn, code);
}

const char* DS2416ValueTexts::dynamicsType(int code) {
    return valueTextsEntry(valueTextsDynType, code);
}

const char* DS2416ValueTexts::knee(int code) {
    return valueTextsEntry(valueTextsKnee, code);
}

const char* DS2416ValueTexts::ratio(int code) {
    return valueTextsEntry(valueTextsRatio, code);
}

const char* DS2416ValueTexts::sendLevel(int code) {
    return valueTextsEntry(valueTextsSendLevel, code);
}

const char* DS2416ValueTexts::stripKind(int kind) {
    switch (kind) {
    case 0:
    case 11: return "Narrow";
    case 1: return "Bus Assign";
    case 2: return "Aux Assign";
    case 10: return "Big Box";
    case 12: return "EQ";
    case 13: return "Dynamics";
    case 14: return "Bus Send";
    case 15: return "Aux Send";
    case 20: return "Stereo";
    case 30: return "Send";
    default: return "Unknown";
    }
}

std::string DS2416ValueTexts::inputSource(int cardChannel, int code) {
    if (cardChannel < 0 || cardChannel > 23 || code < 0 || code > 3) return {};
    const ValueTextsSourceGroup* group = &valueTextsSources[0];
    for (const ValueTextsSourceGroup& g : valueTextsSources) {
        if (cardChannel >= g.firstChannel) group = &g;
    }
    if (group->prefix[code] == nullptr) {
        return code == 0 && cardChannel >= 16 ? valueTextsFixedSources[cardChannel - 16] : "";
    }
    char text[16] {};
    std::snprintf(text, sizeof text, "%s%d", group->prefix[code],
                  group->firstNumber[code] + cardChannel - group->firstChannel);
    return text;
}

std::int64_t DS2416ValueTexts::timeSteps(int code) {
    if (code <= 32) return code + 1;
    std::int64_t steps = 33;
    for (int c = 33; c <= code; ++c) steps += std::int64_t { 1 } << (1 + (c - 33) / 16);
    return steps;
}

double DS2416ValueTexts::sampleRateOf(int sampleRateCode) {
    return sampleRateCode == 2 ? 44100.0 : sampleRateCode == 3 ? 48000.0 : 32000.0;
}

std::string DS2416ValueTexts::decayRelease(int code, int sampleRateCode) {
    if (code < 0 || code > 159) return {};
    const double seconds = static_cast<double>(timeSteps(code)) * 256.0 / sampleRateOf(sampleRateCode);
    if (seconds < 1.0) return valueTextsFormat("%.0fms", seconds * 1000.0);
    return valueTextsFormat(seconds < 10.0 ? "%.2fs" : "%.1fs", seconds);
}

std::string DS2416ValueTexts::hold(int code, int sampleRateCode) {
    if (code < 0 || code > 215) return {};
    const double seconds = static_cast<double>(timeSteps(code)) / sampleRateOf(sampleRateCode);
    if (seconds >= 1.0) return valueTextsFormat(seconds < 10.0 ? "%.2fs" : "%.1fs", seconds);
    const double ms = seconds * 1000.0;
    return valueTextsFormat(ms < 10.0 ? "%.2fms" : ms < 100.0 ? "%.1fms" : "%.0fms", ms);
}
