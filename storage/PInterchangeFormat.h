#pragma once

// How the interchange files write their values: AES31 time codes, numbers
// that read the same in every locale, file URLs and quoted texts.

#include <cstdint>

class CmText;
class PInterchangeProject;

class PInterchangeFormat {
public:
    static constexpr const char* fileUrlPrefix = "url:file://localhost/";
    // What comes before a double quote inside a quoted text.
    static constexpr char quoteEscape = '\x1b';

    // The time code HHcMMcSSdFFsNNNN of a position in seconds: hours, minutes,
    // seconds and frames as two digits, the samples into the frame as four.
    // c names the frame rate (24 "=", 25 ".", 29.97 ":", 30 "|"; 29.97 counts
    // 30 frames), d is "," for dropped frames and "." otherwise, s names the
    // sample rate (48000 "/", 88200 "@", 96000 "*", any other "|"). The
    // position is rounded to the nearest sample; a negative one counts as 0.
    // False, and the text empty, for another frame rate, dropped frames at 24
    // or 25, a sample rate below 1, or a position that is not a number or
    // needs more than two digits of hours or four of samples.
    static bool formatTimeCode(double seconds, std::int32_t framesPerSecond, bool dropFrame, double sampleRate,
                               CmText& text);
    // Whether time codes can name the frame rate: 24, 25, 29 (29.97) or 30,
    // dropping frames only at 29.97 and 30.
    static bool isTimeCodeFrameRate(std::int32_t framesPerSecond, bool dropFrame);
    // The same at the project's frame and sample rates; false also when the
    // project does not give them.
    static bool formatTimeCode(PInterchangeProject* project, double seconds, CmText& text);

    static CmText formatInt(std::int64_t value);
    // The value with that many decimals and a "." whatever the locale; a value
    // that rounds to zero has no sign.
    static CmText formatFixed(double value, int decimals);

    // One name of a path for a URL: letters, digits, "-", ".", "_" and inner
    // blanks as they are, every other byte (and a blank at either end) as "%"
    // and two lower-case hex digits.
    static CmText escapeUrlSegment(const char* segment, int length);
    // "url:file://localhost/" and the path's names joined by "/", each escaped;
    // a drive name such as "C:" is written as its letter alone.
    static CmText makeFileUrl(const char* path);
    // The text between double quotes; a double quote inside is preceded by
    // quoteEscape and control characters become blanks, so that the text
    // stays one value on one line.
    static CmText quoteText(const char* text);
};
