#include "audio/editors/fades/PCrossFadeEditView.h"

#include "audio/InterpolatorClone.h"
#include "audio/MCrossFade.h"
#include "audio/MFade.h"
#include "audio/PAudioClip.h"
#include "audio/Retained.h"
#include "audio/editors/fades/MEqualPowerInterpolator.h"
#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeMixView.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmLinkedList.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/UTranslationRecord.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "media/PMediaDescriptor.h"
#include "program/PPresetView.h"
#include "program/PStdButton.h"
#include "program/ProgramBitmaps.h"
#include "storage/FDefaultPool.h"
#include "transport/TDiffTimeValue.h"
#include "transport/TGTransport.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(PCrossFadeEditView, UView, 0)

namespace {

UTranslationRecord xfSplineRecord { "Spline Interpolation" };
UTranslationRecord xfLinearRecord { "Linear Interpolation" };
UTranslationRecord xfEqualGainRecord { "Equal Gain" };
UTranslationRecord xfEqualPowerRecord { "Equal Power" };
UTranslationRecord xfPlayFadeRecord { "Play Fade" };
UTranslationRecord xfPlayDryRecord { "Play Dry" };
UTranslationRecord xfPlayRecord { "Play" };
UTranslationRecord xfStopRecord { "Stop" };
UTranslationRecord xfLengthRecord { "Length" };
UTranslationRecord xfAsDefaultRecord { "As Default" };
UTranslationRecord xfRecallDefaultRecord { "Recall Default" };
UTranslationRecord xfFollowRecord { "Follow Editor Domain" };
UTranslationRecord xfOwnRecord { "Use Own Domain" };

constexpr int xfRowHeight { 20 };
constexpr int xfGap { 4 };
constexpr int xfBorderMetric { 0 };
constexpr int xfLastFormat { TTimeDomain::kindCount - 1 };
constexpr std::int32_t xfPlayTags[] { PCrossFadeEditView::playLeftFadeTag, PCrossFadeEditView::playLeftDryTag,
                                      PCrossFadeEditView::playRightFadeTag, PCrossFadeEditView::playRightDryTag,
                                      PCrossFadeEditView::playCrossfadeTag };

MInterpolator* curveThrough(MInterpolator* curve, std::initializer_list<MPoint> points) {
    for (const MPoint& point : points) curve->addPoint(point);
    curve->updateBounds();
    curve->update();
    return curve;
}

void mirrorPoints(MInterpolator* curve) {
    const double top = curve->getMaxY();
    const double bottom = curve->getMinY();
    for (int i = 0; i < curve->getPointCount(); ++i) {
        MPoint* point = curve->getPoint(i);
        point->y = top + bottom - point->y;
    }
}

}  // namespace

PCrossFadeEditView::PCrossFadeEditView(PCurveLink* shared, PAudioClip* leftClip, PAudioClip* rightClip,
                                       bool compactForm)
    : UView(URect(0, 0, viewWidth, 1), nullptr), compact(compactForm) {
    link.assign(shared, this);
    build(leftClip, rightClip);
}

PCrossFadeEditView::~PCrossFadeEditView() {
    if (previewPlayer) previewPlayer->removeDependent(this);
    if (!compact)
        if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
            defaults->setInt(dialogSection, ownDomainKey, ownDomain ? 1 : 0);
            defaults->setInt(dialogSection, lengthDomainKey, lengthFormat);
        }
    if (FDependencies* table = FDependencies::getGlobal()) table->removeDeferred(this);
    link.setPreset(nullptr);
}

PCurveLink* PCrossFadeEditView::getLink() const {
    return dynamic_cast<PCurveLink*>(link.getPreset());
}

// ---- Construction ----------------------------------------------------------------------------

