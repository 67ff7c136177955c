#pragma once

// The "New Project" dialog: the templates of the program's folder headed by
// "Empty", with Cancel and OK. It stays cancelled unless OK closes it.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>

class FNPath;
class PTemplateList;

class POpenTemplatePanel : public UModalDialog {
    TARVEX_CLASS(POpenTemplatePanel)

    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t dialogStyle { 8434 };
    static constexpr int frameLeft { 50 };
    static constexpr int frameTop { 200 };
    static constexpr int frameRight { 350 };
    static constexpr int frameBottom { 500 };

    static UTranslationRecord titleText;
    static UTranslationRecord templatesLabel;
    static UTranslationRecord cancelText;
    static UTranslationRecord okText;

    POpenTemplatePanel();

    // Cancel (-1) closes; OK (1) clears the cancelled flag and closes.
    void update(CmObject* sender, FChangeMessage message) override;

    bool isCancelled() const { return cancelled; }
    PTemplateList* getTemplateList() const { return templates; }
    // The chosen template (the caller releases it), or null for "Empty".
    FNPath* getSelectedTemplate() const;

private:
    PTemplateList* templates { nullptr };  // a subview
    bool cancelled { true };
};
