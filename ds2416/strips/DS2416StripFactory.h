#pragma once

// Which strip a DS2416 channel shows for a strip kind, by the channel's class: the
// input and effect-return channels, the stereo channels and the bus/aux masters each
// have their table, and a plain channel answers every kind with the blank strip.

class DS2416BaseChannel;
class UView;

class DS2416StripFactory {
public:
    // Strip kinds of the mixer windows' sections.
    static constexpr int fader { 0 };
    static constexpr int busFader { 1 };
    static constexpr int auxFader { 2 };
    static constexpr int bigFader { 10 };
    static constexpr int blank { 11 };
    static constexpr int eq { 12 };
    static constexpr int dynamics { 13 };
    static constexpr int busSends { 14 };
    static constexpr int auxSends { 15 };
    static constexpr int stereoFader { 20 };
    static constexpr int busAuxFader { 30 };
    // Card channels below this are inputs with a solo switch; above are the effect returns.
    static constexpr int firstReturnChannel { 20 };

    // A new strip the caller holds; never null.
    static UView* openStrip(DS2416BaseChannel* channel, int kind);

private:
    static UView* inputStrip(DS2416BaseChannel* channel, int kind);
    static UView* stereoStrip(DS2416BaseChannel* channel, int kind);
    static UView* busAuxStrip(DS2416BaseChannel* channel, int kind);
};
