#include "remote/mackie/PRemoteFaderSetPageGroup.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PRemoteFaderSetPageGroup, PRemotePageGroup, 0)

std::string PRemoteFaderSetPageGroup::formatTitle() const {
    std::string page = getPageName();
    const std::string own(name.getChars());
    if (page.compare(0, own.size(), own) == 0) page.erase(0, own.size());
    return title(own, page, pageValue->getValue(), getPageCount());
}
