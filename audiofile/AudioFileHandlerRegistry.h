#pragma once

// The program-wide list of audio format handlers, filled by start-up hooks in
// a fixed order and only read afterwards. A file takes the first entry whose
// file type matches its path's or whose probe accepts its content.

#include "audiofile/AMetaHandler.h"

#include <cstdint>
#include <vector>

class FFileType;
class FPath;

// Appends an entry, or puts it first with AMetaHandler::insertFirst; true.
bool registerAudioFileHandler(const FFileType* type, AMetaHandler::Factory factory, AMetaHandler::Probe probe,
                              std::uint32_t flags);
// Some entry's type matches the path's, or its probe accepts the file; no handler is made.
bool canOpenAudioFile(FPath* path);
// Appends the types of the entries whose flags hold all required bits and none
// of the excluded ones (0: no condition), in list order; true when the list is
// then not empty.
bool collectAudioFileTypes(std::vector<const FFileType*>& list, std::uint32_t required, std::uint32_t excluded);
int audioFileHandlerCount();
// Null out of range.
const FFileType* audioFileHandlerTypeAt(int index);
const AMetaHandler* audioFileHandlerAt(int index);
// The entry accepts the path by its type or its probe.
bool audioFileHandlerAccepts(const AMetaHandler* entry, FPath* path);
