#pragma once

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"

namespace MorvanePlugins {

/// The registry of the implementations of one platform interface P, with I, the interface's default, current
/// until something better registers. Implementations register themselves with a priority when the run starts;
/// one becomes current only with a priority strictly above every one before it, so a device's own (10) wins over
/// the desktop's (0). Callers ask for the current one at the moment of use. Main thread only.
template <class P, class I>
class AMorvanePluginBase {
public:
    static void Register(std::shared_ptr<P> plugin, int priority) {
        State& state = Registry();
        auto known = std::ranges::find(state.currentImplementations, plugin, &Entry::first);
        if (known != state.currentImplementations.end()) {
            known->second = priority;
        } else {
            state.currentImplementations.emplace_back(plugin, priority);
        }
        if (priority > state.max_priority) {
            state._plugin = std::move(plugin);
            state.max_priority = priority;
        }
    }

    static void Unregister(const std::shared_ptr<P>& plugin) {
        State& state = Registry();
        std::erase_if(state.currentImplementations, [&](const Entry& entry) { return entry.first == plugin; });
        state._plugin = std::make_shared<I>();
        state.max_priority = INT_MIN;
        for (const auto& [candidate, priority] : state.currentImplementations) {
            if (priority > state.max_priority) {
                state._plugin = candidate;
                state.max_priority = priority;
            }
        }
    }

    static P& Implementation() { return *Registry()._plugin; }
    /// The current one, for a holder that keeps it whatever registers later.
    static std::shared_ptr<P> Current() { return Registry()._plugin; }
    static int MaxPriority() { return Registry().max_priority; }

protected:
    /// The registration of an implementation, with the line that tells which one it was.
    static void AutoRegister(std::shared_ptr<P> plugin, std::string_view className, int priority) {
        Engine::Log::Info("[AutoRegister => {}[{}]]", className, priority);
        Register(std::move(plugin), priority);
    }

private:
    using Entry = std::pair<std::shared_ptr<P>, int>;
    struct State {
        std::vector<Entry> currentImplementations;
        int max_priority = INT_MIN;
        std::shared_ptr<P> _plugin = std::make_shared<I>();
    };
    static State& Registry() { return Engine::Service<State>(); }
};

/// Hands a web, mail or file address to the platform.
class IMorvaneWebLinkPlugin {
public:
    virtual ~IMorvaneWebLinkPlugin() = default;
    virtual void Open(const std::string& url) = 0;
};

/// Current only when nothing registered: it refuses.
class MorvaneWebLinkPluginNotImplement : public IMorvaneWebLinkPlugin {
public:
    void Open(const std::string& url) override;
};

class MorvaneWebLinkPlugin : public AMorvanePluginBase<IMorvaneWebLinkPlugin, MorvaneWebLinkPluginNotImplement> {
public:
    /// The start-up registrations of the web-link implementations.
    static void RegisterStandard();
};

/// Asks the system's opener, with the address as one argument and never through a shell.
class MorvaneWebLinkEngine : public IMorvaneWebLinkPlugin {
public:
    void Open(const std::string& url) override;
};

/// Where browser builds run a line of script. The browser build provides it; elsewhere nothing does.
class BrowserScripts {
public:
    virtual ~BrowserScripts() = default;
    virtual void Evaluate(const std::string& line) = 0;
};

/// Opens the address in a new browser window, through one line of script in which the address is a string
/// literal that nothing in it can end.
class MorvaneWebLinkWebGL : public IMorvaneWebLinkPlugin {
public:
    void Open(const std::string& url) override;
    /// The script line for an address.
    static std::string ScriptFor(const std::string& url);
};

/// A button's way to an address: designers bind OpenUrlInExternal to it.
class OpenWebLink : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OpenWebLink>& type);

    std::string mUrl;

    void OpenUrlInExternal() { OpenCustomUrlInExternal(mUrl); }
    void OpenCustomUrlInExternal(const std::string& customUrl);
};

/// Turns each partner's text into its tile's button action: the first web address found in it, else its first mail
/// address. Each button has at most one such action, however often the component is enabled.
class PartnerGenerator : public Engine::Behaviour {
public:
    struct PartnerData {
        static void Describe(Engine::TypeBuilder<PartnerData>& type);
        Engine::Asset<Engine::Sprite> sprite;
        std::string label;
        Engine::Handle<Engine::SceneObject> partnerGo;  ///< Holds a button and an OpenWebLink among its children.
    };

    static void Describe(Engine::TypeBuilder<PartnerGenerator>& type);

    std::vector<PartnerData> partnerDatas;

private:
    void OnEnable() override;
    std::map<const Engine::Button*, Engine::Subscription> actions;
};

/// Opens the links of the rich label on its object: a link's id is the address itself, or, without
/// `useLinkIdForUrl`, the key of an address in `links`.
class RichTextLinkHandler : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    struct LinkItem {
        static void Describe(Engine::TypeBuilder<LinkItem>& type);
        std::string linkId;
        std::string url;
    };

    static void Describe(Engine::TypeBuilder<RichTextLinkHandler>& type);

    bool useLinkIdForUrl = true;
    std::vector<LinkItem> links;

    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void OnCreate() override;
    Engine::Handle<Engine::RichLabel> richTextLabel;
    Engine::Handle<Engine::Canvas> canvas;
};

/// The same for links that raise a designer event each: the id of the clicked link picks the item.
class RichTextLinkHandlerEvent : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    struct LinkItem {
        static void Describe(Engine::TypeBuilder<LinkItem>& type);
        std::string linkId;
        Engine::DesignerEvent<> onEvent;
    };

    static void Describe(Engine::TypeBuilder<RichTextLinkHandlerEvent>& type);

    bool useLinkIdForUrl = true;
    std::vector<LinkItem> links;

    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void OnCreate() override;
    Engine::Handle<Engine::RichLabel> richTextLabel;
    Engine::Handle<Engine::Canvas> canvas;
};

/// Makes its button open the first web or mail address of a text asset.
class ContactGenerator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ContactGenerator>& type);

    Engine::Asset<Engine::TextAsset> contactTextAsset;

private:
    void OnCreate() override;
};

/// What a partner's or contact's text leads to: its first web address, else "mailto:" and its first mail address,
/// else nothing. Logs what it found.
std::optional<std::string> LinkInText(std::string_view text);

}  // namespace MorvanePlugins
