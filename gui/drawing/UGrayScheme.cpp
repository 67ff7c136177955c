#include "gui/drawing/UGrayScheme.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UGrayScheme, UScheme, 0)

namespace {

using Named = UColor::Named;

constexpr int grayColors[UScheme::penCount] {
    Named::gray50, Named::gray20,    Named::gray80,    Named::white,       Named::gray80, Named::black,
    Named::gray20, Named::gray70,    Named::gray10,    Named::black,       Named::gray20, Named::gray80,
    Named::gray50, Named::gray50,    Named::gray50,    Named::black,       Named::gray70, Named::gray20,
    Named::gray20, Named::lightBlue, Named::red,       Named::black,       Named::black,  Named::gray10,
    Named::black,  Named::blue,      Named::lightBlue, Named::lightYellow, Named::black,  Named::gray20,
};

}  // namespace

void UGrayScheme::loadSystemColors() {
    for (int i = 0; i < penCount; ++i) setColor(i, UColor(grayColors[i]));
}
