#pragma once

#include "app/products/product_data.h"

namespace Morvane {

/// What the product manager asks of the catalogue screens: the folder view, the tiles and the settings dialog.
/// The screens provide it as a service once they exist; without one the calls change nothing that is seen.
class ProductScreens {
public:
    virtual ~ProductScreens() = default;
    /// Shows a folder; null is the root.
    virtual void DisplayProduct(const DataType::CategoryPtr& item) = 0;
    /// Shows the current folder again.
    virtual void DisplayCurrent() = 0;
    /// Forgets the folder shown, as a logout does.
    virtual void ForgetCurrent() = 0;
    /// The tile of that id, when one is shown.
    virtual void RefreshItem(int itemID) = 0;
    virtual void ShowSettingsDialog() = 0;
    virtual void RefreshSettingsDialog() = 0;
};

/// Remembers what was asked, for windowless runs and tests.
class RecordedProductScreens : public ProductScreens {
public:
    void DisplayProduct(const DataType::CategoryPtr& item) override {
        current = item;
        ++displays;
    }
    void DisplayCurrent() override { ++displays; }
    void ForgetCurrent() override { current.reset(); }
    void RefreshItem(int itemID) override { refreshed.push_back(itemID); }
    void ShowSettingsDialog() override { ++settingsShown; }
    void RefreshSettingsDialog() override {}

    DataType::CategoryPtr current;
    int displays = 0;
    int settingsShown = 0;
    std::vector<int> refreshed;
};

/// What stands in while no catalogue screens are loaded: nothing is shown, and the first call says so in a warning.
class MissingProductScreens : public ProductScreens {
public:
    void DisplayProduct(const DataType::CategoryPtr&) override { Missing(); }
    void DisplayCurrent() override { Missing(); }
    void ForgetCurrent() override {}
    void RefreshItem(int) override { Missing(); }
    void ShowSettingsDialog() override { Missing(); }
    void RefreshSettingsDialog() override { Missing(); }

private:
    void Missing();

    bool warned = false;
};

/// The run's screens; without any, a stand-in that shows nothing and warns once.
ProductScreens& Screens();

}  // namespace Morvane
