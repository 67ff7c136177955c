#pragma once

// The fixed text tables of the DS2416 parameter values: each turns one card code into
// what strips, value boxes, menus and surface displays show. Codes outside a table give
// the empty text.

#include <cstdint>
#include <string>

class DS2416ValueTexts {
public:
    // Fader mode 0 ends at +10 dB, mode 1 at 0 dB; entry 0 is "-Inf".
    static const char* fader(int mode, int code);
    // Entry i: (i - 36) x 0.5 dB with one decimal, 0..72.
    static const char* halfDecibel(int entry);
    // 0 "0" down to 32 "-Inf".
    static const char* meter(int entry);
    // 0 "L 16", 16 "<C>", 32 "R 16".
    static const char* pan(int code);
    static const char* q(int code);
    static const char* eqType(int code);
    // Codes 5..124.
    static const char* eqFrequency(int code);
    static const char* dynamicsInput(int code);
    static const char* keyIn(int code);
    static const char* dynamicsType(int code);
    static const char* knee(int code);
    static const char* ratio(int code);
    // The mode 1 fader table with its own entries at a few codes.
    static const char* sendLevel(int code);
    static const char* stripKind(int kind);
    // The source of a card channel (0..23) at an input patch code (0..3); empty where
    // the channel has no such source.
    static std::string inputSource(int cardChannel, int code);
    // Dynamics times by the card's sample-rate code: 2 selects 44.1 kHz, 3 48 kHz,
    // any other 32 kHz.
    static std::string decayRelease(int code, int sampleRateCode);
    static std::string hold(int code, int sampleRateCode);
    // The step count of the time tables: c + 1 up to code 32, then doubling every 16 codes.
    static std::int64_t timeSteps(int code);
    static double sampleRateOf(int sampleRateCode);
};
