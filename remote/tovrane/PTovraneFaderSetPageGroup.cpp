#include "remote/tovrane/PTovraneFaderSetPageGroup.h"

#include "collect/FClass.h"

#include <string>

TARVEX_DEFINE_CLASS(PTovraneFaderSetPageGroup, PTovranePageGroup, 0)

void PTovraneFaderSetPageGroup::formatTitle(CmText& out) const {
    std::string page(getPageName().getChars());
    const std::string own(getName().getChars());
    if (page.compare(0, own.size(), own) == 0) page.erase(0, own.size());
    formatPlainTitle(out, page.c_str());
}
