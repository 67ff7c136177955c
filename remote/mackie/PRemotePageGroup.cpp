#include "remote/mackie/PRemotePageGroup.h"

#include "collect/FClass.h"

#include <cstdio>

TARVEX_DEFINE_CLASS_NO_FACTORY(PRemotePageGroup, CmObject, 0)

PRemotePageGroup::PRemotePageGroup(const char* name, UIntValue* value, int line0Row, int line1Row,
                                   const std::uint8_t* cellWidths)
    : name(name), line0Row(line0Row), line1Row(line1Row), cellWidths(cellWidths) {
    if (value) {
        value->retain();
        pageValue.reset(value);
    } else {
        pageValue.reset(new UIntValue(0, 0));
    }
}

PRemotePageGroup::~PRemotePageGroup() = default;

bool PRemotePageGroup::addPage(const char* layerName) {
    pages.emplace_back(layerName ? layerName : "");
    pageValue->setMax(static_cast<int>(pages.size()) - 1);
    return true;
}

bool PRemotePageGroup::setPage(int index) {
    if (index < 0 || index >= getPageCount()) return false;
    pageValue->setValue(index);
    return true;
}

int PRemotePageGroup::getPageCount() const {
    return static_cast<int>(pages.size());
}

std::string PRemotePageGroup::getPageName() const {
    const int page = pageValue->getValue();
    return page >= 0 && page < storedPageCount() ? pages[static_cast<std::size_t>(page)] : std::string();
}

std::string PRemotePageGroup::formatTitle() const {
    return title(name.getChars(), "", pageValue->getValue(), getPageCount());
}

void PRemotePageGroup::getDisplayRows(int& line0, int& line1) const {
    line0 = line0Row;
    line1 = line1Row;
}

std::string PRemotePageGroup::title(const std::string& first, const std::string& second, int page, int count) {
    char text[128];
    std::snprintf(text, sizeof text, "%-21.21s%-24.24sPage:%2.2d/%2.2d", first.c_str(), second.c_str(), page + 1,
                  count);
    std::string row(text);
    row.resize(titleWidth, ' ');
    return row;
}
