#pragma once

// A finder shown in a view: the editing view of the chosen criterion, a menu
// of criteria, Start and Stop, the result grid and a status line. It starts
// the search on the GUI thread or on a "Finder Thread" of its own.

#include "gui/views/UView.h"

#include <atomic>
#include <memory>
#include <vector>

class CmObjectFilter;
class UFinder;
class UFinderSearchThread;
class UFrame;
class ULabel;
class UMatrixView;
class UOptionMenu;
class UStringListValue;
class UTextButton;
struct UTranslationRecord;

class UFinderView : public UView {
    TARVEX_CLASS(UFinderView)

    // Flags.
    static constexpr int startAtOnce { 0x01 };
    static constexpr int threadedSearch { 0x02 };
    static constexpr int draggableResults { 0x04 };
    static constexpr int wideGrid { 0x08 };
    static constexpr int withStatusLine { 0x10 };
    static constexpr int multipleSelection { 0x20 };
    // Tags and messages.
    static constexpr std::int32_t startTag { 2000 };
    static constexpr std::int32_t stopTag { 2001 };
    static constexpr std::int32_t menuTag { 2002 };
    static constexpr std::int32_t pressStartId { 9999 };
    static constexpr std::int32_t searchEndedId { 10004 };
    // Grid styles.
    static constexpr std::uint32_t gridStyle { 0xA12 };
    static constexpr std::uint32_t wideGridStyle { 0x10A12 };
    // UFinderDef::dragFlag, clear of the grid's own style bits.
    static constexpr std::uint32_t dragStyle { 0x80000 };
    static constexpr std::uint32_t singleSelectionStyle { 0x400 };
    static constexpr std::uint32_t columnsStyle { 8 };
    // The autosize flags of the status line and its separator, which the finder dialog shares.
    static constexpr std::uint32_t followRightAndBottom { 0xD00 };
    static constexpr const char* threadName { "Finder Thread" };
    static UTranslationRecord startText;
    static UTranslationRecord stopText;

    UFinderView() = default;
    UFinderView(const URect& frame, UFinder* finder, int flags);
    UFinderView(const UFinderView&) = delete;
    UFinderView& operator=(const UFinderView&) = delete;
    ~UFinderView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // The search's steps: prepare the controls, search, restore them.
    bool beginSearch();
    void runSearch();
    void endSearch();
    void refreshRows();
    CmObjectFilter* getCurrentCriterion() const;
    UView* getCurrentCriterionView() const;
    // Presses Start as the user does.
    void pressStart();
    void setStatusText(const char* text);

    UFinder* getFinder() const { return finder; }
    UMatrixView* getResultGrid() const { return grid; }
    UTextButton* getStartButton() const { return startButton; }
    UTextButton* getStopButton() const { return stopButton; }
    ULabel* getStatusLine() const { return statusLine; }
    UOptionMenu* getCriteriaMenu() const { return criteriaMenu; }
    bool isRunning() const { return running; }
    void setRunning(bool on) { running = on; }

private:
    struct Metrics;

    URect buildCriteria(const URect& work);
    int buildColumn(const URect& work, int criteriaWidth);
    void buildGrid(const URect& area);
    void buildStatusLine();
    void startPressed();
    void showCriterion(int index);
    void joinSearchThread();

    UFinder* finder { nullptr };  // retained
    UMatrixView* grid { nullptr };
    UTextButton* startButton { nullptr };
    UTextButton* stopButton { nullptr };
    ULabel* statusLine { nullptr };
    std::vector<UView*> criteriaViews;  // retained, one per criterion with a view
    std::vector<int> criterionOfView;  // the criterion each view edits
    UOptionMenu* criteriaMenu { nullptr };
    UStringListValue* menuValue { nullptr };  // retained
    UFrame* contentFrame { nullptr };
    UView* shownCriterionView { nullptr };
    // What the running search uses, taken on the GUI thread when it begins.
    CmObjectFilter* searchCriterion { nullptr };
    UView* searchCriterionView { nullptr };
    std::atomic<bool> running { false };
    std::unique_ptr<UFinderSearchThread> searchThread;
    int flags { 0 };
};
