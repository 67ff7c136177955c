#include "lib/Used.h"
#include "lib/Wired.h"

int main() {
    return Used().value() + Wired().value();
}
