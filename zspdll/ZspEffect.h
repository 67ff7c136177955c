#ifndef ZSPDLL_ZSPEFFECT_H
#define ZSPDLL_ZSPEFFECT_H

/* The plug-in interface of the program's own plug-in format, shared by the host, the
 * engine and the plug-ins (C and C++). A plug-in is a shared object exporting one entry,
 * "main" (else "MAIN"), that takes the host callback and answers the plug-in's effect
 * record. The host talks to the plug-in through the record's dispatcher, the plug-in to
 * the host through the callback; both take (record, opcode, index, value, pointer, option).
 *
 * Layouts are those of the x86-64 System V C ABI: value and result are pointer-sized
 * (opcodes pass and answer addresses), and every record holding an address or a window
 * handle has 64-bit fields in its own place; records without addresses keep their
 * 32-bit layout. The assertions at the end hold the offsets. Four-character codes are
 * int32 values with the first character in the most significant byte. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZspEffect ZspEffect;

typedef intptr_t (*ZspDispatcher)(ZspEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* pointer,
                                  float option);
typedef intptr_t (*ZspHostCallback)(ZspEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* pointer,
                                    float option);
typedef void (*ZspProcess)(ZspEffect* effect, float** inputs, float** outputs, int32_t frames);
typedef void (*ZspSetParameter)(ZspEffect* effect, int32_t index, float value);
typedef float (*ZspGetParameter)(ZspEffect* effect, int32_t index);
/* The exported entry: null when the plug-in cannot be made. */
typedef ZspEffect* (*ZspEntry)(ZspHostCallback host);

#define ZSP_ENTRY_NAME "main"
#define ZSP_ENTRY_OTHER_NAME "MAIN"

#define ZSP_FOUR_CHARS(a, b, c, d) (((int32_t)(a) << 24) | ((int32_t)(b) << 16) | ((int32_t)(c) << 8) | (int32_t)(d))

enum {
    ZspEffectMagic = ZSP_FOUR_CHARS('Z', 's', 'p', 'P'),
    /* The answer to ZspOpIdentify. */
    ZspIdentifyAnswer = ZSP_FOUR_CHARS('T', 'z', 'E', 'f'),
    /* The code of ZspOpVendorSpecific. */
    ZspVendorCode = ZSP_FOUR_CHARS('v', 'm', 'C', 'A'),
    ZspVendorWheel = ZSP_FOUR_CHARS('W', 'h', 'e', 'e')
};

/* Flag bits of ZspEffect.flags. */
enum {
    ZspFlagHasEditor = 0x1,
    ZspFlagMultiInputSend = 0x8,
    ZspFlagReplacing = 0x10,
    ZspFlagChunks = 0x20,
    ZspFlagInstrument = 0x100
};

struct ZspEffect {
    int32_t magic;
    ZspDispatcher dispatcher;
    /* Adds its output to what the output buffers hold. */
    ZspProcess process;
    ZspSetParameter setParameter;
    ZspGetParameter getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    /* Samples of delay; MIDI events reach an instrument this many samples early. */
    int32_t initialDelay;
    /* The plug-in's own words: the host never reads them. */
    int32_t unused[3];
    void* object;
    void* user;
    int32_t uniqueId;
    int32_t version;
    /* Replaces the output buffers; used instead of process when ZspFlagReplacing is set. */
    ZspProcess processReplacing;
    char future[60];
};

/* Opcodes of the dispatcher (host to plug-in). */
enum {
    ZspOpOpen = 0,
    ZspOpClose = 1,
    ZspOpSetProgram = 2,
    ZspOpGetProgram = 3,
    ZspOpSetProgramName = 4,
    ZspOpGetProgramName = 5,
    ZspOpGetParameterLabel = 6,
    ZspOpGetParameterText = 7,
    ZspOpGetParameterName = 8,
    ZspOpSetSampleRate = 10,
    ZspOpSetBlockSize = 11,
    ZspOpSwitch = 12,
    ZspOpGetEditorRect = 13,
    ZspOpOpenEditor = 14,
    ZspOpCloseEditor = 15,
    ZspOpEditorIdle = 19,
    ZspOpEditorToFront = 20,
    ZspOpIdentify = 22,
    ZspOpGetChunk = 23,
    ZspOpSetChunk = 24,
    ZspOpTakeMidiEvents = 25,
    ZspOpTextToParameter = 27,
    ZspOpProgramNameByIndex = 29,
    ZspOpOutputProperties = 34,
    ZspOpCategory = 35,
    ZspOpProcessVariableIo = 41,
    ZspOpSetSpeakerArrangement = 42,
    ZspOpGetVendorText = 47,
    ZspOpVendorSpecific = 50,
    ZspOpCanDo = 51,
    ZspOpIdle = 53,
    ZspOpInterfaceVersion = 58,
    ZspOpKeyPressed = 59,
    ZspOpKeyReleased = 60,
    ZspOpSetKnobMode = 61,
    ZspOpProgramLoadBegins = 67,
    ZspOpProgramLoadEnds = 68
};

