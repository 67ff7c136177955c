#pragma once

// "Time Stretch": makes the range longer or shorter by a factor without changing
// its pitch, through the stretcher library for the qualities "Quick", "Standard"
// and "High" and through the time and pitch kit for "MPEX Algorithm" (or every
// quality when the library is not bound). The result replaces the range.

#include "audioprocess/PAudioProcess.h"

#include <atomic>
#include <cstdint>
#include <vector>

class PSkelvorithTimeProcess : public PAudioProcess {
    TARVEX_CLASS(PSkelvorithTimeProcess)

    static constexpr const char* hookName { "PSkelvorithTimeProcess" };
    static constexpr const char* componentName { "Time Stretch" };
    static constexpr const char* defaultsSection { "Time Stretch" };
    static constexpr const char* factorKey { "TC Factor" };
    static constexpr const char* accuracyKey { "TC Accuracy" };
    static constexpr const char* qualityKey { "TC Quality" };
    static constexpr const char* effectKey { "TC Effect" };
    static constexpr float defaultFactor { 1.2f };
    static constexpr std::int32_t kitQuality { 3 };
    // The kit carries at most this many channels.
    static constexpr int kitChannels { 8 };
    // The widest factor any view offers; the kit's output planes are sized for it.
    static constexpr double largestFactor { 10.0 };

    PSkelvorithTimeProcess();
    PSkelvorithTimeProcess(const PSkelvorithTimeProcess& other);
    ~PSkelvorithTimeProcess() override;

    CmObject* clone() const override { return new PSkelvorithTimeProcess(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void loadSettings() override;
    void storeSettings() override;
    UView* createView(int flags) override;
    bool hasParameters() const override { return true; }
    bool beginProcessing() override;
    bool processRange(AudioAccessor* reader, AudioAccessor* writer) override;
    bool processRangeWithKit(AudioAccessor* reader, AudioAccessor* writer);
    bool processRangeWithLibrary(AudioAccessor* reader, AudioAccessor* writer);

    // The view writes the factor while a preview pass reads it before each block.
    float getFactor() const { return factor.load(); }
    void setFactor(float value) { factor.store(value); }
    std::int32_t getAccuracy() const { return accuracy; }
    void setAccuracy(std::int32_t value) { accuracy = value; }
    std::int32_t getQuality() const { return quality; }
    // Quality 3 also turns the preview off.
    void setQuality(std::int32_t value);
    std::int32_t getEffect() const { return effect; }
    void setEffect(std::int32_t value) { effect = value; }

    static bool seedDefaults();

private:
    std::atomic<float> factor { defaultFactor };
    std::int32_t accuracy { 0 };
    std::int32_t quality { 0 };
    std::int32_t effect { 0 };
    std::vector<unsigned char> kitState;
};
