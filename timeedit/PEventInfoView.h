#pragma once

// The info line of one selected event: the event (retained) whose changes the
// line follows. The event kinds' lines add the controls that show and edit
// the event's values.

#include "gui/views/UView.h"

class MEvent;

class PEventInfoView : public UView {
    TARVEX_CLASS(PEventInfoView)

    static constexpr int lineHeight { 20 };

    PEventInfoView() = default;
    PEventInfoView(const URect& frame, MEvent* event);
    ~PEventInfoView() override;

    MEvent* getEvent() const { return event; }
    // The event's changes reach eventChanged.
    void update(CmObject* sender, FChangeMessage message) override;

protected:
    // Nothing here: the kinds show the event's values again.
    virtual void eventChanged() { }

private:
    MEvent* event { nullptr };
};
