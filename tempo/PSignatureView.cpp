#include "tempo/PSignatureView.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEditContext.h"
#include "engine/MMacroCommand.h"
#include "engine/MRoot.h"
#include "engine/TSigInsertCommand.h"
#include "engine/TSigModifyCommand.h"
#include "engine/TSigRemoveCommand.h"
#include "graphed/GAction.h"
#include "graphed/GDrawTool.h"
#include "graphed/GNullManipulator.h"
#include "graphed/GSelectTool.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "tempo/PSignatureMoveManip.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeSignature.h"

#include <cmath>
#include <cstdio>
#include <vector>

TARVEX_DEFINE_CLASS(PSignatureView, MTimeView, 0)

namespace {

constexpr const char* signatureEditCategory { "Edit" };
constexpr const char* signatureSelectAll { "Select All" };
constexpr const char* signatureSelectNone { "Select None" };
constexpr const char* signatureDelete { "Delete" };
constexpr const char* signatureObjectAttribute { "Object" };

}  // namespace

PSignatureView::PSignatureView(const URect& frame, TSignatureTrack* track, MEditContext* context)
    : MTimeView(frame, context, nullptr), track(track) {
    // The editor's tool choice reaches this lane too: the draw tool adds signatures.
    setViewerFlags(getViewerFlags() | GViewer::followsTool);
    if (track) {
        track->retain();
        track->addDependent(this);
    }
    followedTempo = tempoTrack();
    if (followedTempo) {
        followedTempo->retain();
        followedTempo->addDependent(this);
    }
}

PSignatureView::~PSignatureView() {
    if (value) {
        value->setClient(nullptr, 0);
        value->release();
    }
    if (followedTempo) {
        followedTempo->removeDependent(this);
        followedTempo->release();
    }
    if (track) {
        track->removeDependent(this);
        track->release();
    }
}

void PSignatureView::setSignatureValue(TSignatureValue* newValue) {
    if (newValue) newValue->retain();
    if (value) value->release();
    value = newValue;
    if (value == nullptr) return;
    value->setClient(this, signatureTag);
    value->setEnabled(false);
}

TTempoTrack* PSignatureView::tempoTrack() const {
    MEditContext* context = getContext();
    MRoot* root = context ? context->getRoot() : nullptr;
    return root ? root->getTempoTrack() : nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

int PSignatureView::columnOfTicks(std::int32_t ticks) const {
    const TTempoTrack* tempo = tempoTrack();
    std::int32_t x = 0;
    if (tempo) timeToPixel(TTime(TTimeDomain::secondsDomain, tempo->ticksToSeconds(ticks)), x);
    return x;
}

std::int32_t PSignatureView::barAtColumn(int x) const {
    const TTempoTrack* tempo = tempoTrack();
    if (tempo == nullptr || track == nullptr) return 0;
    TTime time;
    pixelToTime(x, time);
    const auto ticks =
        static_cast<std::int32_t>(std::lround(tempo->secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain))));
    return track->snapToBar(std::max(ticks, 0), 0, 0);
}

void PSignatureView::markBounds(const TTimeSignature& signature, URect& out) const {
    const int x = columnOfTicks(signature.position);
    out = URect(x - boundsLeft, 1, x + boundsRight, getHeight() - 1);
}

bool PSignatureView::getObjectRect(CmObject* object, URect& out) {
    const auto* signature = dynamic_cast<const TTimeSignature*>(object);
    if (signature == nullptr) return false;
    markBounds(*signature, out);
    return true;
}

bool PSignatureView::getSelectionRect(GSelection* selection, URect& out) {
    if (MTimeView::getSelectionRect(selection, out)) return true;
    if (selection == nullptr || selection->isEmpty()) return false;
    bool any = false;
    auto iterator = selection->createIterator();
    while (CmObject* object = iterator->next()) {
        URect bounds;
        if (!getObjectRect(object, bounds)) continue;
        if (any)
            out.unionWith(bounds);
        else
            out = bounds;
        any = true;
    }
    return any;
}

CmObject* PSignatureView::findObjectAt(const UPoint& point) {
    if (track == nullptr) return nullptr;
    const TTempoTrack* tempo = tempoTrack();
    TTime time;
    pixelToTime(point.x, time);
    const double ticks = tempo ? tempo->secondsToTicks(time.getValueIn(TTimeDomain::secondsDomain)) : 0.0;
    TSignatureAccessor reader(track, TSignatureAccessor::readMode);
    for (reader.first(); const TTimeSignature* signature = reader.next();) {
        URect bounds;
        markBounds(*signature, bounds);
        if (bounds.contains(point)) return const_cast<TTimeSignature*>(signature);
        if (signature->position > ticks) break;
    }
    return nullptr;
}

