#pragma once
// The selection of a time range across a set of rows of one time view: it
// keeps start, end and the selected rows, maps them to view pixels, draws its
// highlight, gathers the events inside it on demand, and tells directly
// registered listeners of every change even while ordinary notification is off.
#include "collect/CmArray.h"
#include "collect/CmBitSet.h"
#include "graphed/GSelection.h"
#include "transport/TTime.h"
#include <cstdint>
#include <memory>

class PTimeView;
class UColor;
class UDrawPort;
class URect;
class UScale;
class UView;

class PRangeSelection : public GSelection {
    TARVEX_CLASS(PRangeSelection)

    // Flag bits.
    static constexpr std::uint32_t shownFlag { 0x02 };
    static constexpr std::uint32_t allRowsFlag { 0x04 };
    static constexpr std::uint32_t anchorAtStartFlag { 0x08 };
    static constexpr std::uint32_t anchorFirstRowFlag { 0x10 };
    static constexpr std::uint32_t quietFlag { 0x20 };
    static constexpr std::uint32_t collectObjectsFlag { 0x40 };
    static constexpr std::uint32_t objectsValidFlag { 0x80 };
    static constexpr int viewGrowStep { 200 };
    static constexpr int factoryGrowStep { 10 };
    // Range states, as getCount answers them.
    enum State : int { noRange = 0, pointRange = 1, spanRange = 2 };

    // The factory form: no view, no rows.
    PRangeSelection();
    // For a view and its row scale (which may be null: no rows).
    PRangeSelection(PTimeView* view, UScale* verticalScale);
    // Leaves the listener registry.
    ~PRangeSelection() override;

    CmObject* clone() const override;
    void changed(FChangeMessage message) override;
    int getCount() const override { return state; }
    bool isEmpty() const override { return state == noRange; }
    // A range cannot be edited as a list.
    bool add(CmObject*) override { return false; }
    bool removeAt(const CmIterator*) override { return false; }
    bool removeObject(const CmObject*) override { return false; }
    bool containsEqual(const CmObject*) const override { return false; }
    void removeAll() override;
    std::unique_ptr<CmIterator> createIterator() const override;
    int getKind() const override { return rangeKind; }

    // Times.
    const TTime& getStart() const { return start; }
    const TTime& getEnd() const { return end; }
    const TTimeDomain& getTimeDomain() const { return start.getDomain(); }
    void setTimeDomain(const TTimeDomain& domain);
    void setStart(const TTime& time);
    void setEnd(const TTime& time);
    void setRange(const TTime& first, const TTime& second);
    void setRangeAndRows(const TTime& first, const TTime& second, int firstRow, int lastRow);
    void extendRange(const TTime& first, const TTime& second);
    void assign(const PRangeSelection& other);
    // Exchanges every field (view, flags, times, rows, objects, ownership) without notice.
    void swapWith(PRangeSelection& other);
    void setStartPixel(int x);
    void setEndPixel(int x);
    void setPixelRange(int x1, int x2);
    void setRect(const URect& rect);

    // Rows.
    int getFirstRow() const;
    int getLastRow() const;
    void getRowRange(int& first, int& last) const;
    bool isRowSelected(int row) const;
    bool isRowSelectedAtPixel(int y) const;
    int rowAtPixel(int y) const;
    void selectRow(int row);
    void deselectRow(int row);
    void selectRowSpan(int first, int last);
    bool setRows(int first, int last);
    void setFirstRow(int row);
    void setLastRow(int row);
    bool shiftRows(int delta);
    bool areRowsContiguous() const;
    int getRowCount() const;
    const CmBitSet& getRows() const { return rows; }

    // Geometry, in view pixels.
    bool getPixelRange(int& left, int& right) const;
    int getStartPixel() const;
    int getEndPixel() const;
    int getTopPixel() const;
    int getBottomPixel() const;
    void getRowPixelRange(int row, int& top, int& bottom) const;
    bool getRect(URect& rect) const;

    // Objects and drawing.
    void setCollectObjects(bool on);
    void invalidateObjects();
    CmArray* getObjects();
    void draw(UDrawPort& port, const URect& clipRect, const UColor& color);
    // The panel that shows and edits this selection, its times shifted by the offset.
    UView* createInfoView(const URect& frame, double offsetSeconds);

    // The program-wide listeners: each hears update (selection, 1).
    static void addListener(PRangeSelection* selection, CmObject* listener);
    static void removeListener(PRangeSelection* selection, CmObject* listener);

    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool isShown() const { return flags & shownFlag; }
    PTimeView* getView() const { return view; }
    UScale* getVerticalScale() const { return verticalScale; }

private:
    void updateState();
    void timesChanged();
    void callListeners();
    int pixelOf(const TTime& time) const;
    void timeAt(int x, TTime& out) const;
    int rowTop(int row) const;
    int viewWidth() const;
    int viewHeight() const;

    PTimeView* view { nullptr };
    std::uint32_t flags { 0 };
    TTime start;
    TTime end;
    UScale* verticalScale { nullptr };
    CmBitSet rows;
    CmArray objects { 0, factoryGrowStep };
    int state { noRange };
};
