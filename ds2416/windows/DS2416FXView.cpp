#include "ds2416/windows/DS2416FXView.h"

#include "collect/FClass.h"
#include "collect/FTerminator.h"
#include "ds2416/DS2416EffectTypes.h"
#include "ds2416/DS2416FX.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416FXParamView.h"
#include "gui/controls/USwitch.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"

TARVEX_DEFINE_CLASS(DS2416FXView, UView, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

constexpr int fxViewColumnLeft[2] { 4, 248 };
constexpr int fxViewFirstRowTop { 28 };
constexpr int fxViewRowStep { 33 };
constexpr int fxViewRowsPerColumn { 7 };

// The bitmaps load on first use, once the program's resources are there: a load at
// start-up, before them, would keep empty pictures. The shut-down hook lets them go.
const FTerminator fxViewShutDown(&DS2416FXView::releaseEffectBitmaps, DS2416FXView::hookName);

}  // namespace

bool DS2416FXView::loadEffectBitmaps() {
    for (int id : { backgroundPattern, paramBitmap, menuBitmap, sliderHandleBitmap, loadDefaultButton, fileMenuImage })
        B::get(id);
    return true;
}

// The bitmaps are the console's shared ones: they all go, and come back on next use.
bool DS2416FXView::releaseEffectBitmaps() {
    B::releaseAll();
    return true;
}

URect DS2416FXView::getViewFrame() {
    return URect(0, 0, 490, 268);
}

URect DS2416FXView::getParamFrame() {
    return B::frameOf(paramBitmap);
}

DS2416FXView::DS2416FXView(DS2416Device* device, DS2416FX* unit)
    : UView(getViewFrame(), nullptr), unit(unit), device(device) {
    loadEffectBitmaps();
    typeValue = unit ? unit->getParameter(DS2416FX::typeTag) : nullptr;
    if (typeValue) typeValue->addDependent(this);
    addSubview(new UFrame(getViewFrame(), UFrame::groupStyle, ""));
    typeMenu = new DS2416MenuControl(URect(354, 4, 473, 19), typeValue, B::get(menuBitmap), URect(0, 0, 104, 15));
    typeMenu->setFont(strip::stripFont(strip::lightGreen));
    addSubview(typeMenu);
    UValue* loadDefault = unit ? unit->getParameter(DS2416FX::loadDefaultTag) : nullptr;
    strip::addSwitch(this, URect(16, 4, 34, 21), loadDefault, loadDefaultButton, loadDefaultStyle);
    strip::addLabel(this, URect(40, 4, 120, 21), "Load Default", strip::white);
    for (int i = 0; i < parameterRows; ++i) {
        const int left = fxViewColumnLeft[i / fxViewRowsPerColumn];
        const int top = fxViewFirstRowTop + fxViewRowStep * (i % fxViewRowsPerColumn);
        UValue* value = unit ? unit->getParameter(DS2416FX::firstParameterTag + i) : nullptr;
        params[i] = new DS2416FXParamView(URect(left, top, left, top), value);
    }
    layoutParams();
}

DS2416FXView::~DS2416FXView() {
    for (DS2416FXParamView*& view : params) {
        if (view && !isShown(view)) view->release();
        view = nullptr;
    }
    if (typeValue) typeValue->removeDependent(this);
}

DS2416FXParamView* DS2416FXView::getParamView(int index) const {
    return index >= 0 && index < parameterRows ? params[index] : nullptr;
}

bool DS2416FXView::isShown(const DS2416FXParamView* view) const {
    return view->getSuperview() == this;
}

int DS2416FXView::getShownParamCount() const {
    int shown = 0;
    for (const DS2416FXParamView* view : params)
        if (view && isShown(view)) ++shown;
    return shown;
}

// The view holds the rows it does not show; a shown row is the view tree's.
void DS2416FXView::layoutParams() {
    const int used = unit ? DS2416EffectTypes::parameterCount(unit->getType()) : 0;
    for (int i = 0; i < parameterRows; ++i) {
        DS2416FXParamView* view = params[i];
        if (i < used && !isShown(view)) {
            addSubview(view);
        } else if (i >= used && isShown(view)) {
            removeSubview(view);
        }
        view->setName(unit ? unit->getParameterName(i).c_str() : "");
    }
}

void DS2416FXView::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == typeValue) {
        if (message == UValue::valueDestroyed) {
            typeValue = nullptr;
        } else {
            layoutParams();
        }
        return;
    }
    UView::update(sender, message);
}