bool PSignatureView::collectObjectsInRect(const URect& rect, CmContainer& list) {
    if (track == nullptr) return false;
    bool any = false;
    TSignatureAccessor reader(track, TSignatureAccessor::readMode);
    for (reader.first(); const TTimeSignature* signature = reader.next();) {
        const int x = columnOfTicks(signature->position);
        if (x < rect.left || x > rect.right) continue;
        list.add(const_cast<TTimeSignature*>(signature));
        any = true;
    }
    return any;
}

bool PSignatureView::constrainPoint(UPoint& point, CmObject*) {
    point.x = columnOfTicks(barAtColumn(point.x));
    point.y = 0;
    return true;
}

// ---- Drawing ----------------------------------------------------------------------------------

void PSignatureView::drawMarkAt(UDrawPort& port, const TTimeSignature& signature, const UPoint& at, bool selected) {
    UScheme* scheme = getScheme();
    const int x = at.x;
    const int middle = at.y + getHeight() / 2;
    port.setPen(UPen(scheme ? scheme->getColor(markColor) : UColor()));
    port.moveTo(UPoint(x, at.y));
    port.lineTo(UPoint(x, middle));
    port.lineTo(UPoint(x + markTick, middle));
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d", signature.numerator, signature.denominator);
    if (scheme) {
        UFont font = scheme->getFont(markFont);
        font.setColor(scheme->getColor(markColor));
        port.setFont(font);
    }
    port.drawText(text, UPoint(x + textOffset, middle + 5));
    if (selected) {
        port.setPenColorIndex(frameColor);
        port.frameRect(URect(x - boundsLeft, at.y + 1, x + boundsRight, at.y + getHeight() - 1));
    }
}

bool PSignatureView::drawGrid(UDrawPort& port, const URect& rect) {
    MTimeView::drawGrid(port, rect);
    if (track == nullptr) return true;
    GSelection* selection = getSelection();
    TSignatureAccessor reader(track, TSignatureAccessor::readMode);
    for (reader.first(); const TTimeSignature* signature = reader.next();) {
        const int x = columnOfTicks(signature->position);
        if (x > rect.right) break;
        if (x < rect.left - drawMargin) continue;
        drawMarkAt(port, *signature, UPoint(x, 0), selectionShown && selection && selection->includes(signature));
    }
    refreshValue();
    return true;
}

void PSignatureView::refreshValue() {
    if (value == nullptr || !selectionShown) return;
    GSelection* selection = getSelection();
    if (selection && selection->getCount() == 1) {
        auto iterator = selection->createIterator();
        if (const auto* signature = dynamic_cast<const TTimeSignature*>(iterator->next())) {
            value->setEnabled(true);
            if (value->getNumerator() != signature->numerator || value->getDenominator() != signature->denominator)
                value->setRational(signature->numerator, signature->denominator);
            return;
        }
    }
    value->setEnabled(false);
}

void PSignatureView::redraw() {
    invalidateRect(URect(getWidth(), getHeight()));
}

// Painting shows the selection too: only a change redraws.
bool PSignatureView::hideSelection(GSelection*) {
    if (!selectionShown) return true;
    selectionShown = false;
    redraw();
    return true;
}

bool PSignatureView::showSelection(GSelection*) {
    refreshValue();
    if (selectionShown) return true;
    selectionShown = true;
    redraw();
    return true;
}

// ---- Editing ----------------------------------------------------------------------------------

bool PSignatureView::addSignatureAt(const UPoint& point) {
    MEditContext* context = getContext();
    if (track == nullptr || context == nullptr) return false;
    const std::int32_t bar = barAtColumn(point.x + 2);
    std::int32_t placed = -1;
    {
        TSignatureAccessor writer(track, TSignatureAccessor::writeMode);
        placed = writer.insert(bar, 4, 4);
        if (placed < 0 || writer.findAt(placed) == nullptr) return false;
    }
    reselect = placed;
    FSharedHolder<TSigInsertCommand> command(new TSigInsertCommand(track, placed, 4, 4));
    command->performDone(addTitle, context->getRoot(), true);
    return true;
}

