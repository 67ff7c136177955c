#pragma once

// The window a long waveform build shows: "Update Image" with the file's
// name, a bar over the frames and the time still to go.

#include "audiofile/AudioImageProgress.h"

#include <cstdint>

class UProgressDialog;

class PImageProgressWindow : public AudioImageProgress {
public:
    static constexpr const char* titleText { "Update Image" };
    static constexpr const char* messageFormat { "Updating Image on \"%s\"" };
    // The bar counts in ints: longer builds count in steps of several frames.
    static constexpr std::int64_t largestBarValue { 1 << 30 };

    PImageProgressWindow() = default;
    ~PImageProgressWindow() override;
    PImageProgressWindow(const PImageProgressWindow&) = delete;
    PImageProgressWindow& operator=(const PImageProgressWindow&) = delete;

    // The program's window, installed once.
    static PImageProgressWindow* installProgramWindow();

    void begin(const char* fileName, std::int64_t frames) override;
    void advance(std::int64_t framesRead) override;
    void end() override;

    UProgressDialog* getDialog() const { return dialog; }

private:
    UProgressDialog* dialog { nullptr };
    std::int64_t framesPerStep { 1 };
};
