#pragma once

// A time editor on the headless window system: one pane of 1000 pixels
// whose view spans 0 to 100 s, shown in a window, with the program's
// transport beside it.

#include "collect/FSharedHolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScaleMenu.h"
#include "timeedit/PTimeScaleView.h"
#include "timeedit/PTimeView.h"
#include "timeedit/tests/TestTimes.h"
#include "transport/TGTransport.h"

#include <memory>
#include <vector>

// A time view over a fixed time range that offers events to snap to.
class SpanView : public PTimeView {
public:
    SpanView(const URect& frame, double endSeconds) : PTimeView(frame, nullptr), endSeconds(endSeconds) { }

    bool getStartTime(TTime& out) override;
    bool getEndTime(TTime& out) override;
    bool getSnapEvents(std::vector<PSnapEvent>& out) override;
    // The events whose pixel span touches the rectangle.
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool invalidateRect(const URect& rect) override;

    double endSeconds { 100.0 };
    std::vector<PSnapEvent> events;
    int invalidations { 0 };
};

// Keys go to the command table, as the program's application sends them.
class KeyedTimeEditor : public PTimeEditor {
public:
    using PTimeEditor::PTimeEditor;
    bool keyDown(const UKeyCode& key) override;
};

// An editor with the ruler row at the top of its panes.
class RulerEditor : public PTimeEditor {
public:
    // The panes span the content rectangle's width.
    RulerEditor(const URect& frame, std::uint32_t mode, const URect& content = URect(0, 0, 1024, 440))
        : PTimeEditor(frame, 0) {
        createTimeScale(content);
        ruler = new PTimeScaleView(URect(0, 0, 100, PTimeScaleView::rulerHeight), mode, nullptr, nullptr);
        installTimeRuler(ruler, new PTimeScaleMenu(URect(0, 0, 16, 19), ruler));
    }

    PTimeScaleView* ruler { nullptr };
};

class TimeEditorTest : public WindowTest {
protected:
    static constexpr int viewportWidth { 1000 };

    void SetUp() override;
    void TearDown() override;

    // Delivers the deferred notifications, so the panes follow their scroll values.
    void settle();
    int scrollColumn() const;
    double visibleStart() const;
    double visibleEnd() const;

    std::unique_ptr<TGTransport> transport;
    PTimeEditor* editor { nullptr };
    SpanView* view { nullptr };
};
