#pragma once

// "Merge Clipboard": mixes the clipboard's audio into the range from its
// start, out = r x orig + (1 - r) x copy. The audio is taken from the
// clipboard once and then travels with the process into the clip's history.

#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "collect/FSharedHolder.h"

#include <vector>

class AudioAccessor;
class AudioCluster;

class PAudioMerger : public PAudioProcess {
    TARVEX_CLASS(PAudioMerger)

    static constexpr const char* hookName { "PAudioMerger" };
    static constexpr const char* componentName { "Merge Clipboard" };
    static constexpr const char* defaultsSection { "Merge Clipboard" };
    static constexpr const char* relationKey { "Default Relation" };
    static constexpr const char* emptyAlert { "No audio in the clipboard!" };

    PAudioMerger();
    PAudioMerger(const PAudioMerger& other);
    ~PAudioMerger() override;

    CmObject* clone() const override { return new PAudioMerger(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    bool execute(int flags) override;
    UView* createView(int flags) override;
    void storeSettings() override;
    PAudioBlockProcessor* createProcessor() override;
    bool hasParameters() const override { return true; }

    AudioCluster* getClipboardAudio() const { return clipboardAudio.get(); }
    // Retained.
    void setClipboardAudio(AudioCluster* audio);
    // Takes the first audio the clipboard can provide; false when it has none.
    bool takeClipboardAudio();
    double getRelation() const { return relation; }
    void setRelation(double value) { relation = value; }

    static bool startUp();

private:
    FSharedHolder<AudioCluster> clipboardAudio;
    double relation { 0.5 };
};

class PAudioMergerProcessor : public PAudioBlockProcessor {
public:
    PAudioMergerProcessor(PAudioMerger* merger, AudioCluster* audio, int channels);
    ~PAudioMergerProcessor() override;
    int process(float* frames, int count) override;

private:
    FSharedHolder<AudioAccessor> reader;
    double relation;
    std::vector<float> buffer;
};
