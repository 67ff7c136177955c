#pragma once

// The offline process history of one clip as a window: the list of the
// processes applied to it, oldest first, and buttons that modify an entry's
// settings, replace its process by another, or remove it; the clip re-applies
// its later entries itself. It closes when its clip leaves the pool.

#include "collect/FSharedHolder.h"
#include "gui/windows/UDocWindow.h"

#include <cstdint>
#include <vector>

class GTree;
class PAudioClip;
class PPool;
class PProcessingCommand;
class UMatrixView;
class UMenu;
class UOptionMenu;
class UTextButton;
struct UTranslationRecord;

class PEditHistoryPanel : public UDocWindow {
    TARVEX_CLASS(PEditHistoryPanel)

    // The clip's window kind that opens it.
    static constexpr std::int32_t windowKind { 2 };
    static constexpr const char* hookName { "PEditHistoryPanel" };
    static constexpr int cannotModifyIconId { 5004 };
    static constexpr int cannotRemoveIconId { 5003 };
    static constexpr const char* helpTopic { "offline process history" };
    static constexpr const char* noActionText { "No action selected!" };
    enum Tag : std::int32_t { modifyTag = 1000, replaceTag = 1001, removeTag = 1002, closeTag = 1003 };
    // Scheme metrics.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int optionMenuHeightMetric { 3 };
    static constexpr int rowHeightMetric { 7 };
    static constexpr std::uint32_t gridStyle { 0x61B };
    static constexpr std::uint16_t columnOptions { 2 };
    static constexpr std::uint16_t replaceMenuFlags { 0x401 };
    static constexpr int frameStyle { 2 };
    static constexpr int initialWidth { 600 };
    static constexpr int initialHeight { 250 };
    static constexpr int maximumSize { 50000 };
    static UTranslationRecord titleFormat;
    static UTranslationRecord modifyText;
    static UTranslationRecord replaceText;
    static UTranslationRecord removeText;
    static UTranslationRecord closeText;
    static UTranslationRecord processMenuTitle;

    // The factory's window: no clip, nothing built.
    PEditHistoryPanel() = default;
    // Builds the window over the clip, centred and shown.
    explicit PEditHistoryPanel(PAudioClip* clip);
    PEditHistoryPanel(const PEditHistoryPanel&) = delete;
    PEditHistoryPanel& operator=(const PEditHistoryPanel&) = delete;
    ~PEditHistoryPanel() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // The clip's open window brought to the front, else a new one; null without a clip.
    static PEditHistoryPanel* openFor(PAudioClip* clip);
    static PEditHistoryPanel* findFor(const PAudioClip* clip);
    // The start-up hook: the status icons, and the window as the clip's window kind 2.
    static bool startUp();
    // The shut-down hook: the icons go.
    static bool shutDown();
    static bool registerWindow();

    PAudioClip* getClip() const { return clip.get(); }
    UMatrixView* getList() const { return list; }
    UTextButton* getButton(std::int32_t tag) const;
    const std::vector<FSharedHolder<PProcessingCommand>>& getProcessList() const { return processList; }
    // The first selected row, -1 for none.
    int firstSelectedRow() const;
    // The buttons follow the selected entry and the clip's availability.
    void updateSelection();

private:
    void build();
    void addFrame(int left, int m, int bh, int bw, int g);
    void addCloseButton(int m, int bh, int bw);
    UOptionMenu* makeReplaceMenu(const URect& frame);
    UMenu* pluginsMenu();
    void takePluginChoices(UMenu* menu);
    void updateTitle();
    void clipChanged();
    void buttonPressed(std::int32_t tag);
    bool replaceEntry(int row);

    FSharedHolder<PAudioClip> clip;
    FSharedHolder<PPool> pool;
    GTree* tree { nullptr };  // the pool's, observed while the pool is held
    UMatrixView* list { nullptr };
    UOptionMenu* replaceMenu { nullptr };
    UTextButton* buttons[3] { nullptr, nullptr, nullptr };
    std::vector<FSharedHolder<PProcessingCommand>> processList;
};
