#pragma once

// What another program dropped on a window: file paths and pieces of text,
// UTF-8, in the order they came.

#include <string>
#include <vector>

namespace win {

struct DropData {
    std::vector<std::string> files;
    std::vector<std::string> texts;

    bool isEmpty() const { return files.empty() && texts.empty(); }
};

}  // namespace win
