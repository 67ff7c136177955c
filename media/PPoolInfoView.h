#pragma once

// The information line of the pool window: where the project keeps its files
// and, for a project pool, which pool folder receives recordings.

#include "gui/views/UView.h"

class CmText;
class PPool;

class PPoolInfoView : public UView {
    TARVEX_CLASS(PPoolInfoView)

    static constexpr const char* projectLabel { "Project Folder:" };
    static constexpr const char* recordLabel { "Pool Record Folder:" };
    static constexpr const char* noProjectFolder { "?" };
    static constexpr const char* noRecordFolder { "-" };
    static constexpr int labelFont { 2 };
    static constexpr int valueFont { 5 };
    static constexpr int valueGap { 10 };
    static constexpr int height { 30 };

    PPoolInfoView() = default;
    // The pool is not retained: the view lives inside the pool's window.
    PPoolInfoView(const URect& frame, PPool* pool);

    bool drawSubviews(const URect& updateRect) override;

    // The values of the two lines; false for the second when the pool is a library.
    void getProjectText(CmText& text) const;
    bool getRecordText(CmText& text) const;
    PPool* getPool() const { return pool; }

private:
    PPool* pool { nullptr };
};
