#pragma once

// The audio engine library's interface: the VE_ functions, their callbacks and records.
//
// Channels 0-501 are audio channels; submixer channels are numbered from 502 and every
// submixer call takes the number minus 502. -1 addresses the master. Positions are
// samples on the song's time line (64-bit); times are CLOCK_MONOTONIC nanoseconds.
// Gains of parameter 1 are 1.14 fixed point (16384 is unity); levels of parameters 9, 14
// are fader positions (25856 is unity, 32767 is +6 dB).

#include <cstdint>

struct ZspEffect;

// ---------------------------------------------------------------------------------------
// Records

// Handed to VE_open.
struct VE_OpenBlock {
    std::int16_t channels { 2 };  // engine audio channels (port pairs) to open with
    std::int16_t reserved { 0 };
    std::int16_t diskBuffers { 8 };  // disk buffers for all channels together
    std::int32_t diskBufferSize { 131072 };  // bytes per disk buffer
    std::intptr_t window { 0 };  // the program's frame window, not used by the engine
};

// The engine keeps samplePosition at the current block's position (the first member
// points to a word reserved for the engine).
struct VE_Reference {
    std::uint32_t* word { nullptr };
    char reserved[12] {};
    std::int32_t samplePosition { 0 };
};

// Format codes of VE_Segment::format.
enum : std::int16_t {
    VE_FormatSilence = 0,
    VE_FormatMono8Signed = 1,
    VE_FormatMono = 2,
    VE_FormatMulti8Signed = 3,
    VE_FormatMulti = 4,
    VE_FormatMono8Unsigned = 5,
    VE_FormatMulti8Unsigned = 6,
    VE_FormatMono32 = 7,
    VE_FormatMulti32 = 8,
};

// Sample types of VE_Segment::sampleType.
enum : std::int16_t { VE_SampleUnsigned = 0, VE_SampleSigned = 1, VE_SampleFloat = 2 };

// One range of a channel's time line: samples of a file or a memory block, or silence.
struct VE_Segment {
    double sampleRate { 0 };
    const char* path { nullptr };  // full path of the audio file, or null
    std::int32_t channel { 0 };
    std::int64_t position { 0 };  // first sample of the segment on the time line
    std::int64_t fileOffset { 0 };  // first frame to read from the source
    std::int64_t length { 0 };  // in samples
    std::int64_t dataOffset { 0 };  // byte offset of the sample data in the source
    std::int32_t bits { 16 };
    std::int16_t format { VE_FormatSilence };
    std::int16_t byteSwapped { 0 };  // 1: the source's byte order is not the machine's
    float gain { 1.0f };  // first (left) source channel
    float gain2 { 1.0f };  // second (right) source channel
    std::int16_t sampleType { VE_SampleSigned };
    std::int32_t sourceChannels { 1 };
    // An in-memory source (data at dataOffset); the engine sets its first byte to 1
    // once it no longer reads it.
    unsigned char* memory { nullptr };
};

// Parameter block of VE_processOffline.
struct VE_OfflineRenderBlock {
    // (position, offset): called before each block with the range's start and the
    // frames already rendered, and once with (-1, 0) first; false stops the render.
    bool (*progress)(std::int32_t position, std::int32_t offset) { nullptr };
    std::int32_t reserved { 0 };
    std::int32_t startFrame { 0 };
    std::int32_t endFrame { 0 };
    std::int32_t projectSampleRate { 0 };
    std::int32_t outputSampleRate { 0 };
    std::int32_t bytesPerSample { 0 };
    std::int16_t reserved2 { 0 };
    std::int16_t reserved3 { 0 };
    std::int16_t littleEndian { 0 };
    std::int16_t reserved4 { 0 };
    std::int16_t unsigned8Bit { 0 };
};

// One entry of VE_getClockSources.
struct VE_ClockSource {
    char name[48] {};
};

// ---------------------------------------------------------------------------------------
// Callbacks

// Appends segments covering [first, end) of a channel; returns 1.
using VE_Feeder = int (*)(std::int64_t first, std::int64_t end, int channel);
// Schedules the parameters of [first, end); returns 1.
using VE_ParamFeeder = int (*)(std::int64_t first, std::int64_t end);
// Reports frames written to a record file (float samples, interleaved for a pair).
using VE_RecordCallback = int (*)(int channel, const float* data, int frames);
// Called once per block on the audio thread.
using VE_BlockHook = void (*)();
// Called once per block on the audio thread; the low byte is set while playing.
using VE_ProcessHook = void (*)(int flags);