void PCrossFadeEditView::build(PAudioClip* leftClip, PAudioClip* rightClip) {
    const UScheme* scheme = UScheme::getCurrent();
    const int b = scheme ? scheme->getMetric(xfBorderMetric) : 6;
    const int s = PStdButton::getStandardHeight();
    const int left = compact ? b : columnLeft;
    const int width = compact ? columnWidth + s : columnWidth;
    PCurveLink* pair = getLink();
    int top = b;
    leftKind = makeKindSwitch(URect(left, top, left + 2 * s, top + s), leftKindTag, pair->getLeftCurve());
    const int rightLeft = leftKind->getFrame().right + xfGap;
    rightKind = makeKindSwitch(URect(rightLeft, top, rightLeft + 2 * s, top + s), rightKindTag, pair->getRightCurve());
    const int checkLeft = rightKind->getFrame().right + xfGap;
    equalGainSwitch = new UCheckBox(URect(checkLeft, top, checkLeft + 100, top + xfRowHeight), nullptr,
                                    getTranslatedString(&xfEqualGainRecord));
    equalGainSwitch->setClient(this, equalGainTag);
    addSubview(equalGainSwitch);
    equalPowerSwitch = new UCheckBox(URect(checkLeft + 100, top, checkLeft + 200, top + xfRowHeight), nullptr,
                                     getTranslatedString(&xfEqualPowerRecord));
    equalPowerSwitch->setClient(this, equalPowerTag);
    addSubview(equalPowerSwitch);
    top += s + xfGap;
    const int editorsTop = top;
    leftEditor =
        new PFadeCurveEditor(URect(left, top, left + width, top + paneHeight), leftClip, pair->getLeftCurve(), 1);
    addSubview(leftEditor);
    top += paneHeight + xfGap;
    rightEditor =
        new PFadeCurveEditor(URect(left, top, left + width, top + paneHeight), rightClip, pair->getRightCurve(), 4);
    addSubview(rightEditor);
    top += paneHeight + xfGap;
    mixView = new PFadeMixView(URect(left, top, left + width, top + paneHeight), pair, leftEditor->getClipView(),
                               rightEditor->getClipView());
    addSubview(mixView);
    top += paneHeight + xfGap;
    addShapeRow(top, 0);
    top += s + xfGap;
    addShapeRow(top, 1);
    top += s + xfGap;
    if (!compact) {
        const bool bothClips = leftClip && rightClip;
        const URect column[] = { URect(b, editorsTop, columnLeft - xfGap, editorsTop + xfRowHeight),
                                 URect(b, editorsTop + xfRowHeight + xfGap, columnLeft - xfGap,
                                       editorsTop + 2 * xfRowHeight + xfGap),
                                 URect(b, editorsTop + paneHeight + xfGap, columnLeft - xfGap,
                                       editorsTop + paneHeight + xfGap + xfRowHeight),
                                 URect(b, editorsTop + paneHeight + xfRowHeight + 2 * xfGap, columnLeft - xfGap,
                                       editorsTop + paneHeight + 2 * xfRowHeight + 2 * xfGap),
                                 URect(b, editorsTop + 2 * (paneHeight + xfGap), columnLeft - xfGap,
                                       editorsTop + 2 * (paneHeight + xfGap) + xfRowHeight) };
        UTranslationRecord* titles[] = { &xfPlayFadeRecord, &xfPlayDryRecord, &xfPlayFadeRecord, &xfPlayDryRecord,
                                         &xfPlayRecord };
        for (int i = 0; i < 5; ++i) {
            playButtons[i] = new UTextButton(column[i], 0, nullptr, getTranslatedString(titles[i]));
            playButtons[i]->setClient(this, xfPlayTags[i]);
            playButtons[i]->setEnabled(bothClips);
            addSubview(playButtons[i]);
        }
        addDialogControls(editorsTop);
        if (bothClips)
            if (PStudio* studio = PStudio::get()) {
                previewPlayer.reset(retained(studio->lookupPreviewer(PMediaDescriptor::audioClipClass)));
                if (previewPlayer) previewPlayer->addDependent(this);
            }
    }
    // The compact form is as wide as its curves, or as its row of switches where that is wider.
    const int compactWidth = std::max(left + width, equalPowerSwitch->getFrame().right) + b;
    setFrame(URect(0, 0, compact ? compactWidth : viewWidth, top + b), false);
    if (dynamic_cast<MEqualPowerInterpolator*>(pair->getLeftCurve())) {
        setSwitchQuietly(equalPowerSwitch, true);
        applyEqualPowerControls(true);
    }
}

