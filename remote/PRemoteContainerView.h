#pragma once

// A column of a remote's setup views shown as one Device Setup panel: a
// change of any of them is the container's change, and "Apply" reaches each.

#include "gui/views/URowColumn.h"

class PRemoteContainerView : public URowColumn {
    TARVEX_CLASS(PRemoteContainerView)

    static constexpr const char* applyMessage { "Apply" };

    PRemoteContainerView() : PRemoteContainerView(URect(0, 0, 0, 0)) { }
    explicit PRemoteContainerView(const URect& frame) : URowColumn(frame, nullptr, 0) { }
    PRemoteContainerView(const PRemoteContainerView&) = delete;
    ~PRemoteContainerView() override;

    CmObject* clone() const override { return nullptr; }
    // The container hears the view's changes.
    bool addSubview(UView* view) override;
    // A subview's change is told again.
    void update(CmObject* sender, FChangeMessage message) override;
    // "Apply" to every subview in order; other messages as a view.
    int handleMessage(FMessage* message) override;
};
