#pragma once

// The settings of "Pitch Shift": a tabbed pane of the "Transpose" page (voices on
// a keyboard) and the "Envelope" page (a pitch curve over the waveform); the page
// shown is the process's mode.

#include "gui/views/UMultiPane.h"
#include "gui/views/UView.h"

class MInterpolator;
class PSkelvorithPitchProcess;
class PSkelvorithPitchView1;
class PSkelvorithPitchView2;

// A tabbed pane that tells the process which page it shows.
class MyMultiPane : public UMultiPane {
    TARVEX_CLASS(MyMultiPane)

    MyMultiPane() = default;
    MyMultiPane(const URect& frame, PSkelvorithPitchProcess* owner);

    // Restarts a running preview and takes the index as the process's page at once.
    void selectPane(int index) override;
    PSkelvorithPitchProcess* getOwner() const { return owner; }

private:
    PSkelvorithPitchProcess* owner { nullptr };
};

class PSkelvorithPitchView : public UView {
    TARVEX_CLASS(PSkelvorithPitchView)

    static constexpr int width { 509 };
    static constexpr int height { 300 };

    PSkelvorithPitchView();
    // The process is not owned and must outlive the view.
    PSkelvorithPitchView(PSkelvorithPitchProcess* process, MInterpolator* curve);

    CmObject* clone() const override { return nullptr; }
    // The message goes to the page shown, so that a value test stores that page's settings.
    int handleMessage(FMessage* message) override;

    MyMultiPane* getPane() const { return pane; }
    PSkelvorithPitchView1* getTransposePage() const { return transposePage; }
    PSkelvorithPitchView2* getEnvelopePage() const { return envelopePage; }

private:
    MyMultiPane* pane { nullptr };
    PSkelvorithPitchView1* transposePage { nullptr };
    PSkelvorithPitchView2* envelopePage { nullptr };
};
