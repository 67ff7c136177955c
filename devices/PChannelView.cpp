#include "devices/PChannelView.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PChannelView, UView, 0)

PChannelView::PChannelView(PChannel* channel, const URect& frame, const char* name)
    : UView(frame, name), channel(channel) {
}
