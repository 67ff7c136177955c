#pragma once

// The file finder's result grid: name, folder and size of each file found.

#include "gui/windows/UFinderDef.h"

#include <cstdint>

class CmText;
struct UTranslationRecord;

class UFileFinderDef : public UFinderDef {
    TARVEX_CLASS(UFileFinderDef)

    static constexpr std::int64_t largestByteCount { 1024 };
    static constexpr std::int64_t largestKiloCount { 1024 };
    static UTranslationRecord bytesText;
    static UTranslationRecord kiloText;
    static UTranslationRecord megaText;

    explicit UFileFinderDef(UFinder* finder = nullptr) : UFinderDef(finder) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;

    // "1024 Bytes", "1 KB", "1.50 MB": bytes up to 1024, kilobytes up to 1024, then megabytes.
    static void formatSize(std::int64_t bytes, CmText& text);
};
