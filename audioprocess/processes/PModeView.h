#pragma once

// A settings view of one option menu that writes the chosen index into its
// process's mode at once: the phase view ("Phase Reverse on") and the stereo
// view ("Mode").

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <atomic>
#include <cstdint>

class UStringListValue;

class PModeView : public UView {
    TARVEX_CLASS(PModeView)

    static constexpr std::int32_t menuTag { 0 };

    PModeView() = default;
    ~PModeView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // The mode is the process's and must outlive the view.
    static PModeView* phaseView(std::atomic<std::int32_t>* mode);
    static PModeView* stereoView(std::atomic<std::int32_t>* mode);

    UStringListValue* getChoice() const { return choice.get(); }

protected:
    PModeView(const URect& frame, const char* title, std::atomic<std::int32_t>* mode);
    UView* addMenu(const URect& frame, std::uint32_t flags, const char* title, int labelWidth,
                   const char* const* items);

private:
    std::atomic<std::int32_t>* mode { nullptr };
    FSharedHolder<UStringListValue> choice;
};

class PPhaseView : public PModeView {
    TARVEX_CLASS(PPhaseView)

    PPhaseView() = default;
    explicit PPhaseView(std::atomic<std::int32_t>* mode);
};

class PStereoView : public PModeView {
    TARVEX_CLASS(PStereoView)

    PStereoView() = default;
    explicit PStereoView(std::atomic<std::int32_t>* mode);
};
