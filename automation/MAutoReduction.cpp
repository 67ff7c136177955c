#include "automation/MAutoReduction.h"

#include "automation/MAutoListNode.h"
#include "automation/MParamEvent.h"
#include "engine/MEventList.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveCommand.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<double> tolerance { MAutoReduction::defaultTolerance };

bool equalValues(float a, float b, double within) {
    return std::fabs(double(a) - double(b)) < within;
}

}  // namespace

double MAutoReduction::getTolerance() {
    return tolerance.load(std::memory_order_relaxed);
}

void MAutoReduction::setTolerance(double value) {
    tolerance.store(value, std::memory_order_relaxed);
}

std::vector<MParamEvent*> MAutoReduction::pointsOf(const MAutoListNode& list, std::int32_t tag) {
    std::vector<MParamEvent*> points;
    for (const MEvent* event = list.getEvents().firstEvent(); event; event = MEventList::following(event)) {
        const auto* point = dynamic_cast<const MParamEvent*>(event);
        if (point != nullptr && point->getTag() == tag) points.push_back(const_cast<MParamEvent*>(point));
    }
    return points;
}

std::vector<MParamEvent*> MAutoReduction::thin(const std::vector<MParamEvent*>& points, int mode, double within) {
    return mode == 0 ? thinSteps(points) : thinLines(points, within);
}

bool MAutoReduction::reduceTag(MAutoListNode& list, std::int32_t tag, int mode, MMacroCommand& macro) {
    const std::vector<MParamEvent*> removed = thin(pointsOf(list, tag), mode, getTolerance());
    for (MParamEvent* point : removed) macro.append(new MRemoveCommand(point, &list));
    return !removed.empty();
}

// Runs of one value keep their first point and, after one call, some inner ones; a point
// at the same time as the anchor before it replaces it. The first point always stays.
std::vector<MParamEvent*> MAutoReduction::thinSteps(const std::vector<MParamEvent*>& points) {
    std::vector<MParamEvent*> removed;
    if (points.empty()) return removed;
    std::size_t anchor = 0;
    int run = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MParamEvent& event = *points[i];
        if (anchor != 0 && std::fabs(points[anchor]->getStart() - event.getStart()) < sameTime) {
            removed.push_back(points[anchor]);
            anchor = i;
            run = 0;
        } else if (event.getValue() != points[anchor]->getValue()) {
            anchor = i;
            run = 0;
        } else if (++run > 1) {
            removed.push_back(points[i - 1]);
            run = 0;
        }
    }
    return removed;
}

// Passes repeat until one removes nothing.
std::vector<MParamEvent*> MAutoReduction::thinLines(const std::vector<MParamEvent*>& points, double within) {
    std::vector<bool> removed(points.size(), false);
    while (linePass(points, within, removed)) { }
    std::vector<MParamEvent*> result;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (removed[i]) result.push_back(points[i]);
    return result;
}

bool MAutoReduction::linePass(const std::vector<MParamEvent*>& points, double within, std::vector<bool>& removed) {
    std::vector<std::size_t> window;
    bool any = false;
    std::size_t lastKept = points.size();
    for (std::size_t i = points.size(); i-- > 0;)
        if (!removed[i]) {
            lastKept = i;
            break;
        }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (removed[i]) continue;
        window.push_back(i);
        if (window.size() < 3) continue;
        const bool inside = windowWithin(points, window, within);
        const bool atLast = i == lastKept;
        if (inside && !atLast) continue;
        const std::size_t n = window.size();
        const std::size_t removeTo = (atLast && inside) ? n - 1 : n - 2;
        for (std::size_t k = 1; k < removeTo; ++k) {
            removed[window[k]] = true;
            any = true;
        }
        window = { window[n - 2], window[n - 1] };
    }
    return any;
}

bool MAutoReduction::windowWithin(const std::vector<MParamEvent*>& points, const std::vector<std::size_t>& window,
                                  double within) {
    const std::size_t n = window.size();
    const MParamEvent& first = *points[window[0]];
    const MParamEvent& last = *points[window[n - 1]];
    const MParamEvent& mid = *points[window[n - 2]];
    const MParamEvent& before = *points[window[n - 3]];
    if (std::fabs(mid.getStart() - before.getStart()) < sameTime &&
        equalValues(mid.getValue(), before.getValue(), sameValue))
        return true;
    const bool flatBefore = equalValues(before.getValue(), mid.getValue(), cornerValue);
    const bool flatAfter = equalValues(mid.getValue(), last.getValue(), cornerValue);
    if (flatBefore != flatAfter) return false;
    const double span = last.getStart() - first.getStart();
    if (std::fabs(span) < sameTime) return true;
    const double slope = (double(last.getValue()) - first.getValue()) / span;
    const double intercept = first.getValue() - slope * first.getStart();
    double sum = 0.0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const MParamEvent& inner = *points[window[k]];
        sum += inner.getValue() - (slope * inner.getStart() + intercept);
    }
    return std::fabs(sum) <= within;
}
