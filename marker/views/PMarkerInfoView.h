#pragma once

// The info line of one selected marker: its start position, name and ID,
// each typed in place as an undoable change. A marker that may not be
// changed (a locator) shows its name and ID read only; an ID the marker may
// not take is refused and the line shows the marker's own again.

#include "timeedit/PEventInfoView.h"

#include <cstdint>

class MContext;
class MMarkerEvent;
class MMarkerTrackEvent;
class TTimeValue;
class UIntValue;
class UStringValue;
class UValue;

class PMarkerInfoView : public PEventInfoView {
    TARVEX_CLASS(PMarkerInfoView)

    static constexpr std::int32_t nameTag { 1000 };
    static constexpr std::int32_t positionTag { 1001 };
    static constexpr std::int32_t idTag { 1002 };
    static constexpr int minimumId { 1 };
    static constexpr int maximumId { 10000 };
    static constexpr int timeControlStyle { 2 };
    static constexpr int labelWidth { 90 };
    static constexpr int fieldWidth { 110 };
    static constexpr const char* renameTitle { "Rename Marker" };
    static constexpr const char* setIdTitle { "Set ID" };
    static constexpr const char* moveTitle { "Move Events" };

    PMarkerInfoView() = default;
    PMarkerInfoView(const URect& frame, MMarkerEvent* marker);
    ~PMarkerInfoView() override;

    static CmObject* makeInfo(CmObject* model, CmObject* argument);

    void update(CmObject* sender, FChangeMessage message) override;
    // The marker's global start in seconds.
    TTimeValue* getStartValue() const { return positionValue; }
    UStringValue* getNameValue() const { return nameValue; }
    UIntValue* getIdValue() const { return idValue; }
    MMarkerEvent* getMarker() const;
    MMarkerTrackEvent* getMarkerTrack() const;

protected:
    void eventChanged() override;

private:
    void addLabel(int& x, const char* title);
    void nameChanged();
    void positionChanged();
    void idChanged();

    TTimeValue* positionValue { nullptr };  // owned
    UIntValue* idValue { nullptr };  // owned
    UStringValue* nameValue { nullptr };  // owned
    bool showing { false };
};
