#include "app/products/product_screens.h"

#include "engine/core/runtime.h"

namespace Morvane {

ProductScreens& Screens() {
    if (ProductScreens* provided = Engine::FindService<ProductScreens>()) return *provided;
    return Engine::ProvideService<ProductScreens>(std::make_shared<RecordedProductScreens>());
}

}  // namespace Morvane
