#include "storage/AdlWriter.h"

#include "collect/CmBuffer.h"
#include "collect/CmDate.h"
#include "collect/CmText.h"
#include "collect/FStream.h"
#include "collect/UProgressTarget.h"
#include "collect/UTranslationRecord.h"
#include "storage/FGuid.h"
#include "storage/FXmlWriter.h"
#include "storage/PInterchangeEventList.h"
#include "storage/PInterchangeFormat.h"
#include "storage/PInterchangeProject.h"
#include "storage/PInterchangeTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>

UTranslationRecord AdlWriter::progressTitle { "Exporting AES31 Project" };
UTranslationRecord AdlWriter::unsupportedSampleRateText { "AES31-Error: unsupported samplerate" };
UTranslationRecord AdlWriter::unsupportedFrameRateText { "AES31-Error: unsupported framerate" };

namespace {

using Format = PInterchangeFormat;

constexpr const char* rootElement = "ADL";
constexpr const char* headerStart = "/* AES31-Output from Tarvex: import problems? -> mailto:";
constexpr const char* headerEnd = " */";

constexpr const char* adlId = "\"06,64,43,52,01,01,01,04,01,02,03,04,\"";
constexpr const char* adlVersion = "01.01.00.00.03";
constexpr const char* creator = "\"Velmorant Tarvex\"";
constexpr const char* creatorVersion = "01.06.01";
constexpr const char* emptyValue = "\"_\"";

// Progress steps beyond one per track: 50 over the source index, 1 before the event list.
constexpr int sourceIndexSteps = 50;
constexpr int progressReserve = sourceIndexSteps + 1;

constexpr double silentGain = 1e-10;
constexpr double silentDecibels = -200.0;
// The points of a curved fade that the list gives, as fractions of its length.
constexpr double fadePoints[] = { 0.25, 0.5, 0.75 };

struct RateName {
    int rate;
    const char* name;
};
constexpr RateName sampleRateNames[] = {
    { 44100, "S44100" }, { 48000, "S48000" }, { 88200, "S88200" }, { 96000, "S96000" }
};

double decibels(double gain) {
    return gain <= silentGain ? silentDecibels : 20.0 * std::log10(gain);
}

std::intptr_t word(PInterchangeHandle handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// Appends "\n" and the line's text, the layout of a section's collected lines.
bool appendLine(CmBuffer* lines, const CmText& line) {
    return (lines->getLength() == 0 || lines->appendByte('\n')) && lines->appendString(line.getChars());
}

CmText labelled(const char* label, const char* tabs, const CmText& value) {
    CmText line(label);
    line.append(tabs);
    line.appendCopy(value);
    return line;
}

}  // namespace

AdlWriter::AdlWriter(FStream* output)
    : output(output), xmlWriter(std::make_unique<FXmlWriter>(output, FXmlWriter::escapeAttributeValues)) {
}

AdlWriter::~AdlWriter() {
    if (progressBegun) progress->endUse();
}

std::int32_t AdlWriter::write(PInterchangeProject* accessor) {
    project = accessor;
    CmBuffer events;
    if (!writeHeader() || !writeVersion() || !writeProject() || !writeSystem() || !writeSequence() ||
        !writeTrackList() || !collectEvents(&events) || !writeSourceIndex()) {
        return failed;
    }
    advanceProgress(1);
    return writeSection("EVENT_LIST", &events) && xmlWriter->writeEndTag(rootElement) ? succeeded : failed;
}

bool AdlWriter::writeHeader() {
    CmText header(headerStart);
    header.append(supportAddress);
    header.append(headerEnd);
    return writeLines(header.getChars()) && xmlWriter->writeStartTag(rootElement, nullptr, false);
}

bool AdlWriter::writeSection(const char* name, CmBuffer* lines) {
    return lines->appendByte('\0') && xmlWriter->writeStartTag(name, nullptr, false) &&
           writeLines(reinterpret_cast<const char*>(lines->getData())) && xmlWriter->writeEndTag(name);
}

bool AdlWriter::writeLines(const char* text) {
    bool written = true;
    for (const char* line = text; *line != '\0';) {
        const char* newline = std::strchr(line, '\n');
        const char* end = newline ? newline : line + std::strlen(line);
        const char* content = newline && end > line && end[-1] == '\r' ? end - 1 : end;
        if (content > line) {
            CmText laidOut = CmText::filled('\t', xmlWriter->getDepth());
            laidOut.append(line, static_cast<int>(content - line));
            laidOut.append(FXmlWriter::lineEnd);
            written = output->writeBytes(laidOut.getChars(), laidOut.getLength()) && written;
        }
        if (newline == nullptr) break;
        line = newline + 1;
    }
    return written;
}

// A frame rate that time codes cannot name is the user's to know, whichever
// section meets it first.
bool AdlWriter::timeCode(double seconds, CmText& text) {
    if (Format::formatTimeCode(project, seconds, text)) return true;
    std::int32_t framesPerSecond = 0;
    bool dropFrame = false;
    const bool refusedRate = project->getFrameRate(framesPerSecond, dropFrame) == 0 &&
                             !Format::isTimeCodeFrameRate(framesPerSecond, dropFrame);
    if (refusedRate) showAlert(&unsupportedFrameRateText);
    return false;
}

void AdlWriter::showAlert(UTranslationRecord* text) {
    if (alert != nullptr) alert(getTranslatedString(text));
}

void AdlWriter::advanceProgress(int steps) {
    if (progress != nullptr && steps > 0) progress->setValue(progress->getValue() + steps);
}

bool AdlWriter::writeVersion() {
    CmBuffer lines;
    const bool collected = appendLine(&lines, labelled("(ADL_ID)", "\t\t\t", adlId)) &&
                           appendLine(&lines, labelled("(ADL_UID)", "\t\t\t", FGuid::generate().toGroupedHex())) &&
                           appendLine(&lines, labelled("(VER_ADL_VERSION)", "\t\t", adlVersion)) &&
                           appendLine(&lines, labelled("(VER_CREATOR)", "\t\t\t", creator)) &&
                           appendLine(&lines, labelled("(VER_CRTR)", "\t\t\t", creatorVersion));
    return collected && writeSection("VERSION", &lines);
}

bool AdlWriter::writeProject() {
    CmText title;
    if (project->getTitle(title) != 0) return false;
    CmDate today;
    today.setToday();
    char date[32];
    std::snprintf(date, sizeof date, "%.4d-%.2d-%.2d", today.getYear(), today.getMonth(), today.getDay());
    CmBuffer lines;
    const CmText quotedTitle = Format::quoteText(title.getChars());
    const bool collected = appendLine(&lines, labelled("(PROJ_TITLE)", "\t\t\t", quotedTitle)) &&
                           appendLine(&lines, labelled("(PROJ_ORIGINATOR)", "\t\t", Format::quoteText(originator))) &&
                           appendLine(&lines, labelled("(PROJ_CREATE_DATE)", "\t\t", date)) &&
                           appendLine(&lines, labelled("(PROJ_NOTES)", "\t\t\t", emptyValue)) &&
                           appendLine(&lines, labelled("(PROJ_CLIENT_DATA)", "\t\t", emptyValue));
    return collected && writeSection("PROJECT", &lines);
}

bool AdlWriter::writeSystem() {
    PInterchangeTime start;
    std::int32_t bitDepth = 0;
    if (project->getDestinationStart(start) != 0 || project->getBitDepth(bitDepth) != 0) return false;
    CmText offset;
    CmText crossfade;
    if (!timeCode(start.seconds(), offset) || !timeCode(0.0, crossfade)) return false;
    CmBuffer lines;
    const bool collected = appendLine(&lines, labelled("(SYS_SRC_OFFSET)", "\t\t", offset)) &&
                           appendLine(&lines, labelled("(SYS_BIT_DEPTH)", "\t\t\t", Format::formatInt(bitDepth))) &&
                           appendLine(&lines, labelled("(SYS_XFADE_LEN)", "\t\t\t", crossfade)) &&
                           appendLine(&lines, labelled("(SYS_GAIN)", "\t\t\t", "0.0"));
    return collected && writeSection("SYSTEM", &lines);
}

bool AdlWriter::writeSequence() {
    float sampleRate = 0.0F;
    if (project->getSampleRate(sampleRate) != 0) return false;
    const char* rateName = nullptr;
    for (const RateName& known : sampleRateNames) {
        if (static_cast<double>(sampleRate) == known.rate) rateName = known.name;
    }
    if (rateName == nullptr) {
        showAlert(&unsupportedSampleRateText);
        return false;
    }
    std::int32_t framesPerSecond = 0;
    bool dropFrame = false;
    // The system section's time codes have refused the frame rates AES31 cannot name.
    if (project->getFrameRate(framesPerSecond, dropFrame) != 0) return false;
    // 29.97 frames count as 30.
    const CmText frameRateName = Format::formatInt(framesPerSecond == 29 ? 30 : framesPerSecond);
    PInterchangeTime start;
    CmText startCode;
    if (project->getDestinationStart(start) != 0 || !timeCode(start.seconds(), startCode)) return false;
    CmBuffer lines;
    const bool collected = appendLine(&lines, labelled("(SEQ_TITLE)", "\t\t\t", emptyValue)) &&
                           appendLine(&lines, labelled("(SEQ_DESCRIPT)", "\t\t\t", emptyValue)) &&
                           appendLine(&lines, labelled("(SEQ_SAMPLE_RATE)", "\t\t", rateName)) &&
                           appendLine(&lines, labelled("(SEQ_FRAME_RATE)", "\t\t", frameRateName)) &&
                           appendLine(&lines, labelled("(SEQ_ADL_LEVEL)", "\t\t\t", "1")) &&
                           appendLine(&lines, labelled("(SEQ_CLEAN)", "\t\t\t", "TRUE")) &&
                           appendLine(&lines, labelled("(SEQ_MULTICHAN)", "\t\t\t", "FALSE")) &&
                           appendLine(&lines, labelled("(SEQ_DEST_START)", "\t\t", startCode));
    return collected && writeSection("SEQUENCE", &lines);
}

bool AdlWriter::writeTrackList() {
    std::int32_t count = 0;
    if (project->getTrackCount(count) != 0) return false;
    if (progress != nullptr) {
        progress->setMax(count + progressReserve);
        progress->setValue(0);
        progress->beginUse();
        progressBegun = true;
    }
    CmBuffer lines;
    for (int i = 0; i < count; ++i) {
        PInterchangeHandle track = nullptr;
        CmText name;
        if (project->getTrack(i, track) != 0 || project->getTrackName(track, name) != 0) return false;
        CmText line("(Track)\t");
        line.appendCopy(Format::formatInt(i + 1));
        line.append("\t");
        line.appendCopy(Format::quoteText(name.getChars()));
        if (!appendLine(&lines, line)) return false;
    }
    return writeSection("TRACKLIST", &lines);
}

bool AdlWriter::collectEvents(CmBuffer* lines) {
    PInterchangeHandle track = nullptr;
    for (int t = 0; project->getTrack(t, track) == 0; ++t) {
        advanceProgress(1);
        std::unique_ptr<PInterchangeEventList> events;
        if (project->getEventList(track, PInterchangeProject::audioEvents, events) != 0 || !events ||
            events->rewind() != 0) {
            return false;
        }
        if (!collectTrackEvents(t + 1, events.get(), lines)) return false;
    }
    return true;
}

bool AdlWriter::collectTrackEvents(int track, PInterchangeEventList* events, CmBuffer* lines) {
    PInterchangeHandle event = nullptr;
    while (events->nextEvent(event) == 0) {
        if (!collectEvent(track, events, event, lines)) return false;
    }
    return true;
}

bool AdlWriter::collectEvent(int track, PInterchangeEventList* events, PInterchangeHandle event, CmBuffer* lines) {
    bool fadeIn = false;
    bool fadeOut = false;
    PInterchangeHandle partner = nullptr;
    if (events->hasFadeIn(event, fadeIn) != 0) fadeIn = false;
    if (events->hasFadeOut(event, fadeOut) != 0) fadeOut = false;
    if (events->getCrossfadePartner(event, partner) != 0) partner = nullptr;

    const int entry = nextEntry++;
    if (!entryList.append({ word(event), entry })) return false;

    PInterchangeHandle source = nullptr;
    int sourceIndex = 0;
    if (events->getSource(event, source) != 0 || !findSource(source, sourceIndex)) return false;

    PInterchangeTime offset;
    PInterchangeTime fileStart;
    PInterchangeTime destinationIn;
    PInterchangeTime destinationOut;
    bool muted = false;
    if (events->getSourceOffset(event, offset) != 0 || events->getDestinationIn(event, destinationIn) != 0 ||
        events->getDestinationOut(event, destinationOut) != 0 || events->isMuted(event, muted) != 0) {
        return false;
    }
    double sourceIn = offset.seconds();
    if (project->getFileStart(source, fileStart) == 0) sourceIn += fileStart.seconds();

    CmText sourceInCode;
    CmText inCode;
    CmText outCode;
    if (!timeCode(sourceIn, sourceInCode) || !timeCode(destinationIn.seconds(), inCode) ||
        !timeCode(destinationOut.seconds(), outCode)) {
        return false;
    }
    CmText line("(Entry)\t");
    line.appendCopy(Format::formatInt(entry));
    line.append("\t(Cut)\tI\t");
    line.appendCopy(Format::formatInt(sourceIndex));
    line.append("\t1\t");
    line.appendCopy(Format::formatInt(track));
    for (const CmText* code : { &sourceInCode, &inCode, &outCode }) {
        line.append("\t");
        line.appendCopy(*code);
    }
    line.append(muted ? "\tM" : "\tR");
    if (!appendLine(lines, line)) return false;
    return (!fadeIn || collectFade("(Infade)", true, events, event, lines)) &&
           (!fadeOut || collectFade("(Outfade)", false, events, event, lines)) &&
           collectCrossfade(events, partner, inCode, lines) && collectGain(track, events, event, lines);
}

// The line belongs to the later event of the pair: the partner must have its entry already.
bool AdlWriter::collectCrossfade(PInterchangeEventList* events, PInterchangeHandle partner, const CmText& inCode,
                                 CmBuffer* lines) {
    const ValueItem* partnerEntry = partner != nullptr ? entryList.find({ word(partner), 0 }) : nullptr;
    if (partnerEntry == nullptr || partnerEntry->second == 0) return true;
    PInterchangeTime partnerOut;
    CmText partnerOutCode;
    if (events->getDestinationOut(partner, partnerOut) != 0 || !timeCode(partnerOut.seconds(), partnerOutCode)) {
        return false;
    }
    CmText line("\t\t(Xfade)\t");
    line.appendCopy(Format::formatInt(partnerEntry->second));
    line.append("\t");
    line.appendCopy(inCode);
    line.append("\t");
    line.appendCopy(partnerOutCode);
    line.append("\t_ _ _");
    return appendLine(lines, line);
}

bool AdlWriter::collectGain(int track, PInterchangeEventList* events, PInterchangeHandle event, CmBuffer* lines) {
    double gain = 1.0;
    if (events->getGain(event, gain) != 0) return true;
    // Three decimals are written: a gain that shows as 0.000 is no gain.
    const CmText gainText = Format::formatFixed(static_cast<float>(decibels(gain)), 3);
    if (gainText == "0.000") return true;
    CmText line("\t\t(Gain)\t");
    line.appendCopy(Format::formatInt(track));
    line.append("\t");
    line.appendCopy(gainText);
    return appendLine(lines, line);
}

bool AdlWriter::collectFade(const char* label, bool fadeIn, PInterchangeEventList* events, PInterchangeHandle event,
                            CmBuffer* lines) {
    PInterchangeTime length;
    std::int32_t shape = 0;
    CmText lengthCode;
    const int lengthAnswer = fadeIn ? events->getFadeInLength(event, length) : events->getFadeOutLength(event, length);
    const int shapeAnswer = fadeIn ? events->getFadeInShape(event, shape) : events->getFadeOutShape(event, shape);
    if (lengthAnswer != 0 || shapeAnswer != 0 || !timeCode(length.seconds(), lengthCode)) return false;
    CmText line("\t\t");
    line.append(label);
    line.append("\t");
    line.appendCopy(lengthCode);
    if (shape == PInterchangeEventList::linearShape) {
        line.append("\tLIN\t_ _ _");
        return appendLine(lines, line);
    }
    line.append("\tCURVE");
    for (const double point : fadePoints) {
        double gain = 0.0;
        const int gainAnswer =
            fadeIn ? events->getFadeInGain(event, point, gain) : events->getFadeOutGain(event, point, gain);
        if (gainAnswer != 0) return false;
        line.append("\t");
        line.appendCopy(Format::formatFixed(decibels(gain), 1));
    }
    return appendLine(lines, line);
}

bool AdlWriter::findSource(PInterchangeHandle source, int& index) {
    // A source without a path could not be listed in the source index.
    CmText path;
    if (project->getFilePath(source, path) != 0) return false;
    for (std::size_t i = 0; i < sourcePaths.size(); ++i) {
        if (std::strcmp(sourcePaths[i].getChars(), path.getChars()) == 0) {
            index = static_cast<int>(i) + 1;
            return true;
        }
    }
    index = static_cast<int>(sourcePaths.size()) + 1;
    sourcePaths.push_back(path);
    return sourceList.append({ index, word(source) });
}

bool AdlWriter::writeSourceIndex() {
    float sampleRate = 0.0F;
    if (project->getSampleRate(sampleRate) != 0) return true;
    std::int32_t clips = 0;
    if (project->getClipCount(PInterchangeProject::poolAudioClips, clips) != 0) return false;
    if (clips == 0) advanceProgress(sourceIndexSteps);
    int advanced = 0;
    for (int i = 0; i < clips; ++i) {
        PInterchangeHandle clip = nullptr;
        int index = 0;
        if (project->getClip(PInterchangeProject::poolAudioClips, i, clip) != 0 || !findSource(clip, index)) {
            return false;
        }
        const int share = static_cast<int>(static_cast<std::int64_t>(sourceIndexSteps) * (i + 1) / clips);
        advanceProgress(share - advanced);
        advanced = share;
    }

    CmBuffer lines;
    for (int i = 0; i < sourceList.getCount(); ++i) {
        const auto source = reinterpret_cast<PInterchangeHandle>(sourceList.at(i)->second);
        CmText id;
        if (project->getUniqueId(source, id) != 0) return false;
        PInterchangeTime fileStart;
        if (project->getFileStart(source, fileStart) != 0) fileStart = PInterchangeTime {};
        std::int64_t frames = 0;
        if (project->getSourceLength(source, frames) != 0) frames = 0;
        CmText startCode;
        CmText lengthCode;
        if (!timeCode(fileStart.seconds(), startCode) ||
            !timeCode(static_cast<double>(frames) / static_cast<double>(sampleRate), lengthCode)) {
            return false;
        }
        CmText line("(Index)\t");
        line.appendCopy(Format::formatInt(i + 1));
        line.append("\t(F)\t\"");
        line.appendCopy(Format::makeFileUrl(sourcePaths[static_cast<std::size_t>(i)].getChars()));
        line.append("\"\t");
        line.appendCopy(id);
        line.append("\t");
        line.appendCopy(startCode);
        line.append("\t");
        line.appendCopy(lengthCode);
        line.append("\t\"\"\t\"N\"");
        if (!appendLine(&lines, line)) return false;
    }
    return writeSection("SOURCE_INDEX", &lines);
}
