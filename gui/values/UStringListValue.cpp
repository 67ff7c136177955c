#include "gui/values/UStringListValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UStringListValue, UIntValue, 0)

UStringListValue::UStringListValue() : UIntValue(-1, -1) {
    setKind(kindList);
}

UStringListValue::UStringListValue(const char* const* texts) : UStringListValue() {
    addItems(texts);
}

void UStringListValue::toString(CmText& out) const {
    const CmText* item = getItemAt(getValue());
    out = item ? *item : CmText();
}

void UStringListValue::fromString(const char* text) {
    const CmText wanted(text ? text : "");
    for (int index = getMin(); index <= getMax(); ++index) {
        const CmText* item = getItemAt(index);
        if (item && item->compare(wanted) == 0) {
            storeValue(index);
            changed(valueChanged);
            return;
        }
    }
}

void UStringListValue::addItem(const char* text) {
    items.emplace_back(text ? text : "");
    itemsChanged();
}

void UStringListValue::insertItemSorted(const char* text) {
    const CmText inserted(text ? text : "");
    auto at = items.end();
    for (int index = getMin() < 0 ? 0 : getMin(); index < getItemCount(); ++index) {
        if (items[static_cast<std::size_t>(index)].compare(inserted) > 0) {
            at = items.begin() + index;
            break;
        }
    }
    items.insert(at, inserted);
    itemsChanged();
}

void UStringListValue::addItems(const char* const* texts) {
    for (; texts && *texts; ++texts) addItem(*texts);
}

bool UStringListValue::setItem(int index, const char* text) {
    if (index < 0 || index >= getItemCount()) return false;
    CmText& item = items[static_cast<std::size_t>(index)];
    const CmText replacement(text ? text : "");
    if (item.compare(replacement) != 0) {
        item = replacement;
        changed(valueChanged);
    }
    return true;
}

void UStringListValue::removeAllItems() {
    items.clear();
    setMin(-1);
    setMax(-1);
    changed(valueChanged);
}

const CmText* UStringListValue::getItemAt(int index) const {
    return index >= 0 && index < getItemCount() ? &items[static_cast<std::size_t>(index)] : nullptr;
}

void UStringListValue::itemsChanged() {
    setMin(0);
    setMax(getItemCount() - 1);
    changed(valueChanged);
}
