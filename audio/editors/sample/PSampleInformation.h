#pragma once

// The sample editor's information line: the clip field (220 pixels), the
// display-format field (80 pixels) and the editor field over the rest,
// redrawn when the clip's audio, the selection or the time scale changes.

#include "gui/views/UFrame.h"

class PClipInfo;
class PSampleViewer;

class PSampleInformation : public UFrame {
    TARVEX_CLASS(PSampleInformation)

    static constexpr std::int32_t lineStyle { 5 };
    static constexpr int clipFieldWidth { 220 };
    static constexpr int domainFieldWidth { 80 };

    PSampleInformation() = default;
    // Retains the viewer and listens to its range selection and time scale.
    PSampleInformation(const URect& frame, PSampleViewer* viewer);
    PSampleInformation(const PSampleInformation&) = delete;
    ~PSampleInformation() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    PSampleViewer* getViewer() const { return viewer; }
    PClipInfo* getClipInfo() const { return clipInfo; }

private:
    void redrawLine();

    PSampleViewer* viewer { nullptr };  // retained
    PClipInfo* clipInfo { nullptr };  // a subview
};
