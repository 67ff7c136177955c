#include "gui/geometry/URect.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

#include <algorithm>
#include <ostream>

TARVEX_DEFINE_CLASS(URect, CmObject, 0)

namespace {

// Rounding of the clipped end points never settles on a point outside the
// rectangle for long; this many steps end any back and forth between edges.
constexpr int maxClipSteps { 16 };

}  // namespace

CmObject* URect::clone() const {
    return new URect(*this);
}

void URect::printOn(std::ostream& out) const {
    out << left << ' ' << top << ' ' << right << ' ' << bottom << '\n';
}

bool URect::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const bool written =
        stream->writeInt32(top) && stream->writeInt32(left) && stream->writeInt32(bottom) && stream->writeInt32(right);
    return written && archive->getError() == 0;
}

bool URect::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t values[4] {};
    for (std::int32_t& value : values) {
        if (!stream->readInt32(value)) return false;
    }
    top = values[0];
    left = values[1];
    bottom = values[2];
    right = values[3];
    return archive->getError() == 0;
}

void URect::setFromRECT(const DrawRect& rect) {
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
}

void URect::moveTo(const UPoint& point) {
    offset(point.x - left, point.y - top);
}

bool URect::intersects(const URect& other) const {
    return std::min(right, other.right) >= std::max(left, other.left) &&
           std::min(bottom, other.bottom) >= std::max(top, other.top);
}

bool URect::intersection(const URect& other, URect* out) const {
    *out = URect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                 std::min(bottom, other.bottom));
    if (out->right >= out->left && out->bottom >= out->top) return true;
    *out = URect();
    return false;
}

bool URect::unionWith(const URect& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return !isEmpty();
}

void URect::subtract(const URect& other) {
    if (other.containsRect(*this)) {
        *this = URect();
        return;
    }
    URect covered = *this;
    covered.intersect(other);
    if (covered.isEmpty()) return;
    if (covered.getWidth() >= getWidth()) {
        if (top < covered.top) {
            bottom = covered.top;
        } else if (covered.bottom < bottom) {
            top = covered.bottom;
        }
    }
    if (covered.getHeight() >= getHeight()) {
        if (left < covered.left) {
            right = covered.left;
        } else if (covered.right < right) {
            left = covered.right;
        }
    }
}

std::vector<URect> URect::outside(const std::vector<URect>& holes) const {
    std::vector<URect> pieces;
    if (!isEmpty()) pieces.push_back(*this);
    for (const URect& hole : holes) {
        if (hole.isEmpty()) continue;
        std::vector<URect> left;
        for (const URect& piece : pieces) {
            URect covered;
            if (!piece.intersection(hole, &covered) || covered.isEmpty()) {
                left.push_back(piece);
                continue;
            }
            // Above and below the hole at full width, then beside it at its height.
            const URect strips[] { URect(piece.left, piece.top, piece.right, covered.top),
                                   URect(piece.left, covered.bottom, piece.right, piece.bottom),
                                   URect(piece.left, covered.top, covered.left, covered.bottom),
                                   URect(covered.right, covered.top, piece.right, covered.bottom) };
            for (const URect& strip : strips)
                if (!strip.isEmpty()) left.push_back(strip);
        }
        pieces = std::move(left);
    }
    return pieces;
}

bool URect::moveInside(const URect& limit) {
    if (getWidth() > limit.getWidth() || getHeight() > limit.getHeight()) return false;
    if (left < limit.left) {
        offset(limit.left - left, 0);
    } else if (limit.right < right) {
        offset(limit.right - right, 0);
    }
    if (top < limit.top) {
        offset(0, limit.top - top);
    } else if (limit.bottom < bottom) {
        offset(0, limit.bottom - bottom);
    }
    return true;
}

void URect::centerIn(const URect& other) {
    moveTo({ other.left + (other.getWidth() - getWidth()) / 2, other.top + (other.getHeight() - getHeight()) / 2 });
}

UPoint& URect::clampPoint(UPoint* point) const {
    if (point->x < left) point->x = left;
    if (point->x > right) point->x = right;
    if (point->y < top) point->y = top;
    if (point->y > bottom) point->y = bottom;
    return *point;
}

int URect::outcode(const UPoint& point) const {
    int code = 0;
    if (point.y > bottom) code |= outBelow;
    if (point.y < top) code |= outAbove;
    if (point.x > right) code |= outRight;
    if (point.x < left) code |= outLeft;
    return code;
}

bool URect::clipLine(UPoint* a, UPoint* b) const {
    int codeA = outcode(*a);
    int codeB = outcode(*b);
    if ((codeA | codeB) == 0) return true;
    if (codeA & codeB) return false;
    const bool vertical = a->x == b->x;
    const double slope = vertical ? 0.0 : static_cast<double>(b->y - a->y) / (b->x - a->x);
    const double intercept = a->y - a->x * slope;
    for (int step = 0; step < maxClipSteps && (codeA | codeB) != 0; ++step) {
        UPoint* end = codeA ? a : b;
        int& code = codeA ? codeA : codeB;
        if (code & (outBelow | outAbove)) {
            end->y = (code & outBelow) ? bottom : top;
            // A horizontal segment never gets here: both its ends would share the bit.
            if (!vertical && slope != 0.0) end->x = static_cast<int>((end->y - intercept) / slope);
        } else {
            end->x = (code & outRight) ? right : left;
            if (!vertical) end->y = static_cast<int>(intercept + slope * end->x);
        }
        code = outcode(*end);
        if (codeA & codeB) return false;
    }
    return (codeA | codeB) == 0;
}

bool URect::clipLineCopy(const UPoint& a, const UPoint& b) const {
    UPoint first = a;
    UPoint second = b;
    return clipLine(&first, &second);
}
