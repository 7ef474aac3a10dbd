/*
 * Turns the replaceable clock's current time into culture-independent text.
 */
#include "export/print/print_time.h"

namespace Morvane::Pdf {

std::string PrintTime::Stamp(std::string_view pattern) {
    return now().Format(pattern, Engine::Culture::Invariant());
}

}  // namespace Morvane::Pdf
