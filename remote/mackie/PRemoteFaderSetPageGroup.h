#pragma once

// A page group whose pages set one function on all eight strips (pan, one EQ
// band's gain...): its title names the page, without the group's own name
// where the page name begins with it.

#include "remote/mackie/PRemotePageGroup.h"

class PRemoteFaderSetPageGroup : public PRemotePageGroup {
    TARVEX_CLASS(PRemoteFaderSetPageGroup)

    using PRemotePageGroup::PRemotePageGroup;
    std::string formatTitle() const override;
};
