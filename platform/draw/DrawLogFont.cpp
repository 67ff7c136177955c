#include "platform/draw/DrawLogFont.h"

#include <cstring>

void DrawLogFont::setFaceName(const char* face) {
    std::memset(faceName, 0, sizeof faceName);
    if (face == nullptr) return;
    std::size_t length = std::strlen(face);
    if (length >= sizeof faceName) {
        length = sizeof faceName - 1;
        // Back up over continuation bytes to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(faceName, face, length);
}
