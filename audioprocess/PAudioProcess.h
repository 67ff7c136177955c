#pragma once

// An offline process: the options every process shares (wet/dry mix, tail, pre-
// and post-crossfade), the block loop that runs the range through the process's
// block processor and mixes the result, its application to the clip through a
// new edit file, and the preview on a thread of its own.

#include "audio/PClipProcess.h"
#include "audioprocess/PAudioWork.h"
#include "collect/FSharedHolder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class AudioAccessor;
class AudioCluster;
class FDefaults;
class FNPath;
class PAudioPreviewThread;

class PAudioProcess : public PAudioWork, public PClipProcess {
    TARVEX_CLASS(PAudioProcess)

    // Option bits.
    static constexpr std::int32_t mixOption { 1 };  // wet/dry mix; the result replaces the range in place
    static constexpr std::int32_t linkedMixOption { 2 };  // one "Dry/Wet mix" control, dry = 1 - wet
    static constexpr std::int32_t tailOption { 4 };
    static constexpr std::int32_t crossfadeOption { 8 };
    static constexpr std::int32_t defaultFlags { 26 };
    // Settings keys.
    static constexpr const char* wetKey { "Wet Coefficient" };
    static constexpr const char* dryKey { "Dry Coefficient" };
    static constexpr const char* tailEnableKey { "Tail Enable" };
    static constexpr const char* tailLengthKey { "Tail Length" };
    static constexpr const char* preEnableKey { "Pre Crossfade Enable" };
    static constexpr const char* preLengthKey { "Pre Crossfade Length" };
    static constexpr const char* postKey { "Post Crossfade Enable" };
    // Alerts.
    static constexpr const char* editsFolderAlert { "Could not create edits directory!" };
    static constexpr const char* diskSpaceAlert { "There is not enough disk space for this operation!" };
    static constexpr const char* editFileAlert { " - Could not create edit file!" };
    static constexpr std::int64_t spareBytes { 2048 };
    static constexpr const char* previewThreadName { "Audio Process Preview" };
    // Below this the dry term is left out.
    static constexpr float silentDry { 1e-32f };

    PAudioProcess();
    PAudioProcess(const PAudioProcess& other);
    ~PAudioProcess() override;
    // The last release stops a running preview and waits for it first.
    int release() override;

    CmObject* clone() const override { return new PAudioProcess(*this); }
    // The work record, flags, wet, dry, then tail, pre- and post-crossfade as switch and length.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    virtual bool startPreview();
    virtual bool beginProcessing();
    virtual bool finishProcessing();
    virtual bool isProcessing() const { return processing; }
    // Writes the result into a new file in the folder's "Edits" and splices it into the clip.
    virtual bool apply(FNPath* folder);
    // The block loop over the range and the tail; the writer may be null.
    virtual bool processRange(AudioAccessor* reader, AudioAccessor* writer);
    virtual PAudioWork* createPreAnalysis() { return nullptr; }
    PAudioWork* getPreAnalysis() const { return preAnalysis.get(); }
    virtual void loadSettings() { }

    // Options.
    void setMix(float wet, float dry);
    float getWet() const;
    void getMix(float& wet, float& dry) const;
    std::int32_t getFlags() const { return flags; }
    void setFlags(std::int32_t value) { flags = value; }
    bool offers(std::int32_t option) const { return (flags & option) != 0; }
    bool isTailEnabled() const { return tailEnabled; }
    void setTailEnabled(bool on) { tailEnabled = on; }
    std::int32_t getTailLength() const { return tailLength; }
    void setTailLength(std::int32_t ms) { tailLength = ms; }
    bool isPreCrossfadeEnabled() const { return preCrossfadeEnabled; }
    void setPreCrossfadeEnabled(bool on) { preCrossfadeEnabled = on; }
    std::int32_t getPreCrossfadeLength() const { return preCrossfadeLength; }
    void setPreCrossfadeLength(std::int32_t ms) { preCrossfadeLength = ms; }
    bool isPostCrossfadeEnabled() const { return postCrossfadeEnabled; }
    void setPostCrossfadeEnabled(bool on) { postCrossfadeEnabled = on; }
    std::int32_t getPostCrossfadeLength() const { return postCrossfadeLength; }
    void setPostCrossfadeLength(std::int32_t ms) { postCrossfadeLength = ms; }
    // The length plus the tail in frames at the source's rate.
    std::int64_t getProcessLength() const;
    std::int64_t getTailFrames() const;
    std::int64_t getLastResultLength() const { return resultLength; }

