#pragma once

// A text as one field of a line the probe answers (ProbeChannel): tabs, line ends and
// backslashes written as \t, \n and \\, so that fields and lines stay apart.

#include <string>

namespace win {

inline std::string probeText(const std::string& text) {
    std::string field;
    field.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        case '\\': field += "\\\\"; break;
        default: field += c;
        }
    }
    return field;
}

}  // namespace win