URadioGroup* PCrossFadeEditView::makeKindSwitch(const URect& frame, std::int32_t tag, const MInterpolator* curve) {
    auto* group = new URadioGroup(frame);
    const int s = frame.getHeight();
    UBitmap* picture = ProgramBitmaps::getStandardFrame();
    auto* spline = new UIconSwitch(URect(0, 0, s, s), picture, PFadeShapes::kindIcon(false), 2);
    spline->setTooltip(getTranslatedString(&xfSplineRecord));
    // A switch takes the width of its frame picture, which may be wider than the row is high.
    const int splineWidth = std::max(s, spline->getFrame().getWidth());
    auto* linear = new UIconSwitch(URect(splineWidth, 0, splineWidth + s, s), picture, PFadeShapes::kindIcon(true), 2);
    linear->setTooltip(getTranslatedString(&xfLinearRecord));
    const int width = splineWidth + std::max(s, linear->getFrame().getWidth());
    group->setFrame(URect(frame.left, frame.top, frame.left + width, frame.bottom), false);
    group->addSubview(spline);
    group->addSubview(linear);
    group->setClient(this, tag);
    group->setSelection(PFadeShapes::curveKind(curve) == 0 ? 0 : 1);
    addSubview(group);
    return group;
}

void PCrossFadeEditView::addShapeRow(int top, int row) {
    const int s = PStdButton::getStandardHeight();
    const int left = leftEditor->getFrame().left;
    const int right = leftEditor->getFrame().right;
    UBitmap* picture = ProgramBitmaps::getAlternativeFrame();
    std::vector<UIconSwitch*> buttons;
    for (int k = 0; k < PFadeShapes::shapeCount; ++k) {
        buttons.push_back(new UIconSwitch(URect(0, top, s, top + s), picture,
                                          PFadeShapes::shapeIcon(row * PFadeShapes::shapeCount + k), 3));
        buttons.back()->setClient(this, (row == 0 ? leftShapeTag : rightShapeTag) + k);
    }
    // A switch takes the width of its frame picture, which may be wider than the row is high:
    // the compact row stands them side by side at that width.
    const int w = std::max(s, buttons.front()->getFrame().getWidth());
    const int count = static_cast<int>(buttons.size());
    const float step = compact ? static_cast<float>(w)
                               : static_cast<float>(w) + static_cast<float>(columnWidth - count * w) / (count - 1.0f);
    float x = compact ? static_cast<float>(right - count * w) : static_cast<float>(left);
    for (UIconSwitch* button : buttons) {
        const int at = static_cast<int>(x);
        button->setFrame(URect(at, top, at + button->getFrame().getWidth(), top + s), false);
        addSubview(button);
        x += step;
    }
}

void PCrossFadeEditView::addDialogControls(int top) {
    const int left = lengthLabelLeft;
    addSubview(
        new ULabel(URect(left, top, lengthLabelRight, top + xfRowHeight), getTranslatedString(&xfLengthRecord), 0, 0));
    top += xfRowHeight + xfGap;
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    std::int32_t stored = 0;
    if (defaults && defaults->readInt(dialogSection, ownDomainKey, stored) && stored != 0) {
        ownDomain = true;
        std::int32_t format = lengthFormat;
        if (defaults->readInt(dialogSection, lengthDomainKey, format) && format >= 0 && format <= xfLastFormat)
            lengthFormat = format;
    }
    buildLengthValue();
    swapLengthControl(lengthFormat == musicalFormat);
    top += xfRowHeight + xfGap;
    buildDomainMenu(URect(left, top, lengthLabelRight, top + xfRowHeight));
    top += xfRowHeight + 3 * xfGap;
    auto* asDefault = new UTextButton(URect(left, top, lengthLabelRight, top + xfRowHeight), 0, nullptr,
                                      getTranslatedString(&xfAsDefaultRecord));
    asDefault->setClient(this, asDefaultTag);
    addSubview(asDefault);
    top += xfRowHeight + xfGap;
    auto* recall = new UTextButton(URect(left, top, lengthLabelRight, top + xfRowHeight), 0, nullptr,
                                   getTranslatedString(&xfRecallDefaultRecord));
    recall->setClient(this, recallDefaultTag);
    addSubview(recall);
    top += xfRowHeight + xfGap;
    addSubview(new PPresetView(UPoint(left, top), getLink(), presetCategory));
}

TTimeDomain PCrossFadeEditView::domainOf(int format) const {
    if (format == musicalFormat) {
        TGTransport* transport = TGTransport::get();
        if (transport && transport->getTempoTrack() && transport->getSignatureTrack())
            return TTimeDomain(transport->getTempoTrack(), transport->getSignatureTrack());
        return TTimeDomain();
    }
    TGTransport* transport = TGTransport::get();
    return TTimeDomain(format, transport ? transport->getSampleRate() : TGTransport::defaultSampleRate);
}

