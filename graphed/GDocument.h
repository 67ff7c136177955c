#pragma once

// The base of every document: a named model with a modified flag and the file
// it lives in, listed with the application for its whole life.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"

class FNPath;
class UWindow;
struct UWindowLayoutSet;

class GDocument : public GModel {
    TARVEX_CLASS(GDocument)

    // The change a new path announces to dependents.
    static constexpr FChangeMessage pathChange { 1 };
    // Where a document without a path is proposed to go.
    static constexpr const char* defaultPathKey { "Project Path" };

    // Listed with the application (when there is one) from here on.
    GDocument();
    GDocument(const GDocument&) = delete;
    GDocument& operator=(const GDocument&) = delete;
    ~GDocument() override;

    CmObject* clone() const override { return nullptr; }

    void setModified() override { modified = true; }
    bool isModified() const override { return modified; }
    void clearModified() override { modified = false; }

    // The path is retained; null forgets it.
    virtual void setPath(FNPath* path);
    virtual FNPath* getPath() const { return path.get(); }
    // The stored path, or without one the default "Project Path"; the path is
    // left as it was when neither exists.
    virtual void copyPath(FNPath* out) const;
    // Destroys the document's window, when it has one.
    virtual void closeWindow();

    // The layouts of the document's windows, kept with it; null for a document that keeps none.
    virtual UWindowLayoutSet* getWindowStates() { return nullptr; }

    UWindow* getWindow() const { return window; }
    void setWindow(UWindow* newWindow) { window = newWindow; }

private:
    bool modified { false };
    FSharedHolder<FNPath> path;
    UWindow* window { nullptr };
};
