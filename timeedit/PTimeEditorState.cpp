// The remembered state of PTimeEditor: the block it adds to the window
// geometry of a layout, and the editor kind's defaults.
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "graphed/GToolGroup.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UScrollValue.h"
#include "storage/FDefaults.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleSnapValue.h"
#include "transport/TGTransport.h"
#include "transport/TTimeValue.h"

#include <cmath>

namespace {

constexpr std::uint32_t currentTag { 0x792C39F7 };
constexpr std::uint32_t snapToolTag { 0x66F5DD8A };
constexpr std::uint32_t rangeOnlyTag { 0xE91BF8A2 };
constexpr int reservedBytes { 64 };
constexpr std::uint32_t snapFlag { 0x1 };
constexpr double nearlyEqual { 1e-7 };

constexpr const char* zoomKey { "Window Zoom Factor" };
constexpr const char* autoScrollKey { "Auto Scroll OnOff" };
constexpr const char* displayFormatKey { "Display Format" };
constexpr const char* snapStateKey { "Snap State" };
constexpr const char* toolKey { "Tool Selected" };
constexpr double wholeRangeZoom { 0.0 };
constexpr double zoomedOutZoom { -1.0 };

bool restores(const char* option) {
    UWindowManager* manager = UWindowManager::peekInstance();
    if (!manager) return true;
    return UWindowManager::isApplyingLayout() || manager->restoresOption(option) ||
           manager->layoutIncludesOption(option, manager->getCurrentIndex());
}

bool usableZoom(double zoom) {
    return std::isfinite(zoom) && zoom > 0.0;
}

}  // namespace

bool PTimeEditor::storeGeometry(FStream* stream) {
    if (!GEditor::storeGeometry(stream)) return false;
    TTime start(startValue->getTime());
    TTime end(endValue->getTime());
    getVisibleRange(start, end);
    stream->writeUInt32(currentTag);
    stream->writeDouble(start.getValueIn(TTimeDomain()));
    stream->writeDouble(end.getValueIn(TTimeDomain()));
    stream->writeInt16(static_cast<std::int16_t>(autoScrollValue->getValue()));
    stream->writeInt16(static_cast<std::int16_t>(timeScale->getDisplayDomain().getKind()));
    stream->writeInt16(static_cast<std::int16_t>(timeScale->hasSnapValue() ? timeScale->getSnapIndex() : -1));
    GToolGroup* group = findToolGroup();
    const int tool = group ? group->getSelectedToolIndex() : 0;
    stream->writeUInt16(static_cast<std::uint16_t>((isSnapOn() ? 1 : 0) | ((tool < 0 ? 0 : tool) << 1)));
    stream->writeDouble(timeScale->getScaleDomain().convertTo(TTimeDomain(), timeScale->getZoom()));
    const char zeros[reservedBytes] {};
    stream->writeBytes(zeros, reservedBytes);
    return true;
}

bool PTimeEditor::restoreGeometry(FStream* stream) {
    if (!GEditor::restoreGeometry(stream)) return false;
    std::uint32_t tag = 0;
    stream->readUInt32(tag);
    if (tag != currentTag && tag != snapToolTag && tag != rangeOnlyTag) return false;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    stream->readDouble(startSeconds);
    stream->readDouble(endSeconds);
    const bool zoomOption = restores(UWindowManager::zoomOption);
    const bool positionOption = restores(UWindowManager::positionOption);
    const TTime start(TTimeDomain(), startSeconds);
    if (zoomOption && positionOption)
        setVisibleRange(start, TTime(TTimeDomain(), endSeconds), false);
    else if (positionOption)
        setScrollColumn(columnOf(start));
    std::int16_t autoScroll = 0;
    std::int16_t format = 0;
    if (stream->readInt16(autoScroll)) autoScrollValue->setValue(autoScroll);
    if (stream->readInt16(format) && format >= -1 && format < TTimeDomain::kindCount) {
        TTimeDomain domain;
        if (makeDisplayDomain(domain, format)) timeScale->setDisplayDomain(domain);
    }
    if (tag == rangeOnlyTag) return true;
    readBlock(stream, tag == currentTag);
    return true;
}

