#include "audio/editors/PProcessingCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PProcessingCommand, CmObject, 0)