/* Opcodes of the host callback (plug-in to host). */
enum {
    ZspHostParameterChanged = 0,
    ZspHostFixedAnswer1 = 1,
    ZspHostIdToHandOut = 2,
    ZspHostIdle = 3,
    ZspHostClaimOutputPair = 5,
    ZspHostWantsMidi = 6,
    ZspHostTimeInfo = 7,
    ZspHostMidiEventsOut = 8,
    ZspHostTempoAt = 10,
    ZspHostAutomationCapacity = 11,
    ZspHostFixedAnswer12 = 12,
    ZspHostNeedsIdle = 14,
    ZspHostSampleRate = 16,
    ZspHostBlockSize = 17,
    ZspHostInputLatency = 18,
    ZspHostOutputLatency = 19,
    ZspHostProcessingMode = 21,
    ZspHostProcessingModeSecond = 22,
    ZspHostProcessingState = 23,
    ZspHostAutomationState = 24,
    ZspHostOutputSpeakerArrangement = 31,
    ZspHostVendorText = 32,
    ZspHostProductText = 33,
    ZspHostFixedAnswer34 = 34,
    ZspHostCanDo = 37,
    ZspHostLanguage = 38,
    ZspHostOpenWindow = 39,
    ZspHostCloseWindow = 40,
    ZspHostPluginLocation = 41,
    ZspHostRedrawRequest = 42,
    ZspHostOpenFileSelector = 45,
    ZspHostCloseFileSelector = 46,
    ZspHostCurrentFile = 48
};

/* Texts the host answers 1 to ZspHostCanDo, compared exactly. */
#define ZSP_CAN_DO_SEND_MIDI_EVENT "sendZspMidiEvent"
#define ZSP_CAN_DO_SEND_TIME_INFO "sendZspTimeInfo"
#define ZSP_CAN_DO_SUPPLY_IDLE "supplyIdle"
#define ZSP_CAN_DO_OPEN_FILE_SELECTOR "openFileSelector"
#define ZSP_CAN_DO_CLOSE_FILE_SELECTOR "closeFileSelector"
/* The text the host asks plug-ins with ZspOpCanDo. */
#define ZSP_CAN_DO_LIVE_WITHOUT_TOOLBAR "LiveWithoutToolbar"

/* The answer of ZspHostTimeInfo: one record for the whole program, filled at most once per
 * engine block. */
typedef struct ZspTimeInfo {
    double samplePosition;
    double sampleRate;
    double nanoSeconds;
    double quarterPosition;
    double tempo;
    double barStart;
    double cycleStart;
    double cycleEnd;
    int32_t signatureNumerator;
    int32_t signatureDenominator;
    int32_t timecodeOffset;
    int32_t frameRate;
    int32_t samplesToNextClock;
    int32_t flags;
} ZspTimeInfo;

/* Flags of ZspTimeInfo. */
enum {
    ZspTimeChanged = 0x1,
    ZspTimePlaying = 0x2,
    ZspTimeCycle = 0x4,
    ZspTimeAutomationWriting = 0x40,
    ZspTimeAutomationReading = 0x80,
    ZspTimeAlwaysSet = 0x100 | 0x200 | 0x400 | 0x1000 | 0x4000 | 0x8000,
    ZspTimeSignatureTrack = 0x800 | 0x2000
};

enum { ZspMidiEventKind = 1, ZspMidiEventRestSize = 24 };

typedef struct ZspMidiEvent {
    int32_t kind;
    int32_t restSize;
    /* Frame of the event inside the block. */
    int32_t frameOffset;
    int32_t reserved[3];
    /* Status, two data bytes, low four bits of the message's fourth byte. */
    unsigned char bytes[4];
    unsigned char padding[4];
} ZspMidiEvent;

/* The pointer of ZspOpTakeMidiEvents: a count, then that many event addresses. */
typedef struct ZspMidiEventList {
    int32_t count;
    int32_t reserved;
    ZspMidiEvent* events[];
} ZspMidiEventList;

/* Events one of the host's event lists holds. */
enum { ZspMidiListCapacity = 1024 };

/* What ZspOpGetEditorRect points the host to: the editor's extent in pixels. */
typedef struct ZspEditorRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} ZspEditorRect;

/* The window record of ZspHostOpenWindow and ZspHostCloseWindow. */
typedef struct ZspWindow {
    char title[128];
    int16_t left;
    int16_t top;
    int16_t width;
    int16_t height;
    /* ZspWindowStyleTool selects the tool window style. */
    int32_t style;
    /* Set by the host: the child the plug-in draws in, and the window itself. */
    uintptr_t drawingWindow;
    uintptr_t window;
} ZspWindow;