// Error flags of VE_error.
enum : std::uint32_t {
    VE_ErrorTimecodeStart = 0x0002,
    VE_ErrorTimecodeStop = 0x0004,
    VE_ErrorTooManySegments = 0x0008,
    VE_ErrorSystem = 0x0010,
    VE_ErrorRecordFileTooLong = 0x0020,
    VE_ErrorTimecodePosition = 0x0080,
    VE_ErrorNoInput = 0x0100,
    VE_ErrorNoOutput = 0x0200,
    VE_ErrorDiskTooSlow = 0x0400,
    VE_ErrorDriverReset = 0x0800,
    VE_ErrorLostSync = 0x1000,
    VE_ErrorOutOfMemory = 0x2000,
    VE_ErrorSampleRateChanged = 0x8000,
};

// Engine channel parameters (VE_setParam's second argument).
enum : int {
    VE_ParamGains = 1,  // value: left gain, argument: right gain (1.14)
    VE_ParamEqEnable = 3,  // value 0/1, slot: band
    VE_ParamEqBypass = 4,
    VE_ParamEqGain = 5,  // 0..32767, 16383 is 0 dB (+-24 dB)
    VE_ParamEqFrequency = 6,  // 0..32767 linear over 20..20000 Hz
    VE_ParamEqQuality = 7,  // 0..32767 linear over the width 0.33..36
    VE_ParamSendLevel = 9,  // fader position, slot: send
    VE_ParamSendEnable = 10,
    VE_ParamSendPre = 11,  // non-zero: before the channel gains
    VE_ParamSendBypass = 12,
    VE_ParamSendEffectOn = 13,  // master: value 0/1, slot: send effect
    VE_ParamSendEffectLevel = 14,  // master: fader position, slot: send effect
    VE_ParamOutputLevels = 15,  // channel: first active output of the pair; value, argument: 1.14
    VE_ParamMasterOn = 16,  // master: the engine runs its own master inserts
    VE_ParamMasterInsertOn = 18,  // value 0/1, argument 1, slot
    VE_ParamEffectRecord = 19,  // value: effect record, argument 0 send / 1 master insert, slot
    VE_ParamEqType = 20,  // 0..32767 over the types 0..5, slot: band
};

// ---------------------------------------------------------------------------------------
// Driver, set-up

int VE_setQORNDriver(const char* name, std::intptr_t window);
int VE_resetQORNDriver();
int VE_suspendQORNDriver();
int VE_resumeQORNDriver(std::intptr_t device);
const char* VE_getQORNError();
// Fills up to maxNames names of 32 bytes; answers their count.
int VE_getQORNDriverNames(char (*names)[32], int maxNames);
// Fills the driver's name (at least 32 bytes); non-zero while a driver is open.
int VE_getCurrentQORNDriverName(char* buffer);
int VE_getClockSources(VE_ClockSource* sources, int maxSources);
int VE_setClockSource(int index);
int VE_setQORNMonitor(int on);
int VE_canQORNMonitor();
int VE_setQORNTimeCodeRead(int source, int on);
int VE_canQORNTimeCodeRead();
std::int64_t VE_getQORNTimeCode();
int VE_callQORNControlPanel();

int VE_open(const VE_OpenBlock* block);
void VE_close();
void VE_set_reference(VE_Reference* reference);
int VE_setIoMemory(int diskBuffers, int diskBufferSize);
void VE_setFileCacheOptions(int bufferedRead, int bufferedWrite);
void VE_setAudioPriority(int priority);
void VE_setPreload(std::int64_t samples);
void VE_forceAudioThread(int on);
// -1 asks; answers the state, above 0 while threaded processing is on, below 0 where the
// engine cannot process in threads (a single processor).
int VE_enableThreadedProcessing(int on);
void VE_setInsertsLatencyCompensation(int on);
int VE_getInsertsLatencyCompensation();
int VE_setSampleRate(int rate);
// Writes the current rate; answers the mask of supported rates (bit i: the i-th of
// 11025, 22050, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000, 352800, 384000).
std::uint32_t VE_getSampleRates(std::int32_t* rate, int which);
void VE_getLatencies(std::int32_t* input, std::int32_t* output);
int VE_getNumChannels();
// Adds (or removes, negative) audio channels; answers the new count.
int VE_addChannels(int count);
int VE_setStereo(int channel, int on);
int VE_setAudioProcess(int process, int on);
void VE_lockAudioProcessing(int lock);
// Answers the error flags raised since the last call and clears them. The detail is the
// system error number of VE_ErrorSystem, or the new rate of VE_ErrorSampleRateChanged.
std::uint32_t VE_error(std::int32_t* detail);
void VE_releaseFile(int which);

