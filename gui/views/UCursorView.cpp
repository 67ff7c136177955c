#include "gui/views/UCursorView.h"

#include "collect/FClass.h"
#include "gui/application/UController.h"
#include "gui/resources/UCursor.h"

TARVEX_DEFINE_CLASS(UCursorView, UView, 0)

UCursorView::UCursorView(const URect& frame, UCursor* cursor, const char* title) : UView(frame, title), cursor(cursor) {
    if (cursor) cursor->retain();
}

UCursorView::~UCursorView() {
    if (cursor) cursor->release();
}

bool UCursorView::mouseEntered(const UPoint&) {
    if (!cursor || !UController::get()) return false;
    cursor->retain();
    setCursor(cursor);
    return true;
}
