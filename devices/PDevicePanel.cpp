#include "devices/PDevicePanel.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PDevicePanel, UBaseView, 0)

PDevicePanel::PDevicePanel(const URect& frame, std::int32_t value, const char* name) : UBaseView(frame, value, name) {
}
