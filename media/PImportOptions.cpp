#include "media/PImportOptions.h"

#include "collect/FInitializer.h"
#include "media/PPool.h"
#include "storage/FDefaultPool.h"

#include <cstdio>

namespace {

constexpr const char* hookName { "PImportOptions" };
const FInitializer importOptionsDefaultsStart(&PImportOptions::fillDefaultSettings, hookName);

bool remembered(const char* key) {
    std::int32_t value = 0;
    FDefaultPool* settings = FDefaultPool::getGlobal();
    return settings != nullptr && settings->readInt(PImportOptions::section, key, value) && value != 0;
}

void remember(const char* key, bool on) {
    if (FDefaultPool* settings = FDefaultPool::getGlobal()) settings->setInt(PImportOptions::section, key, on ? 1 : 0);
}

}  // namespace

PImportOptions::PImportOptions(bool insideAudioFolder, double projectRate, double clipRate, int projectBits,
                               int clipBits, bool batch)
    : insideAudioFolder(insideAudioFolder),
      projectRate(projectRate),
      clipRate(clipRate),
      projectBits(projectBits),
      clipBits(clipBits),
      batch(batch) {
    loadRemembered();
}

bool PImportOptions::fillDefaultSettings() {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    if (settings == nullptr) return true;
    std::int32_t mode = 0;
    if (settings->readInt(section, PPool::importModeKey, mode) && mode >= PPool::doNothingMode &&
        mode <= PPool::convertIfNeededMode)
        PPool::setImportMode(mode);
    std::int32_t present = 0;
    for (const char* key : { copyKey, rateKey, sizeKey, PPool::importModeKey })
        if (settings->readInt(section, key, present)) return true;
    for (const char* key : { copyKey, rateKey, sizeKey }) settings->setInt(section, key, 0);
    return true;
}

void PImportOptions::loadRemembered() {
    if (isCopyEnabled()) copy = remembered(copyKey);
    if (isRateEnabled()) setRate(remembered(rateKey));
    if (isSizeEnabled()) setSize(remembered(sizeKey));
}

std::string PImportOptions::copyTitle() const {
    return batch ? "Copy Files to Working Directory" : "Copy File to Working Directory";
}

std::string PImportOptions::rateTitle() const {
    if (batch) return "Convert and Copy to Project If Needed";
    std::string text = "Sample Rate";
    if (projectRate == clipRate) return text;
    char detail[64];
    std::snprintf(detail, sizeof detail, rateFormat, clipRate / 1000.0, projectRate / 1000.0);
    return text + " " + detail;
}

std::string PImportOptions::sizeTitle() const {
    std::string text = "Sample Size";
    if (projectBits == clipBits) return text;
    char detail[64];
    std::snprintf(detail, sizeof detail, sizeFormat, clipBits, projectBits);
    return text + " " + detail;
}

void PImportOptions::setCopy(bool on) {
    if (!isCopyEnabled()) return;
    copy = on;
    if (on || batch) return;
    if (isRateEnabled()) rate = false;
    if (isSizeEnabled()) size = false;
}

void PImportOptions::setRate(bool on) {
    if (!isRateEnabled()) return;
    rate = on;
    if (on && !batch && isCopyEnabled()) copy = true;
}

void PImportOptions::setSize(bool on) {
    if (!isSizeEnabled()) return;
    size = on;
    if (on && isCopyEnabled()) copy = true;
}

int PImportOptions::chosenMode() const {
    if (rate || size) return PPool::convertIfNeededMode;
    return copy ? PPool::copyToProjectMode : PPool::doNothingMode;
}

void PImportOptions::accept() {
    if (isCopyEnabled()) remember(copyKey, copy);
    if (isRateEnabled()) remember(rateKey, rate);
    if (!batch && isSizeEnabled()) remember(sizeKey, size);
    if (doNotAskAgain) PPool::setImportMode(chosenMode());
}
