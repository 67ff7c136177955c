#pragma once

// Draws one shared curve inside a view and keeps the drawing in step with it.
// The view works on a copy of the curve re-expressed in its client pixels
// (x 0 to width, y 0 to height, y upwards), made again on every change of the
// shared curve and rescaled whenever the client area changes size.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"
#include "program/PPresetPointer.h"

#include <cstdint>

class MInterpolator;
class UDrawPort;

class MCurveView : public UView {
    TARVEX_CLASS(MCurveView)

    // Option bits.
    static constexpr std::uint16_t optionEndHandles { 0x1 };
    static constexpr std::uint16_t optionShowHandles { 0x2 };
    static constexpr std::uint16_t optionAddOnClick { 0x4 };
    // Border styles; any other value is the scheme's view frame around a client area inset by frameInset.
    static constexpr std::int32_t borderNone { 0 };
    static constexpr std::int32_t borderLine { 1 };
    static constexpr std::int32_t borderFramed { 2 };
    static constexpr int frameInset { 2 };
    // Half the side of a point handle.
    static constexpr int handleRadius { 3 };
    // The change code the view sends its dependents when the curve changed.
    static constexpr FChangeMessage curveChanged { 1 };

    // No curve (the class registry's view).
    MCurveView();
    // Shows curve (shared, retained) with the named colour background; handles shown.
    MCurveView(const URect& frame, MInterpolator* curve, std::int32_t backgroundColor, std::int32_t borderStyle);
    // A detached copy on the same shared curve with its own pixel curve.
    MCurveView(const MCurveView& other);
    MCurveView& operator=(const MCurveView&) = delete;
    ~MCurveView() override;

    CmObject* clone() const override { return new MCurveView(*this); }

    // Shows another shared curve (null for none).
    void setModel(MInterpolator* curve);
    MInterpolator* getModel() const;
    MInterpolator* getPixelCurve() const { return pixelCurve.get(); }
    std::uint16_t getOptions() const { return options; }
    void setOptions(std::uint16_t bits) { options = bits; }
    void setOption(std::uint16_t bit, bool on) { options = on ? (options | bit) : (options & ~bit); }
    std::int32_t getBackgroundColor() const { return backgroundColor; }
    std::int32_t getBorderStyle() const { return borderStyle; }

    // With reclone, copies the shared curve anew; then maps the copy into the
    // client pixels and recomputes it.
    void refreshCurve(bool reclone);
    // Draws the client area at once through an off-screen buffer, or
    // invalidates it while drawing is deferred.
    void redrawNow();

    // A change of the shared curve: the pixel curve follows, the view redraws
    // and tells its own dependents.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawContent(const URect& updateRect) override;
    bool drawSubviews(const URect& updateRect) override;
    bool paintsWholeClient() const override { return true; }
    bool layoutSubviews(const URect& oldClientRect) override;
    void updateClientRect() override;

protected:
    // The client area: background, curve, handles, in this order.
    virtual void paint(UDrawPort& port);
    void paintBackground(UDrawPort& port);
    void paintCurve(UDrawPort& port);
    void paintHandles(UDrawPort& port);
    // The pixel y of a curve value: height minus the value, truncated.
    int pixelRow(double value) const;
    // While it lives, the view's own edits of the shared curve pass the view by:
    // the other owners hear them, the view does not copy its curve anew.
    class OwnEditScope {
    public:
        explicit OwnEditScope(MCurveView& view) : view(view) { view.modelPointer.setOwner(nullptr); }
        ~OwnEditScope() { view.modelPointer.setOwner(&view); }
        OwnEditScope(const OwnEditScope&) = delete;
        OwnEditScope& operator=(const OwnEditScope&) = delete;

    private:
        MCurveView& view;
    };

private:
    FSharedHolder<MInterpolator> pixelCurve;
    std::int32_t backgroundColor { 0 };
    std::int32_t borderStyle { 0 };
    std::uint16_t options { 0 };
    // The shared curve, with this view as owner.
    PPresetPointer modelPointer;
};
