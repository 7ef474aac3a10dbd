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
        for (auto at = literal.find(separator); at != std::string::npos; at = literal.find(separator, at)) {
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
    if (Engine::Service<Engine::Device>().Platform() == Engine::PlatformKind::Web) {
        AutoRegister(std::make_shared<MorvaneWebLinkWebGL>(), "MorvaneWebLinkWebGL", 10);
    }
}

namespace {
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

ENGINE_REGISTER(OpenWebLink);

}  // namespace MorvanePlugins
