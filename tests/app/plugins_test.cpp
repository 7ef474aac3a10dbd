/*
 * Checks the registry that picks a plugin by priority, and the web link components that open
 * addresses through it. The fixture's tests register a recording opener at priority 10, above the
 * general one at 0, so an address ends up in a list that the test can compare. They then trigger
 * links through a direct call, button presses or pointer events. The last test looks at the script
 * text made for the web platform and needs no engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/plugins.h"
#include "engine/io/device.h"
#include "engine/platform/window.h"
#include "engine/render/components/render_system.h"
#include "support/engine_test.h"

namespace MorvanePlugins {
namespace {

using testing::ElementsAre;

// Keeps the addresses it is asked to open, in order, so a test can see both what was opened and
// how often.
struct Named : IMorvaneWebLinkPlugin {
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

using Registry = AMorvanePluginBase<Named, Named>;

TEST(PluginRegistry, TheFirstOfTheHighestPriorityIsCurrent) {
    Engine::Runtime runtime;
    auto a = std::make_shared<Named>();
    auto b = std::make_shared<Named>();
    Registry::Register(a, 5);
    Registry::Register(b, 5);
    // With equal priorities the plugin registered first stays current; a newcomer has to be
    // strictly higher.
    EXPECT_EQ(&Registry::Implementation(), a.get());
    Registry::Register(b, 7);
    EXPECT_EQ(&Registry::Implementation(), b.get());
    Registry::Register(b, 1);  // a lower priority later does not take it back
    EXPECT_EQ(&Registry::Implementation(), b.get());
    Registry::Register(b, 7);
    // b has been registered four times by now, yet one call removes it completely and a is current
    // again with its priority of 5.
    Registry::Unregister(b);
    EXPECT_EQ(&Registry::Implementation(), a.get());
    EXPECT_EQ(Registry::MaxPriority(), 5);
    Registry::Unregister(a);
    // With nothing registered a reference still comes back, to an object other than a.
    EXPECT_NE(&Registry::Implementation(), a.get());
    EXPECT_EQ(Registry::MaxPriority(), INT_MIN);
    // INT_MIN is also what an empty registry reports, so a plugin registered with it is not higher
    // and does not become current.
    Registry::Register(a, INT_MIN);
    EXPECT_NE(&Registry::Implementation(), a.get());
}

class WebLinkTest : public Testing::EngineTest {};

TEST_F(WebLinkTest, TheGeneralOpenerIsRegisteredAtStartAndLinksComeFromTexts) {
    EXPECT_TRUE(log.Contains("[AutoRegister => MorvaneWebLinkEngine[0]]"));
    EXPECT_EQ(MorvaneWebLinkPlugin::MaxPriority(), 0);
    auto recorder = std::make_shared<Named>();
    // The aliasing constructor shares ownership with the recorder and points at its interface, so
    // the test keeps its own handle for reading the list.
    MorvaneWebLinkPlugin::Register(std::shared_ptr<IMorvaneWebLinkPlugin>(recorder, recorder.get()), 10);
    auto& link = Make(R"({"name": "Site", "components": [{"type": "OpenWebLink", "mUrl": "https://example.org/a b"}]})")
                     .Require<OpenWebLink>();
    link.OpenUrlInExternal();
    // The space arrives unchanged: the component does not encode the address before handing it on.
    EXPECT_THAT(recorder->opened, ElementsAre("https://example.org/a b"));

    // A web address wins over a mail address, even when the mail address comes first in the text.
    EXPECT_EQ(LinkInText("Écrivez à contact@atelier.fr ou voyez https://atelier.fr/projets"),
              "https://atelier.fr/projets");
    // Without a web address the mail address is used with a mailto: prefix, and the full stop
    // ending the sentence is left out.
    EXPECT_EQ(LinkInText("Écrivez à contact@atelier.fr."), "mailto:contact@atelier.fr");
    EXPECT_EQ(LinkInText("Rien ici"), std::nullopt);
}

TEST_F(WebLinkTest, PartnerAndContactButtonsOpenTheAddressOfTheirTextOncePerTap) {
    auto recorder = std::make_shared<Named>();
    MorvaneWebLinkPlugin::Register(std::shared_ptr<IMorvaneWebLinkPlugin>(recorder, recorder.get()), 10);
    WriteContent("texts/contact.txt", "Écrivez-nous : agence@atelier-nord.fr");
    // This link has no mUrl, and neither has the one on Contact, so the address can come just from
    // the generator's text.
    Make(
        R"({"name": "Tile", "children": [{"name": "Go", "components": [{"type": "Button"}, {"type": "OpenWebLink"}]}]})");
    auto& partners = Make(R"({"name": "Partners", "components": [{"type": "PartnerGenerator",
        "partnerDatas": [{"label": "Atelier Nord — https://atelier-nord.fr", "partnerGo": "/Tile"}]}]})")
                         .Require<PartnerGenerator>();
    // Disabling and enabling again must not attach the partner's action to the button twice; the
    // single press below has to give a single entry.
    partners.SetEnabled(false);
    partners.SetEnabled(true);
    At<Engine::Button>("/Tile/Go").Press();
    EXPECT_THAT(recorder->opened, ElementsAre("https://atelier-nord.fr"));

    Make(R"({"name": "Contact", "components": [{"type": "Button"}, {"type": "OpenWebLink"},
        {"type": "ContactGenerator", "contactTextAsset": "texts/contact.txt"}]})");
    At<Engine::Button>("/Contact").Press();
    EXPECT_THAT(recorder->opened, ElementsAre("https://atelier-nord.fr", "mailto:agence@atelier-nord.fr"));
}

TEST_F(WebLinkTest, RichTextLinksOpenTheirIdOrTheAddressOrEventOfTheirItem) {
    // Canvases take their size from the screen that is drawn on.
    static std::unique_ptr<Engine::Window> window;
    // The window is static, so it outlives the test body and a repeated run uses it again.
    if (!window) window = Engine::OpenWindow({.title = "tests", .size = {640, 360}, .headless = true});
    Engine::RenderSystem::Start(*window);
    auto recorder = std::make_shared<Named>();
    MorvaneWebLinkPlugin::Register(std::shared_ptr<IMorvaneWebLinkPlugin>(recorder, recorder.get()), 10);
    // Starts inactive, so that the SetActive call of the ByEvent item has a visible effect.
    Make(R"({"name": "Flag", "active": false})");
    Make(R"({"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "ById", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 40]},
         "components": [{"type": "RichLabel", "text": "<link=\"https://atelier.fr\">Atelier du Nord</link> et plus"},
                        {"type": "RichTextLinkHandler", "links": [{"linkId": "https://atelier.fr", "url": "https://other.fr"}]}]},
        {"name": "ByItem", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 100], "size": [400, 40]},
         "components": [{"type": "RichLabel", "text": "<link=\"site\">Atelier du Nord</link> <link=\"none\">et plus</link>"},
                        {"type": "RichTextLinkHandler", "useLinkIdForUrl": false,
                         "links": [{"linkId": "site", "url": "https://atelier.fr/projets"}]}]},
        {"name": "ByEvent", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [0, 200], "size": [400, 40]},
         "components": [{"type": "RichLabel", "text": "<link=\"plan\">Atelier du Nord</link>"},
                        {"type": "RichTextLinkHandlerEvent", "useLinkIdForUrl": false,
                         "links": [{"linkId": "plan", "onEvent": [{"target": "/Flag", "call": "SetActive", "with": true}]}]}]}]})");
    RunFrames();
    // The text stands at the top of each label's rectangle.
    auto click = [&](std::string_view path, Engine::Vec2 at) {
        // The handlers are called directly and not through the input system, so the position is
        // the one field that the event gets here.
        Engine::PointerEventData data;
        data.position = at;
        for (auto* handler : ObjectAt(path).GetAll<Engine::PointerClickHandler>()) handler->OnPointerClick(data);
    };
    click("/Hud/ById", {10, 34});
    click("/Hud/ById", {390, 34});  // beside the link
    click("/Hud/ByItem", {10, 134});
    // Its id is none, which has no item, and with useLinkIdForUrl off the id itself is not opened
    // either.
    click("/Hud/ByItem", {125, 134});  // a link without an item
    EXPECT_THAT(recorder->opened, ElementsAre("https://atelier.fr", "https://atelier.fr/projets"));
    click("/Hud/ByEvent", {10, 234});
    EXPECT_TRUE(ObjectAt("/Flag").IsActive());
    // An item with an event runs the event and opens no address, so the count stays at two.
    EXPECT_EQ(recorder->opened.size(), 2u);
}

TEST(WebLinkWebGL, AnAddressStaysInsideItsStringLiteral) {
    // Quotes in the address are escaped, so they cannot end the literal and let the rest run as
    // script.
    EXPECT_EQ(MorvaneWebLinkWebGL::ScriptFor("https://a.fr/?q=\"x\");alert(1);//"),
              R"(window.open("https://a.fr/?q=\"x\");alert(1);//", "_blank");)");
    // The backslash, line break and single quote are escaped too. The less-than sign becomes \x3C,
    // so a closing script tag in the address cannot end the block that holds the script.
    EXPECT_EQ(MorvaneWebLinkWebGL::ScriptFor("a\\b\n'</script>"), R"(window.open("a\\b\n\'\x3C/script>", "_blank");)");
}

}  // namespace
}  // namespace MorvanePlugins
