#include "gui/grid/UColumnList.h"

#include "collect/CmBitSet.h"
#include "collect/CmIterator.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "gui/grid/UColumn.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UColumnList, FShared, 1)

namespace {

// Visits the columns in order while the visitor answers true.
template <typename Visit>
void forEachColumn(const CmLinkedList& columns, Visit visit) {
    for (auto it = columns.createIterator(); !it->isDone();) {
        if (!visit(static_cast<UColumn*>(it->next()))) return;
    }
}

}  // namespace

UColumnList::UColumnList(std::uint16_t listFlags) : listFlags(listFlags) {
    columns.setOwnership(CmContainer::Ownership::owns);
}

UColumnList::UColumnList(const UColumnList& other)
    : FShared(other), listFlags(other.listFlags), sortColumn(other.sortColumn) {
    columns.setOwnership(CmContainer::Ownership::owns);
    columns.assign(&other.columns);
}

bool UColumnList::addColumn(int width, const char* title, int minimumWidth, std::uint32_t exclusions) {
    if (width < 1) return false;
    auto* column = new UColumn(width, title, minimumWidth, listFlags & titlesTranslated);
    column->setId(getColumnCount());
    column->setFlag(UColumn::movable, (listFlags & columnsMovable) && !(exclusions & columnsMovable));
    column->setFlag(UColumn::sortable, (listFlags & columnsSortable) && !(exclusions & columnsSortable));
    column->setFlag(UColumn::hideable, (listFlags & columnsHideable) && !(exclusions & columnsHideable));
    return columns.append(column);
}

bool UColumnList::removeColumn(UColumn* column) {
    return columns.removeObject(column);
}

void UColumnList::removeAllColumns() {
    columns.removeAll();
}

int UColumnList::getVisibleColumnCount() const {
    int count = 0;
    forEachColumn(columns, [&](UColumn* column) {
        count += column->isVisible();
        return true;
    });
    return count;
}

int UColumnList::getTotalWidth() const {
    int total = 0;
    forEachColumn(columns, [&](UColumn* column) {
        if (column->isVisible()) total += column->getWidth();
        return true;
    });
    return total;
}

UColumn* UColumnList::findColumn(int id) const {
    UColumn* found = nullptr;
    forEachColumn(columns, [&](UColumn* column) {
        if (column->getId() == id) found = column;
        return !found;
    });
    return found;
}

UColumn* UColumnList::findColumnByTitle(const char* title) const {
    UColumn* found = nullptr;
    forEachColumn(columns, [&](UColumn* column) {
        if (title && column->getTitle() == title) found = column;
        return !found;
    });
    return found;
}

UColumn* UColumnList::getColumnAt(int position) const {
    return position >= 0 && position < getColumnCount() ? static_cast<UColumn*>(columns.at(position)) : nullptr;
}

UColumn* UColumnList::getVisibleColumnAt(int position) const {
    UColumn* found = nullptr;
    int visible = 0;
    forEachColumn(columns, [&](UColumn* column) {
        if (column->isVisible() && visible++ == position) found = column;
        return !found;
    });
    return found;
}

bool UColumnList::getColumnRange(int id, int& left, int& right) const {
    int x = 0;
    bool found = false;
    forEachColumn(columns, [&](UColumn* column) {
        if (column->getId() == id) {
            left = x;
            right = x + column->getWidth();
            found = true;
            return false;
        }
        if (column->isVisible()) x += column->getWidth();
        return true;
    });
    return found;
}

bool UColumnList::getColumnRangeAt(int position, int& left, int& right) const {
    const UColumn* column = getColumnAt(position);
    return column && getColumnRange(column->getId(), left, right);
}

int UColumnList::getVisiblePosition(int id) const {
    int position = 0;
    int found = -1;
    forEachColumn(columns, [&](UColumn* column) {
        if (column->getId() == id) {
            found = column->isVisible() ? position : -1;
            return false;
        }
        position += column->isVisible();
        return true;
    });
    return found;
}

int UColumnList::getIdAtVisiblePosition(int position) const {
    const UColumn* column = getVisibleColumnAt(position);
    return column ? column->getId() : -1;
}

