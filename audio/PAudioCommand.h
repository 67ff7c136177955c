#pragma once

// An undoable change of an audio clip's samples: it splices audio into the
// clip's cluster and out again, never writing the clip's files, and keeps the
// clip's edit history in step (an entry while it is done).

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

#include <cstdint>

class AudioCluster;
class CmText;
class FNPath;
class PAudioClip;

class PAudioCommand : public MCommand {
    TARVEX_CLASS(PAudioCommand)

    PAudioCommand() = default;
    // Undo audio none, length change 0, overwrite off.
    PAudioCommand(PAudioClip* clip, std::int64_t start, std::int64_t length);
    PAudioCommand(const PAudioCommand& other);
    ~PAudioCommand() override;

    // The clip, so the description names it.
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    // Clip (shared), undo audio (shared), start, length, length change.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    virtual void setClip(PAudioClip* newClip) { clip = newClip; }
    // The text the edit history shows; empty for none.
    virtual CmText getName() const = 0;
    // Back to new, without undo audio: the next do starts afresh.
    virtual void discardUndoData();
    // The command can be done again from its stored data alone.
    virtual bool canReapply() const { return false; }

    // Undoes outside the undo history and leaves the state new.
    void undoInHistory();

    PAudioClip* getClip() const { return clip; }
    std::int64_t getStart() const { return start; }
    std::int64_t getLength() const { return length; }
    std::int64_t getLengthChange() const { return lengthChange; }
    bool overwrites() const { return overwrite; }
    AudioCluster* getUndoAudio() const { return undoAudio.get(); }

    // While a clip rewrites its history the commands leave its history list alone.
    static bool isRewritingHistory() { return rewritingHistory; }
    class RewriteScope {
    public:
        RewriteScope() { rewritingHistory = true; }
        RewriteScope(const RewriteScope&) = delete;
        RewriteScope& operator=(const RewriteScope&) = delete;
        ~RewriteScope() { rewritingHistory = false; }
    };

protected:
    // The clip's bookkeeping at the end of every do, undo and redo.
    void updateClip();
    // The end of the range the step changed, for the clip's changed range. Here length
    // is what the step put in place and a step's length change what it added.
    virtual std::int64_t changedEnd(bool undoing) const;
    // Puts back count frames at start from the clip's source file.
    void restoreFromSourceFile(std::int64_t count);
    // The cluster's frames start..start+count as audio the command keeps.
    AudioCluster* keepRange(std::int64_t from, std::int64_t count) const;
    static bool isReadable(const AudioCluster* audio);
    // Lets go of the audio; its edit files nothing else holds are deleted, unless the
    // command goes with its clip (then the stored project may still name them).
    void releaseKeptAudio(FSharedHolder<AudioCluster>& audio);
    void setEditing(bool on);

    PAudioClip* clip { nullptr };  // not retained: the clip owns the command through its history
    // The clip's project folder as the command last changed the clip: the edit files its
    // audio alone holds go from there when the undo history drops the command.
    FSharedHolder<FNPath> projectFolder;
    FSharedHolder<AudioCluster> undoAudio;
    std::int64_t start { 0 };
    std::int64_t length { 0 };
    std::int64_t lengthChange { 0 };
    bool overwrite { false };

private:
    void recordInHistory(bool undoing);

    static bool rewritingHistory;
};
