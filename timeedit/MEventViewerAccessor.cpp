#include "timeedit/MEventViewerAccessor.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MEventViewerAccessor, MAccessor, 0)

bool MEventViewerAccessor::AllOf::accept(const MEvent* event) {
    for (MEventFilter* filter : filters)
        if (!filter->accept(event)) return false;
    return true;
}

MEventViewerAccessor::MEventViewerAccessor(MAccessor* inner) : MAccessor(inner->getMode()), inner(inner) {
    outside = inner->getFilter();
}

MEventViewerAccessor::~MEventViewerAccessor() = default;

void MEventViewerAccessor::setFilter(MEventFilter* filter) {
    outside = filter;
    install();
}

void MEventViewerAccessor::addOwnedFilter(std::unique_ptr<MEventFilter> filter) {
    if (filter) owned.push_back(std::move(filter));
    install();
}

void MEventViewerAccessor::install() {
    combined.filters.clear();
    if (outside) combined.filters.push_back(outside);
    for (const auto& filter : owned) combined.filters.push_back(filter.get());
    inner->setFilter(combined.filters.empty() ? nullptr : &combined);
}
