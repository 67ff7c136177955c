#pragma once

// Writes pieces of audio clips as the small XML region document other
// applications read from the clipboard or a drag: for every region the audio
// file on disk and the frames used, or a join of file pieces and silences.
// The document is collected in memory and reaches the stream only when it
// holds a region, so a failed write leaves the stream untouched.

#include <cstdint>
#include <map>
#include <string>

class FStream;
class PAudioClip;

class PRegionXMLWriter {
public:
    // One region of the clip from start for length frames; false when the clip
    // is unavailable, has no segments, or nothing of it can be named.
    bool writeRegion(PAudioClip* clip, std::int64_t start, std::int64_t length);
    int getRegionCount() const { return regionCount; }
    // Closes the document and writes it to the stream; false (and nothing
    // written) when it holds no region or the stream refuses the bytes.
    bool finish(FStream* stream);
    const std::string& getText() const { return text; }

    // Markup characters become entities so that a path reads back as it is.
    static void appendEscaped(std::string& out, const char* chars);

private:
    void line(int tabs, const std::string& content);
    void countRegion();
    int idOf(const void* source);

    std::string text;
    int regionCount { 0 };
    // Numbers are handed out per document, so the same source keeps its number.
    std::map<const void*, int> ids;
};
