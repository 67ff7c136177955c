#pragma once

// A view that shows its cursor while the mouse is over it.

#include "gui/views/UView.h"

class UCursor;

class UCursorView : public UView {
    TARVEX_CLASS(UCursorView)

    UCursorView() = default;
    // Retains the cursor (null: none).
    UCursorView(const URect& frame, UCursor* cursor, const char* title);
    UCursorView(const UCursorView&) = delete;
    UCursorView& operator=(const UCursorView&) = delete;
    ~UCursorView() override;

    CmObject* clone() const override { return nullptr; }
    // Hands the controller a reference of the cursor to show for this view;
    // false without a cursor.
    bool mouseEntered(const UPoint& point) override;

    UCursor* getCursor() const { return cursor; }

private:
    UCursor* cursor { nullptr };
};
