#pragma once
// Keeps the program's time editor windows of one class in window layouts:
// an editor of an event below a project root is stored as the indices of its
// event and of the event it was opened from, and reopened from its parent
// editor; an editor without a project stores only its geometry.
#include "collect/CmText.h"
#include "gui/layouts/UWindowFactory.h"
#include <cstdint>

class MEvent;
class MRoot;
class MTimeEditor;

class MWindowFactory : public UWindowFactory {
    TARVEX_CLASS(MWindowFactory)

    static constexpr std::int16_t storedVersion { 3 };
    static constexpr std::int16_t oldestVersion { 2 };
    // The registry's view kind of an event's editor.
    static constexpr std::int32_t editorViewKind { 203 };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };

    MWindowFactory() = default;
    MWindowFactory(const char* windowClass, const char* modelClass);

    bool describeWindow(UWindow* window, CmText& key) override;
    bool matchesName(const char* key) override;
    bool handlesWindow(UWindow* window) override;
    // A time editor of the owner's project.
    bool isInScope(UWindow* window, CmObject* owner) override;
    UWindow* restoreWindow(FStream* state, CmObject* owner) override;
    bool saveWindow(UWindow* window, FStream* state, CmObject* owner) override;

    const CmText& getWindowClass() const { return windowClass; }
    const CmText& getModelClass() const { return modelClass; }

private:
    bool readEvents(FStream* state, MRoot* root, MEvent*& event, MEvent*& parent);
    UWindow* openBelowParent(MRoot* root, MEvent* event, MEvent* parent);
    UWindow* findOrOpenGlobal();

    CmText windowClass;
    CmText modelClass;
};
