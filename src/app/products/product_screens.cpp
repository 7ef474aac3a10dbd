#include "app/products/product_screens.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Morvane {

void MissingProductScreens::Missing() {
    if (warned) return;
    warned = true;
    Engine::Log::Warning(
        "[MorvanProductDisplayBehaviour] No catalogue screens are loaded: the product manager's folders, tiles and "
        "settings dialog are not shown.");
}

ProductScreens& Screens() {
    if (ProductScreens* provided = Engine::FindService<ProductScreens>()) return *provided;
    return Engine::ProvideService<ProductScreens>(std::make_shared<MissingProductScreens>());
}

}  // namespace Morvane
