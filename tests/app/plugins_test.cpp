#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/plugins.h"
#include "engine/io/device.h"
#include "support/engine_test.h"

namespace MorvanePlugins {
namespace {

using testing::ElementsAre;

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
    EXPECT_EQ(&Registry::Implementation(), a.get());
    Registry::Register(b, 7);
    EXPECT_EQ(&Registry::Implementation(), b.get());
    Registry::Register(b, 1);  // a lower priority later does not take it back
    EXPECT_EQ(&Registry::Implementation(), b.get());
    Registry::Register(b, 7);
    Registry::Unregister(b);
    EXPECT_EQ(&Registry::Implementation(), a.get());
    EXPECT_EQ(Registry::MaxPriority(), 5);
    Registry::Unregister(a);
    EXPECT_NE(&Registry::Implementation(), a.get());
    EXPECT_EQ(Registry::MaxPriority(), INT_MIN);
    Registry::Register(a, INT_MIN);
    EXPECT_NE(&Registry::Implementation(), a.get());
}

class WebLinkTest : public Testing::EngineTest {};

TEST_F(WebLinkTest, TheGeneralOpenerIsRegisteredAtStartAndLinksComeFromTexts) {
    EXPECT_TRUE(log.Contains("[AutoRegister => MorvaneWebLinkEngine[0]]"));
    EXPECT_EQ(MorvaneWebLinkPlugin::MaxPriority(), 0);
    auto recorder = std::make_shared<Named>();
    MorvaneWebLinkPlugin::Register(std::shared_ptr<IMorvaneWebLinkPlugin>(recorder, recorder.get()), 10);
    auto& link = Make(R"({"name": "Site", "components": [{"type": "OpenWebLink", "mUrl": "https://example.org/a b"}]})")
                     .Require<OpenWebLink>();
    link.OpenUrlInExternal();
    EXPECT_THAT(recorder->opened, ElementsAre("https://example.org/a b"));

    EXPECT_EQ(LinkInText("Écrivez à contact@atelier.fr ou voyez https://atelier.fr/projets"),
              "https://atelier.fr/projets");
    EXPECT_EQ(LinkInText("Écrivez à contact@atelier.fr."), "mailto:contact@atelier.fr");
    EXPECT_EQ(LinkInText("Rien ici"), std::nullopt);
}

TEST_F(WebLinkTest, PartnerAndContactButtonsOpenTheAddressOfTheirTextOncePerTap) {
    auto recorder = std::make_shared<Named>();
    MorvaneWebLinkPlugin::Register(std::shared_ptr<IMorvaneWebLinkPlugin>(recorder, recorder.get()), 10);
    WriteContent("texts/contact.txt", "Écrivez-nous : agence@atelier-nord.fr");
    Make(
        R"({"name": "Tile", "children": [{"name": "Go", "components": [{"type": "Button"}, {"type": "OpenWebLink"}]}]})");
    auto& partners = Make(R"({"name": "Partners", "components": [{"type": "PartnerGenerator",
        "partnerDatas": [{"label": "Atelier Nord — https://atelier-nord.fr", "partnerGo": "/Tile"}]}]})")
                         .Require<PartnerGenerator>();
    partners.SetEnabled(false);
    partners.SetEnabled(true);
    At<Engine::Button>("/Tile/Go").Press();
    EXPECT_THAT(recorder->opened, ElementsAre("https://atelier-nord.fr"));

    Make(R"({"name": "Contact", "components": [{"type": "Button"}, {"type": "OpenWebLink"},
        {"type": "ContactGenerator", "contactTextAsset": "texts/contact.txt"}]})");
    At<Engine::Button>("/Contact").Press();
    EXPECT_THAT(recorder->opened, ElementsAre("https://atelier-nord.fr", "mailto:agence@atelier-nord.fr"));
}

TEST(WebLinkWebGL, AnAddressStaysInsideItsStringLiteral) {
    EXPECT_EQ(MorvaneWebLinkWebGL::ScriptFor("https://a.fr/?q=\"x\");alert(1);//"),
              R"(window.open("https://a.fr/?q=\"x\");alert(1);//", "_blank");)");
    EXPECT_EQ(MorvaneWebLinkWebGL::ScriptFor("a\\b\n'</script>"), R"(window.open("a\\b\n\'\x3C/script>", "_blank");)");
}

}  // namespace
}  // namespace MorvanePlugins
