/*
 * Sends web and mail addresses from buttons and clicked text links to the platform through the
 * current web-link implementation. The implementations register when the run starts, and the
 * current one is looked up at the moment of opening, so a later registration takes effect without
 * rebinding. The two rich-label handlers share one routine that finds the clicked link and either
 * opens its id or picks an item by it. The partner and contact components prepare ahead of the
 * click: they search a text for an address and subscribe an action that opens it through an
 * OpenWebLink.
 */
#include "app/shell/plugins.h"

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/io/device.h"
#include "foundation/patterns/regex_utilities.h"

namespace MorvanePlugins {

void MorvaneWebLinkPluginNotImplement::Open(const std::string&) {
    throw Engine::Error("No web-link plugin is implemented on this platform.");
}

void MorvaneWebLinkEngine::Open(const std::string& url) {
    Engine::Service<Engine::Device>().OpenUrl(url);
}

// Escapes in one pass over the bytes, so a backslash that one case adds is not escaped again by
// another. Bytes of multi-byte UTF-8 characters match no case and pass through unchanged. For
// example, the input a"b gives window.open("a\"b", "_blank");
std::string MorvaneWebLinkWebGL::ScriptFor(const std::string& url) {
    std::string literal;
    for (const char c : url) {
        switch (c) {
            case '\\':
                literal += "\\\\";
                break;
            case '"':
                literal += "\\\"";
                break;
            case '\'':
                literal += "\\'";
                break;
            case '\n':
                literal += "\\n";
                break;
            case '\r':
                literal += "\\r";
                break;
            case '<':
                literal += "\\x3C";
                break;  // no "</script>" can end the block
            default:
                literal += c;
        }
    }
    // U+2028 and U+2029 end lines in older script engines.
    for (const std::string_view separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        // A separator takes three bytes in UTF-8, so the switch on single bytes cannot catch it.
        // The replacement is plain ASCII, so the next search can start at the same position
        // without finding it again.
        for (auto at = literal.find(separator); at != std::string::npos; at = literal.find(separator, at)) {
            // The last byte tells the two apart: A8 ends U+2028 and A9 ends U+2029.
            literal.replace(at, separator.size(), separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
        }
    }
    return fmt::format("window.open(\"{}\", \"_blank\");", literal);
}

void MorvaneWebLinkWebGL::Open(const std::string& url) {
    BrowserScripts* scripts = Engine::FindService<BrowserScripts>();
    if (!scripts) throw Engine::Error("This build runs no browser scripts.");
    scripts->Evaluate(ScriptFor(url));
}

void MorvaneWebLinkPlugin::RegisterStandard() {
    AutoRegister(std::make_shared<MorvaneWebLinkEngine>(), "MorvaneWebLinkEngine", 0);
    // On the web both implementations are registered, and 10 is above 0, so the browser one
    // becomes current. Elsewhere 0 is enough, because the registry's highest priority starts at
    // INT_MIN.
    if (Engine::Service<Engine::Device>().Platform() == Engine::PlatformKind::Web) {
        AutoRegister(std::make_shared<MorvaneWebLinkWebGL>(), "MorvaneWebLinkWebGL", 10);
    }
}

namespace {
// The constant exists for its initialiser, which hands over the registration during static
// initialisation; its value is not read.
const bool registered = Engine::AtStartOfRun([] { MorvaneWebLinkPlugin::RegisterStandard(); });
}  // namespace

void OpenWebLink::Describe(Engine::TypeBuilder<OpenWebLink>& type) {
    type.Field("mUrl", &OpenWebLink::mUrl)
        .Operation("OpenUrlInExternal", &OpenWebLink::OpenUrlInExternal)
        .Operation("OpenCustomUrlInExternal", &OpenWebLink::OpenCustomUrlInExternal);
}

void OpenWebLink::OpenCustomUrlInExternal(const std::string& customUrl) {
    MorvaneWebLinkPlugin::Implementation().Open(customUrl);
}

namespace {

/// What both link handlers do with a click: find the link under it (through no camera on an overlay canvas), then
/// open its id as an address, or hand the item of that id to `follow`.
template <class Item, class Follow>
void FollowClickedLink(Engine::RichLabel* label, Engine::Canvas* canvas, const Engine::PointerEventData& data,
                       bool useLinkIdForUrl, const std::vector<Item>& links, Follow follow) {
    if (!label) return;
    const std::string link = label->LinkAt(data.position, canvas ? canvas->EventCamera() : nullptr);
    if (link.empty()) return;
    if (useLinkIdForUrl) {
        MorvaneWebLinkPlugin::Implementation().Open(link);
        return;
    }
    // The first item wins when several share the id, and an id without an item does nothing.
    const auto item = std::ranges::find(links, link, &Item::linkId);
    if (item != links.end()) follow(*item);
}

}  // namespace

void RichTextLinkHandler::LinkItem::Describe(Engine::TypeBuilder<LinkItem>& type) {
    type.Field("linkId", &LinkItem::linkId).Field("url", &LinkItem::url);
}

void RichTextLinkHandler::Describe(Engine::TypeBuilder<RichTextLinkHandler>& type) {
    type.Field("useLinkIdForUrl", &RichTextLinkHandler::useLinkIdForUrl).Field("links", &RichTextLinkHandler::links);
}

void RichTextLinkHandler::OnCreate() {
    richTextLabel = Owner().Get<Engine::RichLabel>();
    canvas = Owner().FindInParents<Engine::Canvas>();
}

void RichTextLinkHandler::OnPointerClick(Engine::PointerEventData& data) {
    FollowClickedLink(richTextLabel.Get(), canvas.Get(), data, useLinkIdForUrl, links,
                      [](const LinkItem& item) { MorvaneWebLinkPlugin::Implementation().Open(item.url); });
}

void RichTextLinkHandlerEvent::LinkItem::Describe(Engine::TypeBuilder<LinkItem>& type) {
    type.Field("linkId", &LinkItem::linkId).Field("onEvent", &LinkItem::onEvent);
}

void RichTextLinkHandlerEvent::Describe(Engine::TypeBuilder<RichTextLinkHandlerEvent>& type) {
    type.Field("useLinkIdForUrl", &RichTextLinkHandlerEvent::useLinkIdForUrl)
        .Field("links", &RichTextLinkHandlerEvent::links);
}

void RichTextLinkHandlerEvent::OnCreate() {
    richTextLabel = Owner().Get<Engine::RichLabel>();
    canvas = Owner().FindInParents<Engine::Canvas>();
}

// While useLinkIdForUrl is set, the id is opened as an address and no item's event is raised.
void RichTextLinkHandlerEvent::OnPointerClick(Engine::PointerEventData& data) {
    FollowClickedLink(richTextLabel.Get(), canvas.Get(), data, useLinkIdForUrl, links,
                      [](const LinkItem& item) { item.onEvent.Raise(); });
}

// A web address wins even when a mail address stands earlier in the text, since mails are searched
// only after no site was found. The prefix turns the bare mail address into a URL.
std::optional<std::string> LinkInText(std::string_view text) {
    if (const auto sites = Morvane::RegexUtilities::ExtractSites(text); !sites.empty()) {
        Engine::Log::Info("URL trouvé : {}", sites.front());
        return sites.front();
    }
    if (const auto mails = Morvane::RegexUtilities::ExtractMails(text); !mails.empty()) {
        Engine::Log::Info("MAIL trouvé : {}", mails.front());
        return "mailto:" + mails.front();
    }
    return std::nullopt;
}

void PartnerGenerator::PartnerData::Describe(Engine::TypeBuilder<PartnerData>& type) {
    type.Field("sprite", &PartnerData::sprite)
        .Field("label", &PartnerData::label)
        .Field("partnerGo", &PartnerData::partnerGo);
}

void PartnerGenerator::Describe(Engine::TypeBuilder<PartnerGenerator>& type) {
    type.Field("partnerDatas", &PartnerGenerator::partnerDatas);
}

void PartnerGenerator::OnEnable() {
    for (const PartnerData& partner : partnerDatas) {
        if (!partner.partnerGo || partner.label.empty()) continue;
        // Inactive children count as well, so a tile whose button is hidden at this moment still
        // gets its action.
        auto* button = partner.partnerGo->FindInChildren<Engine::Button>(Engine::Inactive::Include);
        auto* link = partner.partnerGo->FindInChildren<OpenWebLink>(Engine::Inactive::Include);
        if (!button || !link) continue;
        const auto address = LinkInText(partner.label);
        if (!address) continue;
        // The click may come after the OpenWebLink is gone, so the action keeps a handle and tests
        // it instead of holding the raw pointer.
        Engine::Handle<OpenWebLink> opener = link;
        // Assigning replaces the action of an earlier enable.
        actions[button] = button->onClick.Subscribe([opener, target = *address] {
            if (opener) opener->OpenCustomUrlInExternal(target);
        });
    }
}

void ContactGenerator::Describe(Engine::TypeBuilder<ContactGenerator>& type) {
    type.Field("contactTextAsset", &ContactGenerator::contactTextAsset);
}

void ContactGenerator::OnCreate() {
    if (!contactTextAsset) return;
    if (contactTextAsset->text.empty()) {
        Engine::Log::Warning("[ContactGenerator] Le fichier est vide ou n'est pas en UTF8 ! ({})", Name());
        return;
    }
    auto* button = Get<Engine::Button>();
    auto* link = Get<OpenWebLink>();
    if (!button || !link) return;
    const auto address = LinkInText(contactTextAsset->text);
    if (!address) return;
    Engine::Handle<OpenWebLink> opener = link;
    // The address is copied into the action, so the text is not searched again on a click. The
    // subscription is tied to the component's life, not to its being enabled.
    WhileAlive(button->onClick.Subscribe([opener, target = *address] {
        if (opener) opener->OpenCustomUrlInExternal(target);
    }));
}

ENGINE_REGISTER(OpenWebLink, RichTextLinkHandler, RichTextLinkHandlerEvent, PartnerGenerator, ContactGenerator);

}  // namespace MorvanePlugins
