#include "gui/drawing/UUtf8Offsets.h"

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

UUtf8Offsets::UUtf8Offsets(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(text[i])) starts.push_back(static_cast<int>(i));
    }
    starts.push_back(static_cast<int>(text.size()));
}
