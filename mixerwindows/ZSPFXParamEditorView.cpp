#include "mixerwindows/ZSPFXParamEditorView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/drawing/UScheme.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "mixerwindows/ZSPFXParam.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ZSPFXParamEditorView, UView, 0)

namespace {

constexpr std::uint32_t scrollerFollowsEdges { UView::AutosizeMask };

int scrollBarWidth() {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(ZSPFXParamEditorView::scrollBarMetric) : 0;
}

}  // namespace

ZSPFXParamEditorView::ZSPFXParamEditorView(ANEffect* newEffect, int visibleRows, bool withHeader,
                                           std::uint32_t viewFlags)
    : UView(URect(0, 0, ZSPFXParam::width, ZSPFXParam::height), ""), effect(newEffect) {
    const int count = effect != nullptr && effect->getRecord() != nullptr ? effect->getRecord()->numParams : 0;
    column = new URowColumn(URect(0, 0, ZSPFXParam::width, ZSPFXParam::height * count), "", 0);
    // One layout for all rows: laying out after each of a thousand would cost a million moves.
    column->setLayoutSuspended(true);
    rows.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int n = 0; n < count; ++n) {
        rows.push_back(new ZSPFXParam(URect(0, 0, ZSPFXParam::width, ZSPFXParam::height), effect, n));
        column->addSubview(rows.back());
    }
    column->setLayoutSuspended(false);
    column->layout();
    const int width = ZSPFXParam::width + scrollBarWidth();
    const std::uint32_t options = (viewFlags & noOnSwitchFlag) ? 0 : ZSPFXHeaderView::onSwitchOption;
    headerHeight = withHeader ? ZSPFXHeaderView::heightFor(options) : 0;
    const int shown = std::max(0, std::min(count, visibleRows));
    // The final size first: the scroll view follows the edges of a view that resizes later.
    setFrame(URect(0, 0, width, headerHeight + ZSPFXParam::height * shown), false);
    if (withHeader) {
        header = new ZSPFXHeaderView(URect(0, 0, width, headerHeight), options, effect);
        addSubview(header);
    }
    scroller = new UScrollView(URect(0, headerHeight, width, headerHeight + ZSPFXParam::height * shown),
                               UScrollView::verticalBarFlag, column);
    scroller->setScrollUnits(0, ZSPFXParam::height);
    scroller->setAutosizeFlags(scrollerFollowsEdges);
    addSubview(scroller);
    sizeLimits = URect(width, headerHeight + ZSPFXParam::height, width, headerHeight + ZSPFXParam::height * count);
}

ZSPFXParamEditorView::~ZSPFXParamEditorView() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

int ZSPFXParamEditorView::getVisibleRows() const {
    const int shown = getFrame().getHeight() - headerHeight;
    return (shown + ZSPFXParam::height / 2) / ZSPFXParam::height;
}

int ZSPFXParamEditorView::handleMessage(FMessage* message) {
    if (message == nullptr || !message->isNamed(updateParameterMessage)) return UView::handleMessage(message);
    if (column == nullptr) return -1;
    refreshAll();
    return 1;
}

void ZSPFXParamEditorView::refreshAll() {
    for (ZSPFXParam* row : rows) row->refresh();
    if (effect != nullptr)
        if (ZSPContainerValue* values = effect->getParameterValues()) values->refreshParameters();
}
