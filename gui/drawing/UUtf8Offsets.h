#pragma once

// Where each character of a UTF-8 text starts, so texts are cut between
// characters and never inside one.

#include <string_view>
#include <vector>

class UUtf8Offsets {
public:
    explicit UUtf8Offsets(std::string_view text);

    int count() const { return static_cast<int>(starts.size()) - 1; }
    // The byte offset of character i; count() gives the text's length in bytes.
    int at(int i) const { return starts[static_cast<std::size_t>(i)]; }

private:
    std::vector<int> starts;
};