int UColumnList::getVisiblePositionAtX(int x) const {
    int left = 0;
    int position = 0;
    int found = -1;
    forEachColumn(columns, [&](UColumn* column) {
        if (!column->isVisible()) return true;
        if (x >= left && x < left + column->getWidth()) {
            found = position;
            return false;
        }
        left += column->getWidth();
        ++position;
        return true;
    });
    return found;
}

int UColumnList::getIdAtX(int x) const {
    const int position = getVisiblePositionAtX(x);
    return position < 0 ? -1 : getIdAtVisiblePosition(position);
}

bool UColumnList::setMinimumWidth(int id, int pixels) {
    UColumn* column = findColumn(id);
    if (!column) return false;
    column->setMinimumWidth(pixels);
    if (column->getWidth() < pixels) {
        column->setWidth(pixels);
        changed(listChanged);
    }
    return true;
}

bool UColumnList::setWidth(int id, int pixels) {
    UColumn* column = findColumn(id);
    if (!column || pixels < column->getMinimumWidth()) return false;
    column->setWidth(pixels);
    changed(listChanged);
    return true;
}

bool UColumnList::changeVisibility(UColumn* column, bool visible, std::uint16_t& transientBits) {
    if (!column->isHideable()) visible = true;
    if (column->isVisible() == visible) return false;
    column->setFlag(UColumn::visible, visible);
    if (!visible && column->getId() == sortColumn) {
        transientBits |= sortColumnChanged;
        sortColumn = 0;
    }
    return true;
}

bool UColumnList::setColumnVisible(int id, bool visible) {
    UColumn* column = findColumn(id);
    if (!column) return false;
    std::uint16_t transientBits = 0;
    if (changeVisibility(column, visible, transientBits)) announceChange(transientBits);
    return true;
}

bool UColumnList::getVisibility(CmBitSet& out) const {
    out.resize(getColumnCount());
    out.clearAll();
    forEachColumn(columns, [&](UColumn* column) {
        if (column->isVisible()) out.set(column->getId());
        return true;
    });
    return getColumnCount() > 0;
}

void UColumnList::applyVisibility(const CmBitSet& bits) {
    std::uint16_t transientBits = 0;
    bool anything = false;
    forEachColumn(columns, [&](UColumn* column) {
        anything |= changeVisibility(column, bits.test(column->getId()), transientBits);
        return true;
    });
    if (anything) announceChange(transientBits);
}

bool UColumnList::moveColumn(int from, int to) {
    UColumn* column = getColumnAt(from);
    if (!column || to < 0 || to > getColumnCount() - 1) return false;
    const CmContainer::Ownership mode = columns.getOwnership();
    columns.setOwnership(CmContainer::Ownership::none);
    columns.removeAtIndex(from);
    columns.insertAt(to, column);
    columns.setOwnership(mode);
    return true;
}

void UColumnList::announceChange(std::uint16_t transientBits) {
    listFlags |= transientBits;
    changed(listChanged);
    listFlags &= ~transientBits;
}

bool UColumnList::readFrom(FArchive* archive) {
    const int stored = archive->getVersion();
    columns.removeAll();
    const bool read = columns.readFrom(archive);
    // The list owns its columns whatever the stored mode says, and holds nothing else.
    columns.setOwnership(CmContainer::Ownership::owns);
    bool onlyColumns = true;
    for (auto it = columns.createIterator(); onlyColumns && !it->isDone();)
        onlyColumns = it->next()->isKindOf("UColumn");
    if (!read || !onlyColumns) {
        columns.removeAll();
        return false;
    }
    FStream* stream = archive->getStream();
    if (stored == 0) {
        std::int32_t word = 0;
        if (!stream->readInt32(word)) return false;
        listFlags = static_cast<std::uint16_t>(word & 0xFFFF);
    } else {
        std::int16_t flags = 0;
        if (!stream->readInt16(flags) || !stream->readInt16(sortColumn)) return false;
        listFlags = static_cast<std::uint16_t>(flags);
    }
    listFlags |= titlesTranslated;
    return archive->getError() == 0;
}

bool UColumnList::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return columns.writeTo(archive) && stream->writeInt16(static_cast<std::int16_t>(listFlags)) &&
           stream->writeInt16(sortColumn) && archive->getError() == 0;
}
