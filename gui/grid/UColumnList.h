#pragma once

// The columns of a grid, in display order: an archivable list that several
// views and headers share. They follow it as its dependents; every change
// that concerns them ends with a change notification of the list.

#include "collect/CmLinkedList.h"
#include "collect/FShared.h"

#include <cstdint>

class CmBitSet;
class UColumn;

class UColumnList : public FShared {
    TARVEX_CLASS(UColumnList)

    // List flags.
    static constexpr std::uint16_t columnsMovable { 0x01 };
    static constexpr std::uint16_t columnsResizable { 0x02 };
    static constexpr std::uint16_t titlesTranslated { 0x04 };
    static constexpr std::uint16_t columnsSortable { 0x08 };
    static constexpr std::uint16_t columnsHideable { 0x10 };
    static constexpr std::uint16_t sortDescending { 0x20 };
    // Set only while listeners hear of a change.
    static constexpr std::uint16_t sortColumnChanged { 0x40 };
    static constexpr std::uint16_t sortDirectionToggled { 0x80 };
    static constexpr std::uint16_t factoryFlags { columnsMovable | columnsResizable };
    static constexpr FChangeMessage listChanged { 1 };

    UColumnList() : UColumnList(factoryFlags) { }
    explicit UColumnList(std::uint16_t listFlags);
    // The same flags and sort column, with copies of the columns.
    UColumnList(const UColumnList& other);
    UColumnList& operator=(const UColumnList&) = delete;

    CmObject* clone() const override { return new UColumnList(*this); }
    // The columns, then int16 list flags and int16 sort column; the first
    // version stored an int32 whose low 16 bits are the flags instead.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Appends a column whose id is the count of columns before it; the
    // exclusions keep it from being movable (0x01), sortable (0x08) or
    // hideable (0x10). False for a width below 1. No notification.
    bool addColumn(int width, const char* title, int minimumWidth, std::uint32_t exclusions);
    bool removeColumn(UColumn* column);
    void removeAllColumns();
    int getColumnCount() const { return columns.getCount(); }
    int getVisibleColumnCount() const;
    // The sum of the visible widths.
    int getTotalWidth() const;
    UColumn* findColumn(int id) const;
    UColumn* findColumnByTitle(const char* title) const;
    UColumn* getColumnAt(int position) const;
    UColumn* getVisibleColumnAt(int position) const;
    // The x range of a column, counting only the visible columns before it.
    bool getColumnRange(int id, int& left, int& right) const;
    bool getColumnRangeAt(int position, int& left, int& right) const;
    // -1 when hidden or absent.
    int getVisiblePosition(int id) const;
    int getIdAtVisiblePosition(int position) const;
    // The visible column whose span holds x (left inclusive); -1 for none.
    int getVisiblePositionAtX(int x) const;
    int getIdAtX(int x) const;
    // A smaller width grows to the minimum, and the list tells of it.
    bool setMinimumWidth(int id, int pixels);
    // Refused below the minimum; the list tells of it even when unchanged.
    bool setWidth(int id, int pixels);
    // A column that is not hideable stays visible; hiding the sort column
    // resets the sort column to 0.
    bool setColumnVisible(int id, bool visible);
    // The ids of the visible columns; false for an empty list.
    bool getVisibility(CmBitSet& out) const;
    // Hideable columns show as the bits say, the others show; one notification.
    void applyVisibility(const CmBitSet& bits);
    void setSortColumn(int id) { sortColumn = static_cast<std::int16_t>(id); }
    int getSortColumn() const { return sortColumn; }
    std::uint16_t getFlags() const { return listFlags; }
    // Takes a column out and puts it back at another place; no notification.
    bool moveColumn(int from, int to);
    // Notifies the listeners with the transient bits set meanwhile.
    void announceChange(std::uint16_t transientBits);
    void setFlag(std::uint16_t bit, bool on) { listFlags = on ? (listFlags | bit) : (listFlags & ~bit); }

    const CmLinkedList& getColumns() const { return columns; }

private:
    // Hides or shows one column; true when it changed.
    bool changeVisibility(UColumn* column, bool visible, std::uint16_t& transientBits);

    CmLinkedList columns;
    std::uint16_t listFlags { factoryFlags };
    std::int16_t sortColumn { 0 };
};
