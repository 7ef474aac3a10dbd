#pragma once

#include <string>

#include "engine/ui/label.h"

namespace Morvane {

/// A text shown through a plain label, a rich label, or both; either may be missing. Writing sets the plain one
/// first; reading takes the plain one, else the rich one, else the empty text.
inline void WriteSlot(Engine::Label* plain, Engine::RichLabel* rich, const std::string& text) {
    if (plain) plain->SetText(text);
    if (rich) rich->SetText(text);
}

inline std::string ReadSlot(const Engine::Label* plain, const Engine::RichLabel* rich) {
    if (plain) return plain->Text();
    if (rich) return rich->Text();
    return {};
}

}  // namespace Morvane
