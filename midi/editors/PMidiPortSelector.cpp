#include "midi/editors/PMidiPortSelector.h"

#include "collect/CmContainer.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PPort.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMidiPortSelector, UMatrixView, 0)

namespace {

UTranslationRecord portSelectorTitle { "Port" };
constexpr int portSelectorInset { 2 };
constexpr int portSelectorTextInset { 3 };
constexpr int portSelectorCrossWidth { 2 };

// The selector's own data source: it draws and clicks through the selector.
class PortSelectorDef : public UMatrixDef {
public:
    explicit PortSelectorDef(PMidiPortSelector* selector) : selector(selector) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override {
        PPort* shown = selector->portAt(row);
        if (!shown) return false;
        if (columnId == PMidiPortSelector::nameColumn) {
            port->drawTextInRect(shown->getDisplayName().getChars(), cell, UPhysicalDrawDevice::alignLeft,
                                 portSelectorTextInset);
            return true;
        }
        URect box = PMidiPortSelector::tickBoxOf(cell);
        port->setBrushColorIndex(PMidiPortSelector::boxFillColor);
        port->fillRect(box);
        port->setPenColorIndex(PMidiPortSelector::boxFrameColor);
        port->frameRect(box);
        if (selector->isChosen(row)) {
            box.inset(portSelectorInset);
            UPen cross(PMidiPortSelector::crossColor);
            cross.setWidth(portSelectorCrossWidth);
            port->setPen(cross);
            port->moveTo(UPoint(box.left, box.top));
            port->lineTo(UPoint(box.right, box.bottom));
            port->moveTo(UPoint(box.right, box.top));
            port->lineTo(UPoint(box.left, box.bottom));
        }
        return true;
    }
    bool cellClicked(UDrawPort*, const URect&, int columnId, int row, bool) override {
        return selector->clickCell(columnId, row);
    }

private:
    PMidiPortSelector* selector { nullptr };
};

UColumnList* portSelectorColumns() {
    auto* columns = new UColumnList();
    columns->addColumn(PMidiPortSelector::tickWidth, "", -1, 0);
    columns->addColumn(PMidiPortSelector::nameWidth, getTranslatedString(&portSelectorTitle), -1, 0);
    return columns;
}

}  // namespace

PMidiPortSelector::PMidiPortSelector(const URect& frame, std::uint32_t style, CmContainer* ports, CmContainer* chosen)
    : UMatrixView(frame, style | addedStyle, new PortSelectorDef(this), portSelectorColumns()),
      ports(ports),
      chosen(chosen) {
    // The view holds the column list made for it.
    if (UColumnList* columns = getColumnList()) columns->release();
    setRowCount(ports ? ports->getCount() : 0);
}

PPort* PMidiPortSelector::portAt(int row) const {
    return ports ? dynamic_cast<PPort*>(ports->at(row)) : nullptr;
}

bool PMidiPortSelector::isChosen(int row) const {
    PPort* port = portAt(row);
    return port && chosen && chosen->indexOf(port) >= 0;
}

bool PMidiPortSelector::clickCell(int column, int row) {
    PPort* port = portAt(row);
    if (column != tickColumn || !port || !chosen) return false;
    if (isChosen(row))
        chosen->removeObject(port);
    else
        chosen->add(port);
    redrawRow(row);
    return true;
}

URect PMidiPortSelector::tickBoxOf(const URect& cell) {
    URect box = cell;
    box.inset(portSelectorInset);
    box.right = box.left + box.getHeight();
    box.intersect(cell);
    return box;
}
