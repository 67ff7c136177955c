#include "storage/FXmlAttribute.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FXmlAttribute, CmObject, 0)
