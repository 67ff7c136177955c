#pragma once

// The model of the track sheet: one column per audio track of a project, one
// row per time at which an audible stretch of an audio event starts or ends,
// rows in time order. It follows the project and the project window's time
// format as their dependent, and is rebuilt from the project when its client
// asks; nothing of it is stored.

#include "collect/CmObject.h"
#include "project/sheet/PTrackSheetRow.h"
#include "transport/TTimeDomain.h"

#include <cstdint>
#include <memory>
#include <vector>

class MContext;
class MEditContext;
class MEvent;
class MRoot;

class PTrackSheet : public CmObject {
    TARVEX_CLASS(PTrackSheet)

    static constexpr std::uint16_t hideShortEndsFlag { 0x1 };
    static constexpr std::uint16_t dirtyFlag { 0x2 };
    static constexpr std::uint16_t buildingFlag { 0x4 };
    // The update the client hears when a rebuild is due or done.
    static constexpr FChangeMessage changedCode { 1 };
    static constexpr double defaultEndTimeThreshold { 1.0 };

    PTrackSheet() : PTrackSheet(nullptr, nullptr, nullptr) { }
    // Either the root or the source may be null; the client is not retained.
    PTrackSheet(MRoot* root, MEditContext* timeFormatSource, CmObject* client);
    PTrackSheet(const PTrackSheet& other);
    PTrackSheet& operator=(const PTrackSheet&) = delete;
    ~PTrackSheet() override;

    CmObject* clone() const override { return new PTrackSheet(*this); }
    void update(CmObject* sender, FChangeMessage message) override;

    void rebuild();
    void rebuildIfDirty();
    // True when anything changed. A threshold that is not a finite number of
    // seconds at least 0 counts as the default.
    bool setEndTimeThreshold(bool enabled, double seconds);
    // A stored threshold as the sheet takes it: bad values give the default.
    static double checkedThreshold(double seconds);

    int getRowCount() const { return static_cast<int>(rows.size()); }
    PTrackSheetRow* getRowAt(int index) const { return rows.at(static_cast<std::size_t>(index)).get(); }
    const std::vector<std::unique_ptr<PTrackSheetRow>>& getRows() const { return rows; }
    int getColumnCount() const { return columnCount; }
    const TTimeDomain& getTimeDomain() const { return domain; }
    std::uint16_t getFlags() const { return flags; }
    double getEndTimeThreshold() const { return endTimeThreshold; }
    MRoot* getRoot() const { return root; }

private:
    using Rows = std::vector<std::unique_ptr<PTrackSheetRow>>;

    void markDirty();
    int countColumns(const MContext* context, int& eventTotal) const;
    void fillColumns(const MContext* context, int& column);
    void fillColumn(const MContext* context, MEvent* track, int column);
    void insertEvent(MEvent* event, double length, double start, double end, int column);
    void hideShortEndTimes();
    std::unique_ptr<PTrackSheetRow> newRow(double seconds, const Rows::iterator& following, int column) const;
    CmText format(double seconds) const;
    // Same text: the same row; else earlier times first.
    static int order(const CmText& text, double seconds, const PTrackSheetRow& row);

    Rows rows;
    MRoot* root { nullptr };
    MEditContext* timeFormatSource { nullptr };
    TTimeDomain domain;
    int columnCount { 0 };
    CmObject* client { nullptr };
    double endTimeThreshold { defaultEndTimeThreshold };
    std::uint16_t flags { dirtyFlag };
};
