#include "remote/tovrane/PTovranePageGroup.h"

#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTovranePageGroup, CmObject, 0)

PTovranePageGroup::PTovranePageGroup(const char* name, const CellWidths* widths, int line0Row, int line1Row,
                                     UIntValue* page)
    : name(name ? name : ""), line0Row(line0Row), line1Row(line1Row), cellWidths(widths) {
    if (page) {
        page->retain();
        pageValue.reset(page);
    } else {
        pageValue.reset(new UIntValue(0, 0));
    }
}

PTovranePageGroup::~PTovranePageGroup() = default;

bool PTovranePageGroup::appendPage(const char* layer) {
    if (!layer) return false;
    pages.emplace_back(layer);
    pageValue->setMax(getPageCount() - 1);
    return true;
}

bool PTovranePageGroup::addPage(const char* layer) {
    return appendPage(layer);
}

bool PTovranePageGroup::setPage(int index) {
    if (index < 0 || index >= getPageCount()) return false;
    pageValue->setValue(index);
    return true;
}

const char* PTovranePageGroup::pageAt(int index) const {
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(index)].getChars()
                                                                : "";
}

CmText PTovranePageGroup::getPageName() const {
    return CmText(pageAt(pageValue->getValue()));
}

void PTovranePageGroup::formatPlainTitle(CmText& out, const char* second) const {
    char text[64];
    std::snprintf(text, sizeof text, "%-15.15s%-15.15sPage:%2.2d/%2.2d", name.getChars(), second,
                  pageValue->getValue() + 1, pageValue->getMax() + 1);
    out.assign(text);
}

void PTovranePageGroup::formatTitle(CmText& out) const {
    formatPlainTitle(out, "");
}

void PTovranePageGroup::getDisplayRows(int& line0, int& line1) const {
    line0 = line0Row;
    line1 = line1Row;
}