// Ports
void VE_getNumPorts(std::int32_t* inputs, std::int32_t* outputs);
int VE_getPortInfo(int output, int index, char* name, std::int16_t* info);
// list: the driver's input ports in use, then its output ports in use.
int VE_setPorts(const std::int32_t* list, int inputs, int outputs);

// ---------------------------------------------------------------------------------------
// Feeding, transport, preview

void VE_install_feeder(VE_Feeder feeder);
// Only from inside the feeder; false when the segment could not be taken.
int VE_append_segment(const VE_Segment* segment);
void VE_invalidate(int channel);
void VE_startAt(double nanoseconds);
void VE_startNow();
void VE_stop();
void VE_posit(std::int64_t position);
void VE_locateParamFeeder(std::int64_t position);
double VE_getCurrentBlockNanoSeconds();
std::int64_t VE_samplePosAtNanoSeconds(double nanoseconds);
double VE_getNanoSeconds();
int VE_getBlockSlices();
int VE_getBlockSize();
// Current block's position; negative while the engine does not play.
std::int64_t VE_getPosition();
void VE_setRampIn(int channel, int samples);
// Scrubbing: the channel (with its stereo partner) plays the time line around a scrub
// position, starting at position, with the segments the feeder appends for the ranges
// asked of it. Answers 1 when scrubbing started.
int VE_scrubFeedStart(int channel, std::int64_t position, VE_Feeder feeder);
// Sets the time (samples) the scrub position heads for; answers the scrub position now.
std::int64_t VE_scrubFeedSetTime(std::int64_t time);
void VE_scrubFeedEnd();
// The share (0.01..1) of the remaining distance to the set time that the scrub position
// covers every 10 ms.
void VE_setScrubResponse(double response);
double VE_getScrubResponse();
// Wakes the streaming side, which then serves new scrub times at once.
void VE_periodic();

// ---------------------------------------------------------------------------------------
// Recording

void VE_setRecordCallback(VE_RecordCallback callback);
int VE_setRecordFormat(int bytesPerSample, int isFloat);
void VE_setRecordReverseEndian(int on);
int VE_set_recfile(const char* path, std::int64_t dataOffset, int channel);
int VE_record_enable(int on, int channel);
// Starts or stops the channels of mask (bit n: channel n); answers those it changed.
// With a time stamp set on this thread (VE_setTimeStamp), the start or stop takes effect
// at that song sample of the input, counted as VE_getTrackRecordTriggerSamples counts:
// a stop stamped N ends the take with sample N - 1, a start stamped N makes N its
// trigger. That holds for a stamp the blocks have already passed too: a start begins with
// the input the engine kept of the last blocks (about a second and a third at 48 kHz; a
// start older than that begins at the earliest kept), a stop cuts the take back. A call
// without a stamp takes effect at the next block's start. Starts and stops take effect in
// the order they were made.
// A stop returns once the audio thread has taken it, at its sample, and every sample the
// channels recorded before it is in their record files, so that their lengths may be
// read at once; each of the two waits gives up after a few seconds.
std::uint32_t VE_record(int on, std::uint32_t mask);
// The same over words (bit n of word w: channel 32 w + n), for all engine channels;
// clears the flags it could not start. Answers 1 when every flag was taken. Stamps and
// the wait of a stop are VE_record's.
int VE_recordTracks(int on, std::uint32_t* words);
int VE_isRecording();
std::int64_t VE_getRecordTriggerSamples();
std::int64_t VE_getTrackRecordTriggerSamples(int channel);
// When the channel's take took in its first sample (its trigger), on the clock of
// VE_getNanoSeconds; negative until the take last started has begun.
double VE_getTrackRecordTriggerNanoSeconds(int channel);

// ---------------------------------------------------------------------------------------
// Block hooks and graph

