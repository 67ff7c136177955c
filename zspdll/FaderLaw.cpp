#include "zspdll/FaderLaw.h"

namespace zsp::FaderLaw {

double gain(int p) {
    if (p <= 0) return 0.0;
    if (p < 18688) return static_cast<double>(p) * p * 0.0000000014316747;
    if (p < 25856) return p * 0.00006975447 - 0.8035714;
    if (p == 25856) return 1.0;
    if (p >= 32767) return 2.0;
    return p * 0.00014469687 - 2.741282;
}

}  // namespace zsp::FaderLaw
