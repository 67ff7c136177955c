#pragma once

// Writes a project as an AES31 audio decision list: the file filter that the
// project window's "Export AES31" makes by name and hands the project's root.

#include "gui/dragdrop/UFileFilter.h"

class CmText;

class PAES31Filter : public UFileFilter {
    TARVEX_CLASS(PAES31Filter)

    static constexpr const char* fileDescription { "AES31 Project" };
    static constexpr const char* fileCode { "AE31" };
    static constexpr const char* fileExtension { "adl" };

    // Flag 0 is the only kind: a filter for the project's root.
    explicit PAES31Filter(int flags = 0);
    PAES31Filter(const PAES31Filter& other) = default;

    CmObject* clone() const override { return new PAES31Filter(*this); }

    // Only a project's root into a file stream; the writer's answer.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }
    bool accepts(const CmObject* object) const override;

protected:
    // Through the project's interaction, as the writer's own alerts are.
    void tellExportFailed(const CmText& text) override;

private:
    static void showAlert(const char* text);
};
