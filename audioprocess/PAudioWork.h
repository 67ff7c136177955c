#pragma once

// An offline operation on a range of one audio clip: a process that changes the
// range or an analysis that reads it. It holds the range, offers its settings
// view to the process dialog, makes the block processor of a run and shows the
// progress of long runs.

#include "collect/GModel.h"

#include <atomic>
#include <cstdint>
#include <string>

class PAudioBlockProcessor;
class PAudioClip;
class PAudioProcessDialog;
class UView;

class PAudioWork : public GModel {
    TARVEX_CLASS(PAudioWork)

    // Runs shorter than this show no progress dialog.
    static constexpr std::int64_t progressThreshold { 44000 };
    static constexpr const char* progressTitle { "Processing..." };
    // Bit 0 of execute's flags: the dialog's preview button is disabled.
    static constexpr int noPreviewFlag { 1 };

    PAudioWork() = default;
    PAudioWork(const PAudioWork& other);
    ~PAudioWork() override;

    CmObject* clone() const override { return new PAudioWork(*this); }
    // The model record, then start and length as int32 each; reading clears the source.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The settings view; none in the base (the framework always passes 0).
    virtual UView* createView(int flags);
    // Shows the process dialog over the view; true when " Process " closed it.
    virtual bool execute(int flags);
    virtual void storeSettings() { }
    virtual PAudioBlockProcessor* createProcessor() { return nullptr; }
    // The dialog's process button closes it only on true.
    virtual bool confirm() { return true; }
    // False for a work without settings of its own.
    virtual bool hasParameters() const { return false; }

    void setSource(PAudioClip* clip) { source = clip; }
    PAudioClip* getSource() const { return source; }
    void setStart(std::int64_t frame) { start = frame; }
    std::int64_t getStart() const { return start; }
    void setLength(std::int64_t frames) { length = frames; }
    std::int64_t getLength() const { return length; }
    PAudioProcessDialog* getDialog() const { return dialog; }
    bool isPreviewEnabled() const { return previewEnabled.load(); }
    void setPreviewEnabled(bool on) { previewEnabled.store(on); }

    // The name, or the class name when it has none, then - "clip" when a source is set.
    std::string describe() const;
    std::string getWorkName() const;

    // The progress display of a run (on the GUI thread; nothing during a preview).
    void beginProgress();
    void updateProgress(std::int64_t frames);
    void finishProgress();

protected:
    std::int64_t start { 0 };
    std::int64_t length { 0 };
    PAudioClip* source { nullptr };  // not retained
    PAudioProcessDialog* dialog { nullptr };
    std::atomic<bool> previewEnabled { true };

private:
    bool runDuringPreview { false };
    bool holdsProgress { false };
    std::int64_t progressScale { 1 };
};
