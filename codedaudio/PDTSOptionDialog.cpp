#include "codedaudio/PDTSOptionDialog.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PDTSOptionDialog, PAC3OptionDialog, 0)