void PCrossFadeEditView::buildLengthValue() {
    if (lengthFormat == musicalFormat) {
        lengthValue.reset(new TDiffTimeValue(domainOf(musicalFormat), 0.0, 0.0));
        return;
    }
    auto* value = new TTimeValue(domainOf(lengthFormat), false);
    value->setTime(TTime(TTimeDomain::secondsDomain, 1.0));
    lengthValue.reset(value);
}

void PCrossFadeEditView::swapLengthControl(bool musical) {
    URect frame(lengthLabelLeft, 0, lengthLabelRight, xfRowHeight);
    if (lengthControl) {
        frame = lengthControl->getFrame();
        removeSubview(lengthControl);
        lengthControl->release();
    } else if (leftEditor) {
        const int top = leftEditor->getFrame().top + xfRowHeight + xfGap;
        frame = URect(lengthLabelLeft, top, lengthLabelRight, top + xfRowHeight);
    }
    if (musical)
        lengthControl = new UTextEdit(frame, 0, lengthValue.get(), nullptr);
    else
        lengthControl = new TTimeControl(frame, 0, lengthValue.get());
    addSubview(lengthControl);
}

void PCrossFadeEditView::buildDomainMenu(const URect& frame) {
    auto* menu = new UMenu("");
    for (int format = 0; format <= xfLastFormat; ++format)
        menu->appendItem(TTimeDomain::getKindName(format), 0, nullptr);
    menu->appendItem(UMenuItem::separatorText, 0, nullptr);
    menu->appendItem(getTranslatedString(&xfFollowRecord), 0, nullptr);
    menu->appendItem(getTranslatedString(&xfOwnRecord), 0, nullptr);
    domainMenu = new UOptionMenu(frame, 0, menu, nullptr, 0, false);
    domainMenu->setClient(this, domainTag);
    addSubview(domainMenu);
    refreshDomainMenu();
}

void PCrossFadeEditView::refreshDomainMenu() {
    if (!domainMenu) return;
    UMenu* menu = domainMenu->getMenu();
    for (int index = 0; index < menu->getItemCount(); ++index)
        if (UMenuItem* item = menu->getItemAt(index))
            item->setChecked(index == lengthFormat || (index == xfLastFormat + 2 && !ownDomain) ||
                             (index == xfLastFormat + 3 && ownDomain));
    domainMenu->setValue(lengthFormat);
}

// ---- Notifications ---------------------------------------------------------------------------

void PCrossFadeEditView::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == link.getPreset()) {
        linkChanged();
        return;
    }
    if (sender && previewPlayer && sender == previewPlayer.get()) {
        previewStateChanged();
        return;
    }
    if (auto* value = dynamic_cast<UValue*>(sender); value && message == UValue::valueChanged) {
        valueChanged(value);
        return;
    }
    UView::update(sender, message);
}

void PCrossFadeEditView::linkChanged() {
    PCurveLink* pair = getLink();
    if (!pair || syncing) return;
    CmLinkedList changed;
    pair->getChanged(changed);
    pair->clearChanged();
    const bool leftChanged = changed.includes(pair->getLeftCurve());
    const bool rightChanged = changed.includes(pair->getRightCurve());
    syncing = true;
    if (leftChanged != rightChanged) {
        const int from = leftChanged ? 0 : 1;
        if (equalGainSwitch->getValue() != 0)
            mirrorCurve(from, 1 - from);
        else if (equalPowerSwitch->getValue() != 0)
            copyMiddlePoint(from, 1 - from);
        lastEdited = leftChanged ? leftEdited : rightEdited;
        // What the sync changed is the view's own: it must not come back as the user's edit.
        pair->clearChanged();
        if (FDependencies* table = FDependencies::getGlobal()) table->removeDeferred(pair);
        mixView->update(pair, PMultiPreset::membersChanged);
    }
    followKinds();
    const bool bothPower = dynamic_cast<MEqualPowerInterpolator*>(pair->getLeftCurve()) &&
                           dynamic_cast<MEqualPowerInterpolator*>(pair->getRightCurve());
    syncing = false;
    if (bothPower && equalPowerSwitch->getValue() == 0) {
        setSwitchQuietly(equalPowerSwitch, true);
        applyEqualPowerControls(true);
    } else if (!bothPower && equalPowerSwitch->getValue() != 0) {
        setSwitchQuietly(equalPowerSwitch, false);
        setEqualPower(false);
    }
}

