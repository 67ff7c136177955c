#pragma once

// The import options question for one file or a batch: what the dialog is
// given, which boxes start set and enabled, how the boxes follow each other,
// and what OK remembers and does to the import mode. The dialog
// (PPoolImportOptionsDialog) shows it; tests answer it directly.

#include <string>

class PImportOptions {
public:
    // Remembered choices in the defaults section "PPool".
    static constexpr const char* section { "PPool" };
    static constexpr const char* copyKey { "Copy on Import Dlg" };
    static constexpr const char* rateKey { "Convert Rate on Import Dlg" };
    static constexpr const char* sizeKey { "Convert Size on Import Dlg" };
    static constexpr const char* title { "Import Options" };
    static constexpr const char* rateFormat { "=> %.3f kHz to %.3f kHz" };
    static constexpr const char* sizeFormat { "=> %d Bit to %d Bit" };

    // One file; the batch form ignores rates and sizes.
    PImportOptions(bool insideAudioFolder, double projectRate, double clipRate, int projectBits, int clipBits,
                   bool batch);

    // Start-up: the stored import mode is taken; an empty "PPool" section gets the three choices as 0.
    static bool fillDefaultSettings();

    bool isBatch() const { return batch; }
    bool isCopyEnabled() const { return batch || !insideAudioFolder; }
    bool isRateEnabled() const { return batch || projectRate != clipRate; }
    bool isSizeEnabled() const { return !batch && projectBits != clipBits; }
    // "Sample Rate" with the rate text when the rates differ; the batch's one box otherwise.
    std::string rateTitle() const;
    std::string sizeTitle() const;
    std::string copyTitle() const;

    // The boxes; setting one follows the rules between them.
    bool getCopy() const { return copy; }
    bool getRate() const { return rate; }
    bool getSize() const { return size; }
    void setCopy(bool on);
    void setRate(bool on);
    void setSize(bool on);
    void setDoNotAskAgain(bool on) { doNotAskAgain = on; }
    bool getDoNotAskAgain() const { return doNotAskAgain; }

    // OK: remembers the enabled boxes and, with "Do not Ask again", sets the import mode.
    void accept();
    // The mode the boxes stand for: 4 with a conversion, else 2 with the copy, else 0.
    int chosenMode() const;

private:
    void loadRemembered();

    bool insideAudioFolder { false };
    double projectRate { 0.0 };
    double clipRate { 0.0 };
    int projectBits { 0 };
    int clipBits { 0 };
    bool batch { false };
    bool copy { false };
    bool rate { false };
    bool size { false };
    bool doNotAskAgain { false };
};
