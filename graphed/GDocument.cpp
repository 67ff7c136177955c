#include "graphed/GDocument.h"

#include "collect/FClass.h"
#include "graphed/GApplication.h"
#include "gui/windows/UWindow.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(GDocument, GModel, 0)

namespace {

GApplication* editorApplication() {
    UApplication* application = UApplication::get();
    return application && application->isKindOf("GApplication") ? static_cast<GApplication*>(application) : nullptr;
}

}  // namespace

GDocument::GDocument() {
    if (GApplication* application = editorApplication()) application->addDocument(this);
}

GDocument::~GDocument() {
    if (GApplication* application = editorApplication()) application->removeDocument(this);
}

void GDocument::setPath(FNPath* newPath) {
    if (newPath) newPath->retain();
    path.reset(newPath);
    changed(pathChange);
}

void GDocument::copyPath(FNPath* out) const {
    if (!out) return;
    if (path) {
        out->assignFrom(path.get());
        return;
    }
    out->loadDefaultPath(defaultPathKey);
}

void GDocument::closeWindow() {
    if (!window) return;
    UWindow* going = window;
    window = nullptr;
    going->destroy();
}
