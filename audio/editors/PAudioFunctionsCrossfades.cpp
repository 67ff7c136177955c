// "Apply Crossfade Length" of PAudioFunctions: the crossfade editor's length
// applied to the selected crossfades, cut to what the material allows.

#include "audio/MAudioEvent.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/PCrossfadeAnalysis.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "timeedit/MTimeView.h"
#include "transport/TTime.h"

#include <algorithm>
#include <limits>

bool PAudioFunctions::applyCrossfadeLength(GAction* action, bool perform, bool query, MMacroCommand* outer) {
    auto* sent = action ? dynamic_cast<MAudioEvent*>(action->getObjectAttribute(eventAttribute)) : nullptr;
    if (!sent) return false;
    if (query) return true;
    auto* requested = dynamic_cast<TTime*>(action->getObjectAttribute(lengthAttribute));
    MEditContext* viewContext = view ? view->getContext() : nullptr;
    if (!requested || !viewContext) return false;
    const double minimum = PCrossfadeAnalysis::getMinimumCrossfadeLength(viewContext);
    const double length = std::max(requested->getValueIn(TTimeDomain()), minimum);
    PEventTargetList targets;
    collectTargets(targets, false, true);
    PEventTargetList kept = keptCrossfadeTargets(targets);
    if (std::none_of(kept.begin(), kept.end(), [sent](const PEventTarget& t) { return t.getEvent() == sent; }))
        kept = { PEventTarget(sent, contextFor(sent)) };
    FSharedHolder<MMacroCommand> own;
    MMacroCommand* macro = outer;
    if (!macro) {
        own.reset(new MMacroCommand);
        macro = own.get();
    }
    std::vector<PCrossfadeAnalysis::MovedStart> moved;
    double reached = std::numeric_limits<double>::max();
    for (const PEventTarget& target : kept) {
        MAudioEvent* left = target.getEvent();
        MAudioEvent* right = left->getCrossFadePartner();
        auto* context = dynamic_cast<MEditContext*>(target.getContext());
        if (!right || !context) continue;
        double fitted = length;
        double leftEnd = 0.0;
        double rightStart = 0.0;
        if (!PCrossfadeAnalysis::computeCrossfadeBounds(left, right, context, fitted, leftEnd, rightStart)) continue;
        PCrossfadeAnalysis::addResize(*macro, context, left, right, leftEnd, rightStart, moved);
        reached = std::min(reached, fitted);
    }
    // The editor shows the length that was possible.
    if (reached != std::numeric_limits<double>::max()) *requested = TTime(TTimeDomain(), reached);
    if (outer || macro->isEmpty()) return true;
    if (perform)
        macro->performWithActionIfNotEmpty(action, action->getTitle().getChars(), viewContext->getRoot());
    else
        macro->fillAction(action, action->getTitle().getChars(), viewContext->getRoot());
    return true;
}
