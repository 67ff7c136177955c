#pragma once

// The choices of the pool's "Convert Options" dialog: the target file format,
// sample rate, width and channels, and what happens to the converted files.
// Remembered in the defaults section "Audio Convert Dialog"; -1 means "as the
// source" for the format values.

#include <cstdint>
#include <vector>

class FFileType;

class PConvertOptions {
public:
    static constexpr const char* section { "Audio Convert Dialog" };
    static constexpr const char* frameFormatKey { "Frame Format" };
    static constexpr const char* channelsKey { "Channels" };
    static constexpr const char* sampleRateKey { "Sample Rate" };
    static constexpr const char* sampleWidthKey { "Sample Width" };
    static constexpr const char* fileFormatKey { "File Format" };
    static constexpr const char* replaceOptionKey { "Replace Option" };
    static constexpr int unchosen { -1 };
    // The "Options" menu's items.
    static constexpr int newFiles { 0 };
    static constexpr int replaceFiles { 1 };
    static constexpr int newAndReplaceInPool { 2 };
    static constexpr const char* replaceTexts[] { "New Files", "Replace Files", "New + Replace in Pool" };

    // Reads the remembered choices.
    PConvertOptions();

    // The writable audio file types that may be conversion targets, then Broadcast Wave.
    static const std::vector<const FFileType*>& getFileTypes();

    // Stores every choice (the frame format as -1).
    void store() const;

    int fileFormat { unchosen };
    double sampleRate { unchosen };
    int sampleWidth { unchosen };
    int channels { unchosen };
    int replaceOption { newFiles };
};