void PCrossFadeEditView::followKinds() {
    PCurveLink* pair = getLink();
    for (int member : { 0, 1 }) {
        const int kind = PFadeShapes::curveKind(pair->getCurve(member));
        if (kind >= 0 && getKindSwitch(member)->getSelection() != kind) getKindSwitch(member)->setSelection(kind);
    }
}

void PCrossFadeEditView::setSwitchQuietly(UCheckBox* box, bool on) {
    if (box && (box->getValue() != 0) != on) box->getValueObject()->setValue(on ? 1 : 0);
}

void PCrossFadeEditView::valueChanged(UValue* value) {
    const std::int32_t tag = value->getTag();
    if (tag >= leftShapeTag && tag < leftShapeTag + PFadeShapes::shapeCount) {
        if (value->getValue() != 0) applyShape(0, tag - leftShapeTag);
        return;
    }
    if (tag >= rightShapeTag && tag < rightShapeTag + PFadeShapes::shapeCount) {
        if (value->getValue() != 0) applyShape(1, tag - rightShapeTag);
        return;
    }
    switch (tag) {
    case equalGainTag:
        if (value->getValue() == 0) break;
        if (equalPowerSwitch->getValue() != 0) {
            setSwitchQuietly(equalPowerSwitch, false);
            setEqualPower(false);
        }
        mirrorCurve(lastEdited == leftEdited ? 0 : 1, lastEdited == leftEdited ? 1 : 0);
        break;
    case equalPowerTag: setEqualPower(value->getValue() != 0); break;
    case leftKindTag:
    case rightKindTag: setCurveKind(tag, value->getValue() == 1); break;
    case asDefaultTag: storeDefaults(); break;
    case recallDefaultTag: recallDefaults(); break;
    case playLeftFadeTag:
    case playRightFadeTag:
    case playCrossfadeTag:
    case playLeftDryTag:
    case playRightDryTag: playPreview(tag); break;
    case stopTag:
        if (previewPlayer) previewPlayer->stop();
        break;
    case domainTag: {
        const int index = value->getValue();
        if (index == xfLastFormat + 2 || index == xfLastFormat + 3) {
            ownDomain = index == xfLastFormat + 3;
            refreshDomainMenu();
        } else if (index >= 0 && index <= xfLastFormat) {
            setLengthDomain(index, true);
        }
        break;
    }
    default: break;
    }
}

// ---- Curves ----------------------------------------------------------------------------------

void PCrossFadeEditView::applyShape(int member, int index) {
    MInterpolator* curve = getLink()->getCurve(member);
    if (equalPowerSwitch->getValue() != 0)
        PFadeShapes::applyEqualPowerShape(curve, member == 1, index);
    else
        PFadeShapes::applyTableShape(curve, member == 1 ? PFadeShapes::rising : PFadeShapes::falling, index);
}

void PCrossFadeEditView::mirrorCurve(int from, int to) {
    PCurveLink* pair = getLink();
    MInterpolator* source = pair->getCurve(from);
    MInterpolator* target = pair->getCurve(to);
    if (!source || !target) return;
    const bool wasSyncing = syncing;
    syncing = true;
    if (source->getClass() == target->getClass()) {
        target->clearPoints();
        target->setRangesFrom(source);
        target->copyPoints(source);
        mirrorPoints(target);
        target->update();
    } else {
        auto* copy = static_cast<MInterpolator*>(source->clone());
        mirrorPoints(copy);
        copy->update();
        pair->setPreset(to, copy);
    }
    syncing = wasSyncing;
}

void PCrossFadeEditView::copyMiddlePoint(int from, int to) {
    PCurveLink* pair = getLink();
    MInterpolator* source = pair->getCurve(from);
    MInterpolator* target = pair->getCurve(to);
    if (!source || !target || source->getPointCount() < 2 || target->getPointCount() < 2) return;
    const bool wasSyncing = syncing;
    syncing = true;
    target->replacePointAt(1, *source->getPoint(1));
    target->update();
    syncing = wasSyncing;
}

void PCrossFadeEditView::applyEqualPowerControls(bool on) {
    leftKind->setGroupEnabled(!on);
    rightKind->setGroupEnabled(!on);
    for (PFadeCurveEditor* editor : { leftEditor, rightEditor }) {
        editor->setOption(MCurveView::optionAddOnClick, !on);
        editor->setMinPointCount(on ? 3 : 2);
    }
    mixView->setSumLineMode(on ? PFadeMixView::powerLine : PFadeMixView::averageLine);
    mixView->invalidate();
    if (on) setSwitchQuietly(equalGainSwitch, false);
}

