#pragma once

// The pages a print job covers: the caller says how many pages the
// document has and which choices the print dialog may offer, and learns
// which pages the user chose.

#include <cstdint>

struct UPrintRange {
    // flags: in, the choices offered; out, the choice made.
    static constexpr std::int32_t selectionFlag { 0x1 };
    static constexpr std::int32_t pageRangeFlag { 0x2 };

    // In: the document's pages (the low 16 bits count); out: the pages chosen.
    std::int32_t pageCount { 0 };
    // Out: the first page chosen.
    std::int32_t firstPage { 0 };
    std::int32_t flags { 0 };
};
