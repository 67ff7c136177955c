#pragma once

// The undoable application of an offline process to a range of a clip: do runs
// the process (which writes an edit file and splices it in), undo splices the
// earlier audio back, redo splices the produced audio again without running it.

#include "audio/PAudioCommand.h"

class CmObject;
class FMemoryStream;
class PClipProcess;

class PAudioProcessCommand : public PAudioCommand {
    TARVEX_CLASS(PAudioProcessCommand)

    PAudioProcessCommand() = default;
    // Clip, start and length from the process, which is retained.
    explicit PAudioProcessCommand(CmObject* process);
    PAudioProcessCommand(const PAudioProcessCommand& other);
    ~PAudioProcessCommand() override;

    CmObject* clone() const override { return new PAudioProcessCommand(*this); }
    // Version 2: the process as a stored block (its name, then the process); 1 and 0 are read too.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void doIt() override;
    void undoIt() override;
    void redoIt() override;

    void setClip(PAudioClip* newClip) override;
    CmText getName() const override;
    void discardUndoData() override;
    bool canReapply() const override;

    // The held process; a stored one is read back first. Null when none can be had.
    PClipProcess* getProcess();
    CmObject* getProcessObject();
    // The old process goes; the new one (retained) gets the clip as its source.
    void setProcess(CmObject* process);
    AudioCluster* getRedoAudio() const { return redoAudio.get(); }
    bool holdsStoredProcess() const;

protected:
    // Length is the range and the length change the result's beyond it, both ways:
    // the changed range is the result after a do or redo and the range after an undo.
    std::int64_t changedEnd(bool undoing) const override;

private:
    void saveUndoAudio();
    bool runProcess(PClipProcess* process);
    void refreshImageAfterDo();
    void undoSameLength();
    void undoChangedLength();
    bool writeProcessBlock(FArchive* archive) const;

    FSharedHolder<AudioCluster> redoAudio;
    FSharedHolder<CmObject> held;  // the process, or the FMemoryStream of a stored one
};