    // Settings.
    static void initCommonSettings(FDefaults* section);
    void loadCommonSettings(FDefaults* section);
    void storeCommonSettings(FDefaults* section) const;

    bool runPreAnalysis();
    // "Edits" in the folder, made with its parents when missing; null (after the alert) when it cannot be.
    static FNPath* getEditsFolder(FNPath* folder);
    static void setNewVersionFlag(bool* flag);
    static bool* getNewVersionFlag();
    // Rate and channels of the stream, 32-bit IEEE float, interleaved.
    static void prepareFloatAccessor(AudioAccessor* accessor);

    // The preview (Preview thread side).
    void runPreview(int argument);
    void previewLoop();
    // Before each pass the preview thread has the GUI thread store the view's values
    // ("ValueTest") and waits; false when the view refused or the preview was stopped.
    using ValueTest = std::function<bool()>;
    void setValueTest(ValueTest test);
    // Called on the GUI thread (the dialog's idle tick): runs a pending value test.
    void serveValueTest();
    // Waits for a running preview thread; true when none runs any more.
    bool waitForPreview(int milliseconds);
    // Stops a running preview and waits for its thread.
    void stopPreview();

    // PClipProcess
    void setClip(PAudioClip* clip) override { setSource(clip); }
    PAudioClip* getClip() const override { return getSource(); }
    void setRange(std::int64_t from, std::int64_t frames) override;
    std::int64_t getRangeStart() const override { return getStart(); }
    std::int64_t getRangeLength() const override { return getLength(); }
    bool runIntoFolder(FNPath* folder) override { return apply(folder); }
    std::int64_t getResultLength() const override { return resultLength; }
    bool overwritesInPlace() const override { return offers(mixOption); }
    std::int64_t getExtentLength() const override { return getProcessLength(); }
    const char* getProcessName() const override;
    bool hasParameters() const override { return PAudioWork::hasParameters(); }
    bool runInteractively(int runFlags) override { return execute(runFlags); }

protected:
    std::int64_t resultLength { 0 };
    std::int32_t flags { defaultFlags };

private:
    bool applyChecks(FNPath* folder, FNPath*& edits);
    bool writeEditFile(AudioCluster* cluster, AudioCluster* editFile);
    bool spliceResult(AudioCluster* cluster, AudioCluster* editFile);
    bool requestValueTest();
    void discardEditFile(AudioCluster* editFile);

    std::atomic<float> wetValue { -1.0f };  // below 0: not made yet
    std::atomic<float> dryValue { -1.0f };
    std::atomic<bool> tailEnabled { false };
    std::atomic<std::int32_t> tailLength { 0 };
    std::atomic<bool> preCrossfadeEnabled { false };
    std::atomic<std::int32_t> preCrossfadeLength { 0 };
    std::atomic<bool> postCrossfadeEnabled { false };
    std::atomic<std::int32_t> postCrossfadeLength { 0 };
    FSharedHolder<PAudioWork> preAnalysis;
    bool processing { false };
    mutable std::string nameText;
    std::unique_ptr<PAudioPreviewThread> previewThread;
    // The value-test hand-over between the preview thread and the GUI thread.
    std::mutex valueTestLock;
    std::condition_variable valueTestServed;
    ValueTest valueTest;
    bool valueTestPending { false };
    bool valueTestAnswer { false };
};