void PCrossFadeEditView::setEqualPower(bool on) {
    applyEqualPowerControls(on);
    if (on) {
        FSharedHolder<PCurveLink> pair(
            new PCurveLink(curveThrough(new MEqualPowerInterpolator(), { { 0, 100 }, { 50, 50 }, { 100, 0 } }),
                           curveThrough(new MEqualPowerInterpolator(), { { 0, 0 }, { 50, 50 }, { 100, 100 } })));
        syncing = true;
        link.replacePreset(pair.get(), nullptr);
        syncing = false;
        getLink()->clearChanged();
        return;
    }
    setCurveKind(leftKindTag, leftKind->getSelection() == 1);
    setCurveKind(rightKindTag, rightKind->getSelection() == 1);
}

void PCrossFadeEditView::setCurveKind(std::int32_t tag, bool linear) {
    const int member = tag == leftKindTag ? 0 : 1;
    PCurveLink* pair = getLink();
    MInterpolator* curve = pair->getCurve(member);
    if (!curve || PFadeShapes::curveKind(curve) == (linear ? 1 : 0)) return;
    pair->setPreset(member, PFadeShapes::convertedCurve(curve, linear));
}

void PCrossFadeEditView::storeDefaults() {
    PCurveLink* pair = getLink();
    MCrossFade::storeDefaultCurves(pair->getLeftCurve(), pair->getRightCurve());
    if (!compact && lengthValue) MCrossFade::setDefaultLength(getLength());
}

void PCrossFadeEditView::recallDefaults() {
    MInterpolator* left = nullptr;
    MInterpolator* right = nullptr;
    MCrossFade::getDefaultCurves(left, right);
    if (!left || !right) {
        if (left) left->release();
        if (right) right->release();
        left = MFade::getDefaultFadeOutCurve();
        right = MFade::getDefaultFadeInCurve();
    }
    if (!left || !right) {
        if (left) left->release();
        if (right) right->release();
        return;
    }
    left->setRanges(0, 100, 0, 100);
    right->setRanges(0, 100, 0, 100);
    FSharedHolder<PCurveLink> pair(new PCurveLink(left, right));
    link.replacePreset(pair.get(), nullptr);
    if (!compact && lengthValue) setLength(MCrossFade::getDefaultLength());
}

void PCrossFadeEditView::setClips(PCurveLink* newLink, PAudioClip* leftClip, PAudioClip* rightClip) {
    leftEditor->getClipView()->setClip(leftClip);
    rightEditor->getClipView()->setClip(rightClip);
    if (newLink && newLink != getLink()) {
        syncing = true;
        link.replacePreset(newLink, nullptr);
        syncing = false;
        getLink()->clearChanged();
        followKinds();
    }
    mixView->invalidate();
}

// ---- Length ----------------------------------------------------------------------------------

double PCrossFadeEditView::getLength() const {
    if (auto* time = dynamic_cast<TTimeValue*>(lengthValue.get()))
        return time->getTime().getValueIn(TTimeDomain::secondsDomain);
    if (auto* diff = dynamic_cast<TDiffTimeValue*>(lengthValue.get())) {
        TTime start;
        TTime end;
        diff->getTimes(start, end);
        return end.getValueIn(TTimeDomain::secondsDomain) - start.getValueIn(TTimeDomain::secondsDomain);
    }
    return 0.0;
}

void PCrossFadeEditView::setLength(double seconds) {
    if (auto* time = dynamic_cast<TTimeValue*>(lengthValue.get())) {
        time->setTime(TTime(TTimeDomain::secondsDomain, seconds));
    } else if (auto* diff = dynamic_cast<TDiffTimeValue*>(lengthValue.get())) {
        const TTimeDomain& domain = diff->getDomain();
        diff->setTimes(TTime(domain, 0.0),
                       TTime(domain, TTime(TTimeDomain::secondsDomain, seconds).getValueIn(domain)));
    }
}

int PCrossFadeEditView::getLengthDomain() const {
    return lengthValue ? lengthFormat : TTimeDomain::seconds;
}

