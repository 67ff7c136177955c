#pragma once

// The documents used last, newest first, kept from one run to the next as an
// auto-saved object; a recent menu's item opens its path through the open
// target, the application.

#include "collect/CmLinkedList.h"

class FNPath;
class GApplication;

class GRecentDocumentPaths : public CmObject {
    TARVEX_CLASS(GRecentDocumentPaths)

    static constexpr int defaultMaximum { 10 };

    explicit GRecentDocumentPaths(int maximum = defaultMaximum);
    GRecentDocumentPaths(const GRecentDocumentPaths&) = delete;
    GRecentDocumentPaths& operator=(const GRecentDocumentPaths&) = delete;

    // The one list of the program.
    static GRecentDocumentPaths* get();

    CmObject* clone() const override { return nullptr; }
    // The list as an archived list of paths; reading drops paths whose files are gone.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // A chosen recent item opens its path; the enable query answers enabled.
    int handleMessage(FMessage* message) override;

    // Puts a copy at the top (or moves an equal path there), keeping fewer than
    // the maximum; true when the list changed.
    bool addPath(const FNPath* path);
    int getCount() const { return paths.getCount(); }
    FNPath* getPathAt(int index) const;
    void removeAll() { paths.removeAll(); }
    int getMaximum() const { return maximum; }

    void setOpenTarget(GApplication* application) { openTarget = application; }
    GApplication* getOpenTarget() const { return openTarget; }

private:
    bool trim();
    void dropMissingFiles();

    CmLinkedList paths;
    int maximum { defaultMaximum };
    GApplication* openTarget { nullptr };
};
