#pragma once

// The file filter between Standard MIDI Files and a project's root: import
// makes MIDI tracks, parts and events (and takes the file's tempo map),
// export writes the project's MIDI tracks as a format 1 file.

#include "gui/dragdrop/UFileFilter.h"
#include "midi/smf/MidiFileRefusal.h"

#include <cstdint>

class FNPath;
class UProgressTarget;

class MMidiFilter : public UFileFilter {
    TARVEX_CLASS(MMidiFilter)

    static constexpr const char* fileDescription { "MIDI File" };
    static constexpr const char* fileCode { "Midi" };
    static constexpr const char* fileExtension { "mid" };
    static constexpr const char* mimeType { "audio/x-midi" };
    // Option bit: the import goes into an existing project as one undo step.
    static constexpr std::uint16_t mergeOption { 0x1 };

    MMidiFilter();
    MMidiFilter(const MMidiFilter& other) = default;

    CmObject* clone() const override { return new MMidiFilter(*this); }

    // A project root only; the reader's answer, false when the user aborted.
    bool read(CmObject* object) override;
    bool canRead() const override { return true; }
    // False for a project without a playable MIDI track and for a failed write.
    bool write(const CmObject* object) override;
    bool canWrite() const override { return true; }
    bool accepts(const CmObject* object) const override;

    // Writes the root's MIDI file at the path: the file appears only when it is
    // complete, and a file already there stays as it was when the export fails.
    bool exportToPath(const CmObject* object, FNPath* path);

    std::uint16_t getOptions() const { return options; }
    void setOptions(std::uint16_t value) { options = value; }
    // Where an import shows how far it got, not owned; its abort leaves the
    // root as it was before the read.
    void setProgress(UProgressTarget* target) { progress = target; }
    // Whether the last read ended because the user aborted it.
    bool wasAborted() const { return aborted; }
    // Why the last read refused the file; none when it was read or aborted.
    MidiFileRefusal getRefusal() const { return refusal; }
    // Whether the last read found a damaged track chunk or fewer chunks than
    // announced: what came before the damage was imported.
    bool wasDamaged() const { return damaged; }

    static const FFileType& midiFileType();

private:
    std::uint16_t options { 0 };
    UProgressTarget* progress { nullptr };
    bool aborted { false };
    MidiFileRefusal refusal { MidiFileRefusal::none };
    bool damaged { false };
};