// The snap, tool and zoom fields of the newer versions.
bool PTimeEditor::readBlock(FStream* stream, bool withZoom) {
    std::int16_t snapIndex = -1;
    std::uint16_t snapAndTool = 0;
    if (stream->readInt16(snapIndex) && snapIndex >= 0 && timeScale->hasSnapValue())
        timeScale->getSnapValue()->setValue(snapIndex);
    if (stream->readUInt16(snapAndTool)) {
        snapValue->setValue(snapAndTool & 1);
        GToolGroup* group = findToolGroup();
        if ((snapAndTool >> 1) > 0 && group) group->selectToolAt(snapAndTool >> 1);
    }
    if (autoScrollValue->getValue()) stateFlags |= positionRestoredFlag;
    if (!withZoom) return true;
    double zoomSeconds = 1.0;
    if (!stream->readDouble(zoomSeconds)) zoomSeconds = 1.0;
    if (restores(UWindowManager::zoomOption) && !restores(UWindowManager::positionOption)) restoreZoomOnly(zoomSeconds);
    char reserved[reservedBytes];
    stream->readBytes(reserved, reservedBytes);
    return true;
}

// A zoom that is not a finite number above 0 is refused: the editor keeps its zoom.
void PTimeEditor::restoreZoomOnly(double seconds) {
    if (!usableZoom(seconds)) return;
    const double zoom = TTimeDomain().convertTo(timeScale->getScaleDomain(), seconds);
    if (!usableZoom(zoom)) return;
    TTime centre;
    getZoomCentre(centre);
    zoomTo(centre, static_cast<float>(zoom), false, true);
}

// ---- Defaults ----------------------------------------------------------------------------

void PTimeEditor::initDefaults(FDefaults* section, std::uint32_t flags) {
    if (!section) return;
    section->initDouble(zoomKey, wholeRangeZoom);
    section->initInt(autoScrollKey, 1);
    section->initInt(displayFormatKey, -1);
    section->initInt(snapStateKey, 1);
    section->initInt(toolKey, 0);
    if (flags & snapFlag) PTimeScale::initSnapDefaults(section);
}

void PTimeEditor::saveDefaults(FDefaults* section, std::uint32_t flags) {
    if (!section) return;
    const double zoom = timeScale->getZoom();
    const bool zoomedOut = std::fabs(zoom - timeScale->getMaxZoom()) < nearlyEqual;
    section->setDouble(zoomKey, zoomedOut ? zoomedOutZoom : timeScale->getScaleDomain().convertTo(TTimeDomain(), zoom));
    section->setInt(autoScrollKey, autoScrollValue->getValue());
    if (snapValue) section->setInt(snapStateKey, snapValue->getValue());
    section->setInt(displayFormatKey, timeScale->getDisplayDomain().getKind());
    if (flags & snapFlag) timeScale->saveSnapDefaults(section);
    if (GToolGroup* group = findToolGroup()) section->setInt(toolKey, group->getSelectedToolIndex());
}

void PTimeEditor::loadDefaults(FDefaults* section, std::uint32_t flags) {
    if (!section) return;
    std::int32_t format = -1;
    if (section->readInt(displayFormatKey, format) && format >= 0 && format < TTimeDomain::kindCount) {
        TTimeDomain domain;
        if (makeDisplayDomain(domain, format)) timeScale->setDisplayDomain(domain);
    }
    std::int32_t number = 0;
    if (snapValue && section->readInt(snapStateKey, number)) snapValue->setValue(number);
    if (section->readInt(autoScrollKey, number)) autoScrollValue->setValue(number);
    double stored = wholeRangeZoom;
    section->readDouble(zoomKey, stored);
    if (stored == wholeRangeZoom) {
        setVisibleRange(timeScale->getRangeStart(), timeScale->getRangeEnd(), false);
        return;
    }
    const double zoom = stored == zoomedOutZoom ? timeScale->getMaxZoom()
                                                : TTimeDomain().convertTo(timeScale->getScaleDomain(), stored);
    if (usableZoom(zoom)) {
        stateFlags |= zoomingFlag;
        timeScale->setZoom(zoom);
        updateRange(false);
        if (isOwnTime()) {
            setScrollColumn(0);
        } else if (TGTransport* transport = TGTransport::get()) {
            stateFlags |= forceShowFlag;
            --cursorColumn;
            followPosition(transport->getPosition());
            stateFlags &= ~forceShowFlag;
        }
        if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
        stateFlags &= ~zoomingFlag;
    }
    if (section->readInt(toolKey, number) && number > 0)
        if (GToolGroup* group = findToolGroup()) group->selectToolAt(number);
    if (flags & snapFlag) timeScale->loadSnapDefaults(section);
}
