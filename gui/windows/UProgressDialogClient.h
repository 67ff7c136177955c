#pragma once

// A progress target that shows a progress dialog while its outermost use is
// open and remembers whether the user aborted. It serves one outermost use.

#include "collect/UProgressTarget.h"

#include <cstdint>

class UProgressDialog;

class UProgressDialogClient : public UProgressTarget {
public:
    // The flags are the dialog's (UProgressDialog::estimateFlag adds the estimate line).
    explicit UProgressDialogClient(const char* title = nullptr, std::int32_t flags = 0);
    // A dialog still open goes with the client.
    ~UProgressDialogClient() override;

    // The first use shows the dialog.
    int beginUse() override;
    // The last use records the abort and destroys the dialog.
    int endUse() override;
    void setText(const char* text) override;
    // Adds the dialog's "Abort" button.
    void setAbortFlag(bool* flag) override;
    // The dialog's progress, with its estimate.
    void setValue(int position) override;

    bool wasAborted() const { return aborted; }
    // Null once the outermost use has ended.
    UProgressDialog* getDialog() const { return dialog; }

private:
    void destroyDialog();

    UProgressDialog* dialog { nullptr };
    bool aborted { false };
};
