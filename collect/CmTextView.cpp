#include "collect/CmTextView.h"

#include "collect/CmText.h"

#include <cstring>
#include <ostream>
#include <strings.h>

CmText& CmTextView::assign(const char* source, int length) {
    int available = source ? static_cast<int>(std::strlen(source)) : 0;
    if (length >= 0 && length < available) available = length;
    for (int i = 0; i < count; ++i) chars[i] = i < available ? source[i] : '\0';
    return *owner;
}

CmText& CmTextView::assign(const CmText& source) {
    // A copy first: the source may be the very text this view points into.
    const CmText copy(source);
    return assign(copy.getChars(), -1);
}

CmText& CmTextView::assign(const CmTextView& source) {
    const CmText copy(source);
    return assign(copy.getChars(), -1);
}

int CmTextView::compare(const char* other) const {
    if (count <= 0) return 0;
    const char* theirs = other ? other : "";
    const auto n = static_cast<std::size_t>(count);
    const int result = CmText::isCaseSensitive() ? std::strncmp(chars, theirs, n) : strncasecmp(chars, theirs, n);
    return (result > 0) - (result < 0);
}

int CmTextView::compare(const CmText& other) const {
    return compare(other.getChars());
}

void CmTextView::printOn(std::ostream& out) const {
    if (count > 0) out.write(chars, count);
}
