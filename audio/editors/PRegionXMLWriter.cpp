#include "audio/editors/PRegionXMLWriter.h"

#include "audio/PAudioClip.h"
#include "audiofile/AClusterSegment.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "collect/CmUtf8.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "media/PMediaDescriptor.h"
#include "storage/FNPath.h"

#include <cstring>
#include <vector>

namespace {

// The file's path as the document names it; empty when the stream is no plain
// file with a path or the path is not UTF-8 (an XML reader would refuse it).
std::string fileNameOf(AudioStream* stream) {
    if (!stream || !stream->isKindOf("AudioFile")) return {};
    FNPath* path = stream->getPath();
    if (!path) return {};
    CmText full;
    const char* chars =
        path->getFullPath(full) && full.getLength() > 0 ? full.getChars() : path->getNameText().getChars();
    const std::size_t length = std::strlen(chars);
    if (length == 0 || !isValidUtf8(chars, length)) return {};
    std::string escaped;
    PRegionXMLWriter::appendEscaped(escaped, chars);
    return escaped;
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace

void PRegionXMLWriter::appendEscaped(std::string& out, const char* chars) {
    for (const char* p = chars; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p; break;
        }
    }
}

void PRegionXMLWriter::line(int tabs, const std::string& content) {
    if (content.empty()) return;
    text.append(static_cast<std::size_t>(tabs), '\t');
    text += content;
    text += '\n';
}

void PRegionXMLWriter::countRegion() {
    if (regionCount++ == 0) {
        line(0, "<?xml version=\"1.0\"?>");
        line(1, "<zsp-xml version=\"1.0\">");
    }
}

int PRegionXMLWriter::idOf(const void* source) {
    const auto found = ids.find(source);
    if (found != ids.end()) return found->second;
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(source, id);
    return id;
}

bool PRegionXMLWriter::writeRegion(PAudioClip* clip, std::int64_t start, std::int64_t length) {
    if (!clip || clip->getMediaStatus() != PMediaDescriptor::available) return false;
    AudioCluster* cluster = clip->getAudioCluster();
    if (!cluster || cluster->getSegmentCount() == 0) return false;

    if (cluster->getSegmentCount() == 1) {
        const AClusterSegment* segment = cluster->segmentAt(0);
        if (!segment) return false;
        const std::string name = fileNameOf(segment->getStream());
        if (name.empty()) return false;
        countRegion();
        const std::int64_t first = start + segment->getSourceOffset();
        line(2, "<region id=\"" + number(idOf(segment->getStream())) + "\">");
        line(3, "<filename>" + name + "</filename>");
        line(3, "<start>" + number(first) + "</start>");
        line(3, "<end>" + number(first + length - 1) + "</end>");
        line(2, "</region>");
        return true;
    }

    // A range inside the clip is cut out so that the segments start at its first frame.
    FSharedHolder<AudioCluster> sub;
    const AudioCluster* source = cluster;
    if (start > 0 || start + length < cluster->getLength()) {
        sub.reset(cluster->createSubCluster(start, length));
        if (!sub) return false;
        source = sub.get();
    }
    std::vector<AClusterSegment> segments;
    if (length > 0) source->collectSegments(segments, 0, length - 1);
    if (segments.empty()) return false;

    countRegion();
    line(2, "<region type = \"join\" id=\"" + number(idOf(cluster)) + "\">");
    for (const AClusterSegment& segment : segments) {
        const std::string name = fileNameOf(segment.getStream());
        if (name.empty()) {
            line(3, "<segment type=\"silence\">");
        } else {
            line(3, "<segment>");
            line(4, "<filename>" + name + "</filename>");
            line(4, "<start>" + number(segment.getSourceOffset()) + "</start>");
        }
        line(4, "<length>" + number(segment.getLength()) + "</length>");
        line(3, "</segment>");
    }
    line(2, "</region>");
    return true;
}

bool PRegionXMLWriter::finish(FStream* stream) {
    if (regionCount == 0 || !stream) return false;
    line(1, "</zsp-xml>");
    text += '\n';
    return stream->writeBytes(text.data(), static_cast<int>(text.size()));
}