void VE_setExternalProcess(VE_BlockHook hook);
void VE_setPreChannelsProc(VE_BlockHook hook);
int VE_addProcess(VE_ProcessHook hook);
int VE_removeProcess(VE_ProcessHook hook);
void VE_processSubmixer(int first, int last, int frames);
// From inside the external process: 1 when, standing still, no channel or submixer gave
// the busses anything this block (the master and send buffers hold silence).
int VE_isBlockQuiet();
// From inside the external process: 1 when the engine may have written a bus added with
// VE_addExternalBus since the last call, or one was added or removed; the call clears it.
int VE_takeExternalBusWrites();
// From inside the external process: it writes no bus in this block (the graph rests).
void VE_noteBussesLeftAlone();
float* VE_getMasterBuffer(int index);
float* VE_getSendBuffer(int index);
int VE_setChannelBus(int channel, int bus);
int VE_setSubmixerChannelBus(int submixer, int bus);
// target: ~n for effect bus n, else an output position or a bus id.
int VE_setChannelFxBus(int channel, int send, int target);
int VE_setSubmixerChannelFxBus(int submixer, int send, int target);
int VE_setChannelInput(int channel, int input);
int VE_setFxBus(int effectBus, int target);
int VE_addExternalBus(float* buffer);
int VE_getExternalBusId(int handle);
void VE_removeExternalBus(int handle);
int VE_addSubmixerChannel(int index);
int VE_removeSubmixerChannel(int index);
int VE_getSubmixerChannelBusId(int submixer);
float* VE_getSubmixerChannelBus(int submixer);
void VE_setSubMixerChannelAccessed(int submixer);
int VE_setInsert(int channel, int slot, ZspEffect* effect);
int VE_setSubMixerInsert(int submixer, int slot, ZspEffect* effect);
void VE_setPostMasterFx(ZspEffect* effect);
// An effect the engine stopped because it faulted while it ran (a slot given it again stays
// empty), each once; null when there is none to tell of. Any thread.
ZspEffect* VE_takeFaultedEffect();
int VE_processOffline(const VE_OfflineRenderBlock* block);

// ---------------------------------------------------------------------------------------
// Parameters, monitoring, meters

int VE_setParam(int channel, int param, std::intptr_t value, int argument, int slot);
int VE_scheduleParam(std::int64_t time, int channel, int param, std::intptr_t value, int argument, int slot);
int VE_setSubmixerParam(int submixer, int param, std::intptr_t value, int argument, int slot);
int VE_scheduleSubmixerParam(std::int64_t time, int submixer, int param, std::intptr_t value, int argument, int slot);
// Engine calls that follow on this thread take effect at the stamp (-1: at once).
void VE_setTimeStamp(std::int64_t stamp);
void VE_setParamFeeder(VE_ParamFeeder feeder);
int VE_setSubMixerStereo(int submixer, int on);
// Drops the channel's scheduled gain changes: the user took over.
void VE_lockAutomation(int lock, int kind, int channel, int reserved);
int VE_monitor(int on, int channel);
int VE_enableInputVu(int channel, int on);
// Peak since VE_resetVus, 1.0 full scale; ~n reads active output n.
float VE_getFloatVu(int channel);
float VE_getSubmixerFloatVu(int submixer);
void VE_resetVus();
// Whether a meter rose above nought since VE_resetVus: while none did, every one reads 0.
int VE_vusRoseSinceReset();
// Load of the audio thread and of the streaming thread (0..1); bit 0 and bit 1 report an
// overload of either since the last call.
int VE_GetActivity(float* processing, float* disk);
void VE_SetTimetest(int on);

// ---------------------------------------------------------------------------------------
// Click

// high, low: 16-bit click sounds of frames samples, or null for the built-in ones.
void VE_makeClick(const std::int16_t* high, const std::int16_t* low, int highLevel, int lowLevel, int frames = 0);
// kind 0 high, 1 low, -1 drops every pending click.
void VE_click(int kind, std::int64_t position);
void VE_clickInStop(int kind, std::int64_t position);
void VE_setClickVolume(int volume);

// ---------------------------------------------------------------------------------------
// Engine link

// record: the received packet (payload size at byte 8, sender at 20, type at 24, payload
// from 32).
using VE_ZspLinkReceiver = void (*)(const void* record, void* context);
// bytes: MIDI status, data 1, data 2, link port.
using VE_ZspLinkEventReceiver = void (*)(double time, const unsigned char* bytes, int running, void* context);

void VE_ZspLinkSetReceiverCallback(VE_ZspLinkReceiver callback, void* context);
void VE_ZspLinkSetEventCallback(VE_ZspLinkEventReceiver callback, void* context);
void VE_ZspLinkSetInput(int port);
void VE_ZspLinkSetOutput(int port);
void VE_ZspLinkSetActive(int on);
void VE_ZspLinkSetOnline(int on);
void VE_ZspLinkSetTransmitTimecode(int on);
void VE_ZspLinkSetBitwidth(int bits);
void VE_ZspLinkSetTimeOffset(int offset);
std::uint32_t VE_ZspLinkGetUniqueID();
int VE_ZspLinkWritePacket(const void* payload, int size, int type, int sender, int channel);
int VE_ZspLinkWriteEvent(double time, double sampleRate, const unsigned char* bytes, int running);
