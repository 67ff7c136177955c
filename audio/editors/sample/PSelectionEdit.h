#pragma once

// The "Selection" box of the sample editor's tool bar: two number fields
// with the first and the last selected frame (counted from 1) that follow
// the viewer's range selection and set it when the user types into them.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class PAudioClip;
class PFrameValue;
class PSampleViewer;

class PSelectionEdit : public UView {
    TARVEX_CLASS(PSelectionEdit)

    static constexpr std::int32_t startTag { 5000 };
    static constexpr std::int32_t endTag { 5001 };
    static constexpr const char* labelText { "Selection" };
    static constexpr std::uint32_t labelAlignment { 0x11 };
    static constexpr int fieldHeight { 18 };
    static constexpr int fieldGap { 5 };
    static constexpr int labelFontIndex { 2 };
    static constexpr int fieldFontIndex { 5 };

    PSelectionEdit() = default;
    // Retains the viewer and listens to its range selection and clip.
    PSelectionEdit(const URect& frame, PSampleViewer* viewer);
    PSelectionEdit(const PSelectionEdit&) = delete;
    ~PSelectionEdit() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    PFrameValue* getStartValue() const { return selectionStartValue.get(); }
    PFrameValue* getEndValue() const { return selectionEndValue.get(); }
    // The editor switched the viewer to another clip: the edit listens to that one now.
    void setClip(PAudioClip* clip);

private:
    void typed(PFrameValue* value);
    void showSelection();

    FSharedHolder<PFrameValue> selectionStartValue;
    FSharedHolder<PFrameValue> selectionEndValue;
    PSampleViewer* viewer { nullptr };  // retained
    // The clip listened to, which the viewer's may no longer be when it goes; not retained.
    PAudioClip* watchedClip { nullptr };
};
