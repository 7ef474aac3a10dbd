#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/products/product_manager.h"
#include "engine/core/runtime.h"

namespace Bench {

/// The catalogue screen of the application, run without a window: the caches, the loader and the product
/// manager, with frames as fast as they come.
class ProductScreen {
public:
    /// `dataServer` ends with "/"; the catalogue is "catalogue.xml" below it.
    ProductScreen(const std::filesystem::path& folder, const std::string& dataServer);
    ~ProductScreen();

    /// Logs out, empties the persistent folder when asked and lets `fill` write what it should hold, and opens the
    /// catalogue scene again.
    void Open(bool freshData, const std::function<void()>& fill = {});
    /// Runs frames until the condition holds.
    void RunUntil(const std::function<bool()>& condition);

    Morvane::MorvanProductApplicationBehaviour& Manager() const { return *manager; }
    std::filesystem::path Persistent() const;

private:
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runtime> runtime;
    Morvane::MorvanProductApplicationBehaviour* manager = nullptr;
};

}  // namespace Bench
