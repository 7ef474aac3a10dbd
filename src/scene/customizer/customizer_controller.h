#pragma once

#include <memory>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/loop/task.h"
#include "engine/ui/graphic.h"
#include "foundation/data/morvane_data.h"
#include "foundation/data/references.h"
#include "foundation/data/variables.h"

namespace Morvane::Customizer {

/// What the list of a customizer shows of one item. Every answer is a task; most are done at once.
class IMorvaneCustomItemInfo {
public:
    virtual ~IMorvaneCustomItemInfo() = default;

    /// The name of the underlying asset, by which an item is found.
    virtual Engine::Task<std::string> GetObjectNameAsync() = 0;
    /// Empty when the item has no preview.
    virtual Engine::Task<Engine::Asset<Engine::Sprite>> GetItemPreviewAsync() = 0;
    virtual Engine::Task<Engine::Color> GetItemPreviewTintAsync() = 0;
    virtual Engine::Task<std::string> GetItemNameAsync() = 0;
    virtual Engine::Task<std::string> GetItemDescriptionAsync() = 0;
    /// The view of this item in the list; empty for the list's own.
    virtual Engine::Task<Engine::Asset<Engine::Template>> GetUiTemplateAsync() = 0;
};

/// A hold on an item's description: it stays whole while a list shows or loads it, even when the customizer has built
/// its items anew meanwhile.
using ItemInfo = std::shared_ptr<IMorvaneCustomItemInfo>;

/// A highlight whose targets lie under an object that a customizer replaces: it finds them anew and keeps its state.
class IHighlightTargets {
public:
    virtual ~IHighlightTargets() = default;
    virtual void ResetTarget() = 0;
};

/// Tells the highlight on `behaviour`, if it is one, that its targets were replaced.
void ResetHighlightTargets(Engine::Behaviour* behaviour);

/// One place of the scene where the user picks one item of a list: a finish, a piece of furniture. The base keeps
/// the chosen index, prepares the list once, applies the choice through the flavour's RefreshAsync, and keeps the
/// choice in snapshots as {"value": n} under the object's name.
///
/// Each enable starts a fresh cancellation token; whatever was still running from before sees its own token
/// cancelled and leaves the scene alone. The index lives in the component or in a shared integer variable, which is
/// listened to only while the component is enabled.
class ABaseMorvaneCustomItemController : public Engine::Behaviour, public Serialization::ISerializableData {
public:
    static void Describe(Engine::TypeBuilder<ABaseMorvaneCustomItemController>& type);

    DataType::IntReference mValue;
    Engine::DesignerEvent<int> onValueChanged;    ///< After the Value setter changed the index.
    Engine::DesignerEvent<> onControllerChanged;  ///< After the list of items was rebuilt.

    /// The chosen index; with items it is brought within them when set, with none any index of 0 or more reads -1.
    int Value() const;
    /// While the number of items is not known yet, the index is stored and brought in once it is.
    void SetValue(int value);
    void Next() { SetValue(Value() + 1); }
    void Previous() { SetValue(Value() - 1); }

    DataType::IntVariable* VariableInt() const { return mValue.Variable.Get(); }
    void SetVariableInt(Engine::Asset<DataType::IntVariable> variable);

    bool IsInit() const { return isInit; }
    bool IsRefreshRunning() const { return currentRefreshTask.IsRunning(); }

    /// Applies the current choice anew; nothing before the list was prepared.
    void Refresh(Engine::Object* sender = nullptr);
    /// For flavours whose list changed: applies the choice and tells the list.
    void TriggerOnControllerchanged();

    /// The index of the first item whose object name is `name`, exactly; -1 when none has it.
    Engine::Task<int> GetObjectIndexAsync(std::string name, std::stop_token token);
    virtual Engine::Task<bool> GetItemStateAsync(int i, std::stop_token token);

    /// The number of items; not done while the list is still being built.
    virtual Engine::Task<int> Count() = 0;
    virtual Engine::Task<std::vector<ItemInfo>> GetAllItemsInfoAsync(std::stop_token token) = 0;
    /// Null where there is no such item.
    virtual Engine::Task<ItemInfo> GetItemInfoAsync(int i, std::stop_token token) = 0;
    /// `select` false: the user clicked the item that is already chosen.
    virtual Engine::Task<> SetItemAsync(int i, bool select, std::stop_token token) = 0;
    virtual bool IsReady() const = 0;
    virtual Engine::Task<Engine::Asset<Engine::Sprite>> Image() = 0;
    virtual Engine::Task<Engine::Color> Tint() = 0;
    virtual Engine::Task<std::string> Title() = 0;
    virtual Engine::Task<std::string> Description() = 0;

    std::string DataKey() const override;
    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Prepares the list once; run at an enable until it has completed uncancelled.
    virtual Engine::Task<> InitFunctionAsync(std::stop_token token) = 0;
    /// Shows the item at the current index. With a cancelled token it changes nothing.
    virtual Engine::Task<> RefreshAsync(Engine::Object* sender, std::stop_token token) = 0;

    std::stop_token Token() const { return tokenSource.get_token(); }
    /// The index that a refresh applies, within [0, count - 1] with the lower bound first; Value stays as it is.
    int ClampedIndex(int count) const;

    bool isInit = false;
    Engine::Task<> currentInitTask;
    Engine::Task<> currentRefreshTask;

private:
    Engine::Task<> OnEnableAsync(std::stop_token token);
    Engine::Task<> InitAsync(std::stop_token token);
    Engine::Task<> SetValueOnceCounted();
    void Store(int clamped);
    void ListenToVariable();

    std::stop_source tokenSource;
    Engine::Subscription variableChanged;  ///< Held only while enabled.
    std::optional<int> pendingValue;       ///< Asked for before the count was known.
    Engine::Task<> pendingSet;
};

}  // namespace Morvane::Customizer
