#include "platform/cd/CdioDrive.h"

#include "platform/cd/CdAudioReader.h"

#include <cdio/cdio.h>
#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

namespace {

// The read-speed fields of the capabilities mode page, after the 8-byte header.
constexpr int modeHeaderLength = 8;
constexpr int maximumSpeedOffset = modeHeaderLength + 8;
constexpr int currentSpeedOffset = modeHeaderLength + 14;
constexpr int kilobytesPerSingleSpeed = 176;

bool isCueFile(const std::string& source) {
    return source.size() > 4 && strcasecmp(source.c_str() + source.size() - 4, ".cue") == 0;
}

int bigEndian16(const std::uint8_t* bytes) {
    return (bytes[0] << 8) | bytes[1];
}

class ParanoiaReader : public CdAudioReader {
public:
    ParanoiaReader(cdrom_drive_t* drive, cdrom_paranoia_t* paranoia) : drive(drive), paranoia(paranoia) { }
    ~ParanoiaReader() override {
        cdio_paranoia_free(paranoia);
        cdio_cddap_close_no_free_cdio(drive);
    }
    ParanoiaReader(const ParanoiaReader&) = delete;
    ParanoiaReader& operator=(const ParanoiaReader&) = delete;

    // Paranoia answers the cursor before the seek, or -1 for an address off the disc.
    bool seek(std::int32_t sector) override { return cdio_paranoia_seek(paranoia, sector, SEEK_SET) >= 0; }
    const std::int16_t* readSector() override { return cdio_paranoia_read(paranoia, nullptr); }

private:
    cdrom_drive_t* drive;
    cdrom_paranoia_t* paranoia;
};

}  // namespace

std::unique_ptr<CdioDrive> CdioDrive::open(const std::string& source) {
    const bool image = isCueFile(source);
    CdIo_t* handle = cdio_open(source.c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE);
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<CdioDrive>(new CdioDrive(handle, source, image));
}

CdioDrive::CdioDrive(CdIo_t* handle, const std::string& source, bool image)
    : handle(handle), source(source), image(image) {
    cdio_hwinfo_t info {};
    if (cdio_get_hwinfo(handle, &info)) {
        vendor = info.psz_vendor;
        model = info.psz_model;
    }
    if (!image) maximumSpeed = readMaximumSpeed();
    currentSpeed = maximumSpeed;
}

CdioDrive::~CdioDrive() {
    if (handle != nullptr) cdio_destroy(handle);
}

int CdioDrive::readMaximumSpeed() {
    std::uint8_t page[32] {};
    if (mmc_mode_sense_10(handle, page, sizeof page, CDIO_MMC_CAPABILITIES_PAGE) != DRIVER_OP_SUCCESS) return 0;
    const int maximum = bigEndian16(page + maximumSpeedOffset) / kilobytesPerSingleSpeed;
    const int current = bigEndian16(page + currentSpeedOffset) / kilobytesPerSingleSpeed;
    currentSpeed = current * singleSpeedBytes;
    return maximum * singleSpeedBytes;
}

bool CdioDrive::hasMedium() {
    return handle != nullptr && getTrackCount() > 0;
}

int CdioDrive::getTrackCount() {
    if (handle == nullptr) return 0;
    const track_t count = cdio_get_num_tracks(handle);
    return count == CDIO_INVALID_TRACK ? 0 : count;
}

bool CdioDrive::readTrack(int number, CdTrackInfo& info) {
    if (number < 1 || number > getTrackCount()) return false;
    const track_t track = static_cast<track_t>(cdio_get_first_track_num(handle) + number - 1);
    const lsn_t first = cdio_get_track_lsn(handle, track);
    const lsn_t last = cdio_get_track_last_lsn(handle, track);
    if (first == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < first) return false;
    info.start = first;
    info.length = last - first + 1;
    info.audio = cdio_get_track_format(handle, track) == TRACK_FORMAT_AUDIO;
    return true;
}

std::vector<int> CdioDrive::getSpeeds() {
    std::vector<int> speeds;
    if (image) return speeds;
    for (int step : speedSteps) {
        const int speed = step * singleSpeedBytes;
        if (maximumSpeed > 0 && speed > maximumSpeed) break;
        speeds.push_back(speed);
    }
    return speeds;
}

bool CdioDrive::setSpeed(int bytesPerSecond) {
    if (image || bytesPerSecond <= 0) return false;
    const int multiple = bytesPerSecond / singleSpeedBytes;
    if (cdio_set_speed(handle, multiple < 1 ? 1 : multiple) != DRIVER_OP_SUCCESS) return false;
    currentSpeed = bytesPerSecond;
    return true;
}

bool CdioDrive::eject() {
    if (image) return false;
    // Ejecting closes libcdio's handle; the drive is opened again for the next disc.
    const driver_return_code_t result = cdio_eject_media(&handle);
    handle = cdio_open(source.c_str(), DRIVER_DEVICE);
    return result == DRIVER_OP_SUCCESS;
}

bool CdioDrive::closeTray() {
    if (image) return false;
    driver_id_t driver = DRIVER_DEVICE;
    return cdio_close_tray(source.c_str(), &driver) == DRIVER_OP_SUCCESS;
}

bool CdioDrive::isTrayOpen() {
    if (image || handle == nullptr) return false;
    return mmc_get_tray_status(handle) > 0;
}

std::unique_ptr<CdAudioReader> CdioDrive::openReader() {
    if (handle == nullptr) return nullptr;
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(handle, CDDA_MESSAGE_FORGETIT, nullptr);
    if (drive == nullptr) return nullptr;
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close_no_free_cdio(drive);
        return nullptr;
    }
    cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
    if (paranoia == nullptr) {
        cdio_cddap_close_no_free_cdio(drive);
        return nullptr;
    }
    // Full correction, as cd-paranoia reads by default.
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::make_unique<ParanoiaReader>(drive, paranoia);
}