enum { ZspWindowStyleTool = 1 };

/* A file type a file selector offers. */
typedef struct ZspFileType {
    char description[128];
    char macType[8];
    char windowsExtension[8];
    char unixExtension[8];
    char mimeType[128];
    char otherMimeType[128];
} ZspFileType;

/* Commands of ZspFileSelection. */
enum { ZspSelectOpenFile = 0, ZspSelectSaveFile = 1, ZspSelectOpenFiles = 2, ZspSelectFolder = 3 };

/* The record of ZspHostOpenFileSelector and ZspHostCloseFileSelector. */
typedef struct ZspFileSelection {
    int32_t command;
    int32_t notRead1;
    int32_t notRead2;
    int32_t fileTypeCount;
    ZspFileType* fileTypes;
    char title[1024];
    char* initialFolder;
    /* The chosen path; when null the host allocates a buffer (and sets hostAllocated). */
    char* resultPath;
    int32_t resultPathSize;
    /* ZspSelectOpenFiles: the chosen paths, allocated by the host. */
    char** resultPaths;
    int32_t resultPathCount;
    int32_t hostAllocated;
} ZspFileSelection;

/* The pointer of ZspHostClaimOutputPair. */
typedef struct ZspOutputClaim {
    char driverName[64];
    /* A first byte of 0: no name. */
    char portName[64];
    int16_t driverPort;
} ZspOutputClaim;

/* The pointer of ZspOpOutputProperties, cleared by the host before the call. */
typedef struct ZspOutputProperties {
    char label[64];
    int32_t flags;
    char notRead[60];
} ZspOutputProperties;

enum { ZspOutputFirstOfPair = 0x2 };

/* The pointer of ZspOpProcessVariableIo. */
typedef struct ZspVariableIo {
    float** inputs;
    float** outputs;
    int32_t inputFrames;
    int32_t outputFrames;
    int32_t* inputFramesUsed;
    int32_t* outputFramesMade;
} ZspVariableIo;

#ifdef __cplusplus
}
#define ZSP_LAYOUT(condition) static_assert(condition, #condition)
#else
#define ZSP_LAYOUT(condition) _Static_assert(condition, #condition)
#endif

ZSP_LAYOUT(offsetof(ZspEffect, dispatcher) == 8);
ZSP_LAYOUT(offsetof(ZspEffect, numPrograms) == 40);
ZSP_LAYOUT(offsetof(ZspEffect, flags) == 56);
ZSP_LAYOUT(offsetof(ZspEffect, reserved1) == 64);
ZSP_LAYOUT(offsetof(ZspEffect, initialDelay) == 80);
ZSP_LAYOUT(offsetof(ZspEffect, object) == 96);
ZSP_LAYOUT(offsetof(ZspEffect, uniqueId) == 112);
ZSP_LAYOUT(offsetof(ZspEffect, processReplacing) == 120);
ZSP_LAYOUT(sizeof(ZspEffect) == 192);
ZSP_LAYOUT(sizeof(ZspTimeInfo) == 88);
ZSP_LAYOUT(offsetof(ZspTimeInfo, signatureNumerator) == 64);
ZSP_LAYOUT(offsetof(ZspTimeInfo, flags) == 84);
ZSP_LAYOUT(sizeof(ZspMidiEvent) == 32);
ZSP_LAYOUT(offsetof(ZspMidiEvent, bytes) == 24);
ZSP_LAYOUT(offsetof(ZspMidiEventList, events) == 8);
ZSP_LAYOUT(offsetof(ZspWindow, style) == 136);
ZSP_LAYOUT(offsetof(ZspWindow, drawingWindow) == 144);
ZSP_LAYOUT(offsetof(ZspWindow, window) == 152);
ZSP_LAYOUT(sizeof(ZspFileType) == 408);
ZSP_LAYOUT(offsetof(ZspFileSelection, fileTypes) == 16);
ZSP_LAYOUT(offsetof(ZspFileSelection, title) == 24);
ZSP_LAYOUT(offsetof(ZspFileSelection, initialFolder) == 1048);
ZSP_LAYOUT(offsetof(ZspFileSelection, resultPathSize) == 1064);
ZSP_LAYOUT(offsetof(ZspFileSelection, resultPaths) == 1072);
ZSP_LAYOUT(offsetof(ZspFileSelection, hostAllocated) == 1084);
ZSP_LAYOUT(offsetof(ZspOutputClaim, driverPort) == 128);
ZSP_LAYOUT(sizeof(ZspOutputProperties) == 128);
ZSP_LAYOUT(offsetof(ZspVariableIo, inputFramesUsed) == 24);

#undef ZSP_LAYOUT

#endif
