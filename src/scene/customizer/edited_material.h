#pragma once

#include "engine/render/components/material.h"

namespace Morvane::Customizer {

/// Moves a material customizer to another shared material, which it changes in place: the one it held gets back
/// the values it had before, and a copy of the new one's values is kept for when it lets go. True when it holds one.
inline bool ChangeEditedMaterial(Engine::Asset<Engine::Material>& current, Engine::Asset<Engine::Material>& saved,
                                 Engine::Asset<Engine::Material> next) {
    if (current && saved) current->CopyPropertiesFrom(*saved);
    current = std::move(next);
    saved = current ? current->Clone() : Engine::Asset<Engine::Material>();
    return static_cast<bool>(current);
}

}  // namespace Morvane::Customizer
