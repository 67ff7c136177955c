#include "midi/editors/MQuantizeGridValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MQuantizeGridValue, UStringListValue, 0)

namespace {

constexpr const char* gridTexts[] { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", nullptr };

}  // namespace

MQuantizeGridValue::MQuantizeGridValue() : UStringListValue(gridTexts) {
}
