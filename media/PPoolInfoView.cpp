#include "media/PPoolInfoView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "graphed/GTree.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "media/PPool.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(PPoolInfoView, UView, 0)

PPoolInfoView::PPoolInfoView(const URect& frame, PPool* pool) : UView(frame, nullptr), pool(pool) {
}

void PPoolInfoView::getProjectText(CmText& text) const {
    FNPath* folder = pool ? pool->getProjectDirectory() : nullptr;
    if (!folder || !folder->getFullPath(text)) text = noProjectFolder;
}

bool PPoolInfoView::getRecordText(CmText& text) const {
    if (!pool || (!pool->getRoot() && pool->getPoolFilePath())) return false;
    GTreeEntry* folder = pool->getRecordFolder();
    if (!folder || !pool->getTree() || !pool->getTree()->getPathText(folder, text)) text = noRecordFolder;
    return true;
}

bool PPoolInfoView::drawSubviews(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (scheme) {
        UDrawPort port(this);
        const URect& client = getClientRect();
        const int middle = client.top + (client.bottom - client.top) / 2;
        UFont label = scheme->getFont(labelFont);
        label.setColor(UColor(0));
        UFont value = scheme->getFont(valueFont);
        value.setColor(UColor(0));
        const int labelLeft = client.left + scheme->getMetric(0);
        const int valueLeft = labelLeft + measureTextWidth(label, recordLabel) + valueGap;
        CmText projectText;
        getProjectText(projectText);
        CmText recordText;
        const bool projectPool = getRecordText(recordText);
        port.setFont(label);
        port.drawTextInRect(projectLabel, URect(labelLeft, client.top, valueLeft, middle), 1, 0);
        if (projectPool) port.drawTextInRect(recordLabel, URect(labelLeft, middle, valueLeft, client.bottom), 1, 0);
        port.setFont(value);
        port.drawTextInRect(projectText.getChars(), URect(valueLeft, client.top, client.right, middle), 1, 0);
        if (projectPool)
            port.drawTextInRect(recordText.getChars(), URect(valueLeft, middle, client.right, client.bottom), 1, 0);
    }
    return UView::drawSubviews(updateRect);
}
