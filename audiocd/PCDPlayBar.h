#pragma once
// The bar of the CD import dialog that stands for the whole current track:
// a play-from and a play-to marker (the grab range), a time ruler while the
// length is known and, while playing, a position line. Presses drag a marker
// or pick a position to play from.

#include "gui/views/UView.h"

#include <cstdint>
#include <memory>

class FMessage;
class PTimeScale;
class PTimeScaleView;
class UDrawPort;

class PCDPlayBar : public UView {
    TARVEX_CLASS(PCDPlayBar)

    // State flags.
    static constexpr std::uint16_t playModeFlag { 0x01 };
    static constexpr std::uint16_t dragFromFlag { 0x02 };
    static constexpr std::uint16_t dragToFlag { 0x04 };
    static constexpr std::uint16_t trackingFlag { 0x08 };

    // The content keeps this far from the view's edges.
    static constexpr int inset { 2 };
    // The markers keep at least this many pixels apart.
    static constexpr int markerGap { 5 };
    // A position pick counts while the mouse is this far around the bar.
    static constexpr int pickSlack { 10 };
    static constexpr int positionWidth { 2 };
    static constexpr int outsideRangeColour { 7 };

    // The change message the owner hears when the range changes.
    static constexpr FChangeMessage rangeChanged { 1 };
    static constexpr const char* restartMessage { "Restart" };
    static constexpr const char* positionAttribute { "Position" };
    static constexpr const char* playFromAttribute { "Play From" };
    static constexpr const char* playToAttribute { "Play To" };
    static constexpr const char* replayAllAttribute { "Replay All" };

    PCDPlayBar();
    PCDPlayBar(const URect& frame, CmObject* owner);
    ~PCDPlayBar() override;

    // Fractions of the track, 0 to 1; the owner hears of a change when notify is set.
    void setRange(float newFrom, float newTo, bool notify);
    void getRange(float& outFrom, float& outTo) const {
        outFrom = from;
        outTo = to;
    }
    float getFrom() const { return from; }
    float getTo() const { return to; }
    // A negative position is none (-1).
    void setPosition(float p);
    float getPosition() const { return position; }
    // Seconds; 0 or less drops the ruler.
    void setDuration(float seconds);
    float getDuration() const { return duration; }
    void setPlayMode(bool on);
    bool isPlayMode() const { return (state & playModeFlag) != 0; }
    // A press is being followed (a marker drag or a position pick).
    bool isTracking() const { return (state & trackingFlag) != 0; }
    std::uint16_t getState() const { return state; }
    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    // With a grabber that plays on its own thread the owner is told at once;
    // otherwise a copy of the message is posted to it.
    void setDirectRestart(bool on) { directRestart = on; }
    PTimeScaleView* getRuler() const { return ruler; }

    // Width and height of the content area.
    int contentWidth() const;
    int contentHeight() const;

    bool setEnabled(bool on) override;
    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;

    // Sends "Restart" to the owner as setDirectRestart says.
    void sendRestart(FMessage* message);

private:
    void drawRange(UDrawPort& port) const;
    void invertPosition(UDrawPort& port, int x) const;
    void redrawPositionColumn(float p);
    // Content x of a client point, limited to the bar.
    int contentX(const UPoint& point) const;
    void pickPosition(int x);
    void dragMarker(bool fromMarker);
    void dropRuler();

    CmObject* owner { nullptr };
    std::uint16_t state { 0 };
    float from { 0.0F };
    float to { 1.0F };
    float position { 0.0F };
    float duration { -1.0F };
    bool directRestart { false };
    PTimeScale* rulerScale { nullptr };
    PTimeScaleView* ruler { nullptr };
};
