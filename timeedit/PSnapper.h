#pragma once
// What positions dragged or drawn in a time view snap to: the grid, the
// edges of other events, the song-position cursor or a combination, or
// nothing while events are moved by shuffling.
#include "collect/FShared.h"
#include <cstdint>

class PTimeView;
class TTime;
class UStringListValue;
struct UTranslationRecord;

class PSnapper : public FShared {
    TARVEX_CLASS(PSnapper)

    enum Mode : int {
        gridMode = 0,
        eventsMode = 1,
        shuffleMode = 2,
        magneticCursorMode = 3,
        gridCursorMode = 4,
        eventsCursorMode = 5,
        eventsGridCursorMode = 6,
    };
    static constexpr int modeCount { 7 };
    // Pixels, inclusive.
    static constexpr int magneticDistance { 20 };
    static constexpr std::int32_t modeTag { 1000 };
    static constexpr const char* storedModeKey { "Snap Mode" };
    static UTranslationRecord modeTexts[modeCount];

    // The factory form: no owner, no mode value.
    PSnapper() = default;
    PSnapper(PTimeView* owner, bool multiView);
    PSnapper(const PSnapper&) = delete;
    PSnapper& operator=(const PSnapper&) = delete;
    ~PSnapper() override;

    CmObject* clone() const override;
    // The mode value changed: the time scale's grid flag follows.
    void update(CmObject* sender, FChangeMessage message) override;

    // Snaps in place; false only in "Shuffle" (the time is then unchanged).
    bool snap(TTime& time, CmObject* dragged);
    bool snapPoint(int& x, CmObject* dragged);
    bool isShuffle() const;
    int getMode() const;
    void setMode(int mode);
    UStringListValue* getModeValue() const { return modeValue; }
    PTimeView* getOwner() const { return owner; }
    bool isMultiView() const { return multiView; }

    // The program's "Snap to Zero Crossing" audio preference (PZeroCrossingValue's flag).
    static bool isSnapToZeroCrossing();
    static void setSnapToZeroCrossing(bool on);

private:
    bool isSnapOn() const;
    bool isPlaying() const;
    bool isClose(const TTime& candidate, const TTime& time) const;
    bool findEventEdge(const TTime& time, CmObject* dragged, TTime& edge) const;
    bool excludesSelection(CmObject* dragged) const;
    // The nearer of the two to the time; the first on a tie.
    static const TTime& nearer(const TTime& first, const TTime& second, const TTime& time);

    UStringListValue* modeValue { nullptr };
    PTimeView* owner { nullptr };
    bool multiView { false };
};