void PCrossFadeEditView::setLengthDomain(int format, bool force) {
    if (!lengthValue || (ownDomain && !force) || format < 0 || format > xfLastFormat) return;
    const double seconds = getLength();
    const bool wasMusical = lengthFormat == musicalFormat;
    const bool musical = format == musicalFormat;
    CmObject* client = lengthValue->getClient();
    const std::int32_t tag = lengthValue->getTag();
    lengthFormat = format;
    if (wasMusical != musical) {
        buildLengthValue();
        lengthValue->setClient(client, tag);
        setLength(seconds);
        swapLengthControl(musical);
    } else if (auto* time = dynamic_cast<TTimeValue*>(lengthValue.get())) {
        time->setDomain(domainOf(format));
    } else if (auto* diff = dynamic_cast<TDiffTimeValue*>(lengthValue.get())) {
        diff->setDomain(domainOf(format));
    }
    refreshDomainMenu();
}

// ---- Previews --------------------------------------------------------------------------------

UTextButton* PCrossFadeEditView::getPlayButton(std::int32_t tag) const {
    for (int i = 0; i < 5; ++i)
        if (xfPlayTags[i] == tag || (playButtons[i] && playButtons[i]->getValueObject() &&
                                     playButtons[i]->getValueObject()->getTag() == tag && tag == stopTag))
            return playButtons[i];
    return nullptr;
}

bool PCrossFadeEditView::isPreviewPlaying() const {
    return previewPlayer && previewPlayer->isPlaying();
}

PAudioClip* PCrossFadeEditView::renderPreview(std::int32_t tag) const {
    PClipInterpolatorView* leftView = leftEditor->getClipView();
    PClipInterpolatorView* rightView = rightEditor->getClipView();
    PAudioClip* leftClip = leftView->getClip();
    PAudioClip* rightClip = rightView->getClip();
    if (!leftClip || !rightClip) return nullptr;
    PCurveLink* pair = getLink();
    AudioStream* rendered = nullptr;
    if (tag == playLeftFadeTag)
        rendered = MFade::renderFadeOutNow(pair->getLeftCurve(), leftClip->getAudioCluster(), leftView->getStart(),
                                           leftView->getLength(), true);
    else if (tag == playRightFadeTag)
        rendered = MFade::renderFadeInNow(pair->getRightCurve(), rightClip->getAudioCluster(), rightView->getStart(),
                                          rightView->getLength(), true);
    else if (tag == playCrossfadeTag)
        rendered =
            MCrossFade::renderCrossFadeNow(pair->getLeftCurve(), leftClip->getAudioCluster(), leftView->getStart(),
                                           pair->getRightCurve(), rightClip->getAudioCluster(), rightView->getStart(),
                                           std::min(leftView->getLength(), rightView->getLength()), true, 1.0f, 1.0f);
    if (!rendered) return nullptr;
    // A clip of its own that never enters a pool.
    auto* clip = new PAudioClip();
    FSharedHolder<AudioCluster> cluster(new AudioCluster(rendered));
    rendered->release();
    clip->setAudioCluster(cluster.get(), false);
    return clip;
}

void PCrossFadeEditView::playPreview(std::int32_t tag) {
    if (!previewPlayer) return;
    if (tag == playLeftDryTag || tag == playRightDryTag) {
        PClipInterpolatorView* view = (tag == playLeftDryTag ? leftEditor : rightEditor)->getClipView();
        if (view->getClip()) previewPlayer->play(view->getClip(), view->getStart(), view->getLength(), this, 1.0f);
        return;
    }
    if (previewPlayer->isPlaying()) return;
    FSharedHolder<PAudioClip> clip(renderPreview(tag));
    if (!clip) return;
    previewClip.reset(clip.take());
    previewPlayer->play(previewClip.get(), 0, previewClip->getFrameCount(), this, 1.0f);
}

void PCrossFadeEditView::previewStateChanged() {
    const bool playing = previewPlayer->isPlaying();
    for (int i = 0; i < 5; ++i) {
        if (!playButtons[i]) continue;
        const std::int32_t tag = xfPlayTags[i];
        if (tag == playLeftDryTag || tag == playRightDryTag) {
            playButtons[i]->setEnabled(!playing);
            continue;
        }
        playButtons[i]->setTitle(getTranslatedString(playing                   ? &xfStopRecord
                                                     : tag == playCrossfadeTag ? &xfPlayRecord
                                                                               : &xfPlayFadeRecord));
        playButtons[i]->setTag(playing ? stopTag : tag);
    }
    if (!playing) previewClip.reset();
}
