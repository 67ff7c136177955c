#pragma once

// The unit a time value is measured in: one of eleven kinds. The musical kind
// counts ticks (480 per quarter note) over a tempo track and a signature
// track, which it holds counted references to; the ten linear kinds count
// units of a fixed length in seconds (seconds, six timecode frame rates, two
// film formats, samples).

#include <cstdint>

class FArchive;
class TSignatureTrack;
class TTempoTrack;
class TTime;

class TTimeDomain {
public:
    enum Kind : std::int32_t {
        musical = 0,
        seconds = 1,
        frames24 = 2,
        frames25 = 3,
        frames2997 = 4,
        frames30 = 5,
        dropFrames2997 = 6,
        dropFrames30 = 7,
        film16mm = 8,
        film35mm = 9,
        samples = 10,
    };
    static constexpr int kindCount = 11;
    static constexpr int ticksPerQuarter = 480;

    // Seconds: kind 1, factor 1.0.
    constexpr TTimeDomain() = default;
    // Seconds, then setKind (kind, parameter); the parameter is the sample
    // rate for kind 10 and ignored by the other kinds.
    TTimeDomain(int kind, double parameter);
    // Musical, over both tracks (neither may be null); retains them.
    TTimeDomain(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack);
    TTimeDomain(const TTimeDomain& other);
    // Releases what it gives up; between two musical domains only a track
    // that differs is replaced.
    TTimeDomain& operator=(const TTimeDomain& other);
    ~TTimeDomain();

    // The domain every time starts in: seconds.
    static const TTimeDomain secondsDomain;

    // Stores a linear kind and its factor, releasing the tracks of a musical
    // domain. Kind 0 makes seconds: a musical domain comes only with its
    // tracks. False, and nothing changes, for a kind outside 0 to 10 or a
    // sample rate that is not a finite number above 0.
    bool setKind(int kind, double parameter);
    // Musical, over both tracks (neither may be null): retains the new ones
    // and releases those replaced.
    void setMusical(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack);

    // The value expressed in the target domain: 0 stays 0, the same domain
    // keeps the value, others go through seconds (the tempo track for the
    // musical kind). Nearly every time a repaint places is converted into
    // its own domain: that answer is given where it is asked.
    double convertTo(const TTimeDomain& target, double value) const {
        return value == 0.0 || !differs(target) ? value : convertedTo(target, value);
    }
    // The time's value converted into this domain.
    double valueOf(const TTime& time) const;
    // Different kinds, factors or (musical) tracks.
    bool differs(const TTimeDomain& other) const {
        if (kind != other.kind) return true;
        if (kind == musical) return tempoTrack != other.tempoTrack || signatureTrack != other.signatureTrack;
        return factor != other.factor;
    }

    std::int32_t getKind() const { return kind; }
    bool isMusical() const { return kind == musical; }
    // Seconds per unit of a linear kind; 0 for the musical kind.
    double getFactor() const { return kind == musical ? 0.0 : factor; }
    TTempoTrack* getTempoTrack() const { return tempoTrack; }
    TSignatureTrack* getSignatureTrack() const { return signatureTrack; }

    // The kind's name in the user's language ("Bars+Beats", "Seconds",
    // "24 fps", ...); null for a kind outside 0 to 10.
    static const char* getKindName(int kind);
    // The seconds per unit that setKind gives a linear kind (kind 10: at that
    // sample rate).
    static double factorOf(int kind, double sampleRate);

    // The uint32 kind, then the double factor, or for the musical kind the
    // tempo track and the signature track as shared objects. Reading fails for
    // a kind outside 0 to 10, a factor that is not a finite number above 0
    // and a musical domain without both tracks.
    bool readFrom(FArchive* archive);
    bool writeTo(FArchive* archive) const;

private:
    // convertTo between domains that differ, of a value other than 0.
    double convertedTo(const TTimeDomain& target, double value) const;
    void releaseTracks();

    std::int32_t kind { seconds };
    double factor { 1.0 };
    TTempoTrack* tempoTrack { nullptr };
    TSignatureTrack* signatureTrack { nullptr };
};