GManipulator* PSignatureView::createManipulatorFor(GTool* tool, const UPoint& point) {
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (dynamic_cast<GDrawTool*>(tool)) {
        addSignatureAt(point);
        return new GNullManipulator(true);
    }
    if (!dynamic_cast<GSelectTool*>(tool) || (modifiers & UController::shiftBit)) return nullptr;
    auto* signature = dynamic_cast<TTimeSignature*>(findObjectAt(point));
    if (signature == nullptr) {
        // An Alt-click adds at once; a plain press adds only as the first of a double click.
        if (!(modifiers & UController::altBit) && !(controller && controller->isDoubleClick())) return nullptr;
        addSignatureAt(point);
        return new GNullManipulator(true);
    }
    GSelection* selection = getSelection();
    if (!selection->includes(signature)) {
        selection->removeAll();
        selection->add(signature);
        showSelection(selection);
        redraw();
    }
    if (track->getFirst() == signature) return new GNullManipulator(false);
    if (controller && !controller->waitForDragStart()) return nullptr;
    return new PSignatureMoveManip(this, point, signature);
}

void PSignatureView::modifySelected() {
    GSelection* selection = getSelection();
    MEditContext* context = getContext();
    if (value == nullptr || selection == nullptr || selection->getCount() != 1 || context == nullptr) return;
    auto iterator = selection->createIterator();
    const auto* signature = dynamic_cast<const TTimeSignature*>(iterator->next());
    if (signature == nullptr) return;
    const std::int32_t position = signature->position;
    reselect = position;
    FSharedHolder<TSigModifyCommand> command(new TSigModifyCommand(track, position,
                                                                   static_cast<std::int16_t>(value->getNumerator()),
                                                                   static_cast<std::int16_t>(value->getDenominator())));
    command->perform(modifyTitle, context->getRoot());
}

bool PSignatureView::deleteSelection(GAction* action) {
    MEditContext* context = getContext();
    GSelection* selection = getSelection();
    if (track == nullptr || context == nullptr || selection == nullptr) return false;
    std::int32_t first = 0;
    {
        TSignatureAccessor reader(track, TSignatureAccessor::readMode);
        const TTimeSignature* head = reader.first();
        first = head ? head->position : 0;
    }
    if (action) {
        if (CmObject* object = action->getObjectAttribute(signatureObjectAttribute)) {
            const auto* signature = dynamic_cast<const TTimeSignature*>(object);
            if (signature == nullptr || signature->position == first) return false;
            FSharedHolder<TSigRemoveCommand> command(new TSigRemoveCommand(track, signature->position));
            command->fillAction(action, removeTitle, context->getRoot());
            return true;
        }
    }
    std::vector<std::int32_t> positions;
    auto iterator = selection->createIterator();
    while (CmObject* object = iterator->next())
        if (const auto* signature = dynamic_cast<const TTimeSignature*>(object))
            if (signature->position != first) positions.push_back(signature->position);
    if (positions.empty()) return false;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    for (std::int32_t position : positions) macro->append(new TSigRemoveCommand(track, position));
    selection->removeAll();
    macro->execute();
    if (action)
        macro->performDoneWithAction(action, deleteTitle, context->getRoot(), true);
    else
        macro->performDone(deleteTitle, context->getRoot(), true);
    return true;
}

void PSignatureView::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == track) {
        GSelection* selection = getSelection();
        selection->removeAll();
        if (reselect >= 0) {
            if (const TTimeSignature* again = track->findAt(reselect))
                selection->add(const_cast<TTimeSignature*>(again));
            reselect = -1;
            showSelection(selection);
        }
        redraw();
        return;
    }
    if (sender != nullptr && sender == followedTempo) {
        redraw();
        return;
    }
    if (sender != nullptr && sender == value) {
        modifySelected();
        return;
    }
    MTimeView::update(sender, message);
}

int PSignatureView::handleMessage(FMessage* message) {
    const bool submit = message->isId(GAction::submitMessage);
    if (submit || message->isId(GAction::canPerformMessage)) {
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (action && action->getCategory() == signatureEditCategory) {
            GSelection* selection = getSelection();
            if (action->getName() == signatureSelectAll) {
                if (!submit) return 1;
                selection->setNotify(false);
                selection->removeAll();
                TSignatureAccessor reader(track, TSignatureAccessor::readMode);
                for (reader.first(); const TTimeSignature* signature = reader.next();)
                    selection->add(const_cast<TTimeSignature*>(signature));
                selection->setNotify(true);
                showSelection(selection);
                redraw();
                return 2;
            }
            if (action->getName() == signatureSelectNone) {
                if (!submit) return 1;
                hideSelection(selection);
                selection->removeAll();
                return 2;
            }
            if (action->getName() == signatureDelete) {
                if (!submit) return selection->isEmpty() ? 0 : 1;
                return deleteSelection(action) ? 1 : 0;
            }
        }
    }
    return MTimeView::handleMessage(message);
}
