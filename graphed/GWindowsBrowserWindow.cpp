#include "graphed/GWindowsBrowserWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GWindowsBrowserView.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UModalDialog.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(GWindowsBrowserWindow, UDocWindow, 0)

namespace {

UTranslationRecord browserWindowTitle { "Windows" };

constexpr const char* browserWidthKey { "Width" };
constexpr const char* browserHeightKey { "Height" };
constexpr const char* browserXKey { "XPos" };
constexpr const char* browserYKey { "YPos" };

std::int32_t browserGeometry(const char* key, std::int32_t fallback) {
    std::int32_t value = fallback;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->readInt(GWindowsBrowserWindow::section, key, value);
    return value;
}

// A first use centres the window at its default size.
bool initBrowserGeometry() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return true;
    const struct {
        const char* key;
        std::int32_t value;
    } defaults[] { { browserWidthKey, GWindowsBrowserWindow::defaultSize },
                   { browserHeightKey, GWindowsBrowserWindow::defaultSize },
                   { browserXKey, -1 },
                   { browserYKey, -1 } };
    for (const auto& entry : defaults) {
        std::int32_t stored = 0;
        if (!pool->readInt(GWindowsBrowserWindow::section, entry.key, stored))
            pool->setInt(GWindowsBrowserWindow::section, entry.key, entry.value);
    }
    return true;
}

const FInitializer browserGeometryStart(&initBrowserGeometry, GWindowsBrowserWindow::section);

}  // namespace

GWindowsBrowserWindow::GWindowsBrowserWindow(const char* title)
    : UDocWindow(URect(0, 0, defaultSize, defaultSize), browserStyle, title) {
    view = new GWindowsBrowserView(URect(0, 0, defaultSize, defaultSize), false);
    view->setFrame(getClientRect(), true);
    view->setAutosizeFlags(AutosizeMask);
    addSubview(view);
    setHelpTopic(GWindowsBrowserView::helpTopic);
    const std::int32_t x = browserGeometry(browserXKey, -1);
    if (x == -1) {
        center();
    } else {
        setLocation(UPoint(x, browserGeometry(browserYKey, -1)));
        setSize(UPoint(browserGeometry(browserWidthKey, defaultSize), browserGeometry(browserHeightKey, defaultSize)));
    }
    if (const UScheme* scheme = getScheme()) {
        const int m = scheme->getMetric(UModalDialog::marginMetric);
        const int h = scheme->getMetric(UModalDialog::buttonHeightMetric);
        const int w = scheme->getMetric(UModalDialog::buttonWidthMetric) * 3 / 2;
        setSizeLimits(URect(2 * w, 7 * m + 6 * h, maximumSize, maximumSize));
    }
    // Owned by the desktop as the program's document windows are: listed in the Window menu and in itself.
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(this);
    show();
}

GWindowsBrowserWindow::~GWindowsBrowserWindow() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool || !view) return;
    UPoint size;
    getSize(size);
    UPoint location;
    getLocation(location);
    pool->setInt(section, browserWidthKey, size.x);
    pool->setInt(section, browserHeightKey, size.y);
    pool->setInt(section, browserXKey, location.x);
    pool->setInt(section, browserYKey, location.y);
}

void GWindowsBrowserWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender->isKindOf("UValue")) {
        const std::int32_t tag = static_cast<UValue*>(sender)->getTag();
        if (tag == GWindowsBrowserView::okTag || tag == GWindowsBrowserView::cancelTag) {
            close();
            return;
        }
    }
    UDocWindow::update(sender, message);
}

GWindowsBrowserWindow* GWindowsBrowserWindow::open() {
    UDesktop* desktop = UDesktop::get();
    if (UWindow* found = desktop ? desktop->findWindow("GWindowsBrowserWindow", nullptr) : nullptr) {
        found->select();
        return static_cast<GWindowsBrowserWindow*>(found);
    }
    return new GWindowsBrowserWindow(getTranslatedString(&browserWindowTitle));
}
