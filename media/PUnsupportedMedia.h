#pragma once

// The refusal of files the pool cannot take as media. Each alert names its file; while a
// batch of files is imported the names are kept and told together, in one alert at the
// batch's end, instead of one identical alert per file.

#include <string>
#include <vector>

class PMediaDescriptor;
struct UTranslationRecord;

class PUnsupportedMedia {
public:
    static UTranslationRecord refusedText;
    // One alert names at most this many files, then how many more there were.
    static constexpr std::size_t namedMost { 12 };

    // Opens a batch; batches nest, and the outermost one tells what was refused.
    PUnsupportedMedia();
    PUnsupportedMedia(const PUnsupportedMedia&) = delete;
    PUnsupportedMedia& operator=(const PUnsupportedMedia&) = delete;
    ~PUnsupportedMedia();

    // Tells, or keeps for the batch's alert, that the medium's file was refused.
    static void refuse(const PMediaDescriptor* medium);
    static void refuse(const std::string& fileName);
    // The alert's text for the file names.
    static std::string textFor(const std::vector<std::string>& names);
};
