#pragma once

// The undoable removal of frames at a position of a clip and insertion of other
// audio there: the cut, deletion and paste of the sample editor.

#include "audio/PAudioCommand.h"
#include "collect/CmText.h"

class PAudioReplaceCommand : public PAudioCommand {
    TARVEX_CLASS(PAudioReplaceCommand)

    PAudioReplaceCommand() = default;
    // Takes over the caller's reference to the inserted audio (null when nothing is inserted).
    PAudioReplaceCommand(PAudioClip* clip, std::int64_t start, std::int64_t removedLength, std::int64_t insertedLength,
                         AudioCluster* insertedAudio);
    PAudioReplaceCommand(const PAudioReplaceCommand& other);
    ~PAudioReplaceCommand() override;

    CmObject* clone() const override { return new PAudioReplaceCommand(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void doIt() override;
    void undoIt() override;

    CmText getName() const override { return name; }
    bool canReapply() const override;

    void setName(const char* text) { name = text ? text : ""; }
    std::int64_t getRemovedLength() const { return removedLength; }
    AudioCluster* getInsertedAudio() const { return insertedAudio.get(); }

private:
    FSharedHolder<AudioCluster> insertedAudio;
    std::int64_t removedLength { 0 };
    CmText name;
};
