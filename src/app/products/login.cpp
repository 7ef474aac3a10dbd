#include "app/products/login.h"

#include <nlohmann/json.hpp>

#include "app/products/product_manager.h"
#include "engine/core/json.h"
#include "engine/io/device.h"
#include "engine/io/settings_store.h"
#include "foundation/security/cryptography_tools.h"

namespace Morvane {
namespace {

struct EnteredCredentials {
    std::string login;
    std::string password;
    bool firstConnectSession = true;
};

EnteredCredentials& Entered() {
    return Engine::Service<EnteredCredentials>();
}

void ErrorDialog(const std::string& text) {
    Messages().ShowDialog(Tr("ERROR"), text, {}, {Tr("OK")});
}

}  // namespace

void LoginSettingsSO::Describe(Engine::TypeBuilder<LoginSettingsSO>& type) {
    type.Field("rememberedValueKey", &LoginSettingsSO::rememberedValueKey);
}

void AbstractMorvanProductLoginBehaviour::Describe(Engine::TypeBuilder<AbstractMorvanProductLoginBehaviour>& type) {
    type.Field("inputLoginField", &AbstractMorvanProductLoginBehaviour::inputLoginField)
        .Field("inputPasswordField", &AbstractMorvanProductLoginBehaviour::inputPasswordField)
        .Field("settings", &AbstractMorvanProductLoginBehaviour::settings)
        .Operation("SetLoginField", &AbstractMorvanProductLoginBehaviour::SetLoginField)
        .Operation("SetPasswordField", &AbstractMorvanProductLoginBehaviour::SetPasswordField)
        .Operation("StartLogin", &AbstractMorvanProductLoginBehaviour::StartLogin)
        .Operation("ClearLogin", &AbstractMorvanProductLoginBehaviour::ClearLogin);
}

std::string& AbstractMorvanProductLoginBehaviour::loginField() {
    return Entered().login;
}

std::string& AbstractMorvanProductLoginBehaviour::passwordField() {
    return Entered().password;
}

bool& AbstractMorvanProductLoginBehaviour::isFirstConnectSession() {
    return Entered().firstConnectSession;
}

void AbstractMorvanProductLoginBehaviour::OnEnable() {
    if (isFirstConnectSession()) {
        isFirstConnectSession() = false;
        Init();
    }
    ShowEnteredInFields();
}

void AbstractMorvanProductLoginBehaviour::ShowEnteredInFields() {
    if (inputLoginField && inputLoginField->Text() != loginField()) inputLoginField->SetText(loginField());
    if (inputPasswordField && inputPasswordField->Text() != passwordField())
        inputPasswordField->SetText(passwordField());
}

void AbstractMorvanProductLoginBehaviour::StartLogin() {
    isFirstConnectSession() = false;
    // The pair is taken now: edits made while the request runs change nothing about it.
    const std::string login = loginField();
    const std::string password = passwordField();
    if (IsLoginAndPasswordValid(login, password)) LoginImplemenation(login, password);
}

bool AbstractMorvanProductLoginBehaviour::IsLoginAndPasswordValid(const std::string& login,
                                                                  const std::string& password) {
    if (!login.empty() && !password.empty()) return true;
    ErrorDialog(Tr("EMPTY_LOGIN_PWD"));
    return false;
}

std::string AbstractMorvanProductLoginBehaviour::MorvanProductTDES_Key() const {
    return settings ? settings->rememberedValueKey : "";
}

void AbstractMorvanProductLoginBehaviour::SaveLogin(const std::string& login, const std::string& password) {
    SaveStoredSetting(loginStoredSettingKey, login);
    SaveStoredSetting(pwdStoredSettingKey, password);
}

void AbstractMorvanProductLoginBehaviour::SaveStoredSetting(std::string_view key, const std::string& value) {
    if (MorvanProductTDES_Key().empty()) {
        Engine::Log::Error("[{}] No key for remembered values is set: nothing is remembered.", Type().name);
        return;
    }
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.SetString(key, VornTools::CrytographyTools::EncryptTDES(std::string(controlStoredSettingValue) + value,
                                                                  MorvanProductTDES_Key()));
    store.Save();
}

bool AbstractMorvanProductLoginBehaviour::ReadStoredSetting(std::string_view key, std::string& value) {
    value.clear();
    auto& store = Engine::Service<Engine::SettingsStore>();
    if (!store.Has(key) || MorvanProductTDES_Key().empty()) return false;
    std::string plain;
    try {
        plain = VornTools::CrytographyTools::Decrypt(store.String(key), MorvanProductTDES_Key());
    } catch (const Engine::Error&) {
        return false;  // a damaged store or another key: as if nothing were remembered
    }
    if (!plain.starts_with(controlStoredSettingValue)) return false;
    value = plain.substr(controlStoredSettingValue.size());
    return true;
}

bool AbstractMorvanProductLoginBehaviour::ReadLogin() {
    std::string login;
    std::string password;
    if (!ReadStoredSetting(loginStoredSettingKey, login) || !ReadStoredSetting(pwdStoredSettingKey, password)) {
        return false;
    }
    Engine::Log::Info("Restoring user login");
    loginField() = login;
    passwordField() = password;
    ShowEnteredInFields();
    return true;
}

void AbstractMorvanProductLoginBehaviour::ClearLogin() {
    auto& store = Engine::Service<Engine::SettingsStore>();
    store.Delete(loginStoredSettingKey);
    store.Delete(pwdStoredSettingKey);
    store.Save();
    passwordField().clear();
    if (inputPasswordField) inputPasswordField->SetText("");
}

// ----------------------------------------------------------------------------------------------------------------

void MorvanProductLoginBehaviour::Describe(Engine::TypeBuilder<MorvanProductLoginBehaviour>& type) {
    type.Base<AbstractMorvanProductLoginBehaviour>()
        .Field("autoConnectUser", &MorvanProductLoginBehaviour::autoConnectUser)
        .Field("server", &MorvanProductLoginBehaviour::server)
        .Field("wsCacheFactory", &MorvanProductLoginBehaviour::wsCacheFactory)
        .Field("loginParameterName", &MorvanProductLoginBehaviour::loginParameterName)
        .Field("passwordParameterName", &MorvanProductLoginBehaviour::passwordParameterName)
        .Field("usePost", &MorvanProductLoginBehaviour::usePost)
        .Field("onLoginSucces", &MorvanProductLoginBehaviour::onLoginSucces)
        .Field("onLoginFail", &MorvanProductLoginBehaviour::onLoginFail)
        .Field("onLoginStarted", &MorvanProductLoginBehaviour::onLoginStarted)
        .Operation("CancelLogin", &MorvanProductLoginBehaviour::CancelLogin);
}

void MorvanProductLoginBehaviour::Init() {
    if (!autoConnectUser) {
        ClearLogin();
        return;
    }
    if (!ReadLogin()) return;
    StartRoutine([this]() -> Engine::Routine {
        for (int i = 0; i < 3; ++i) co_await Engine::EndOfFrame();
        StartLogin();
    });
}

VornTools::WebServiceTools::WebServiceItemUrl MorvanProductLoginBehaviour::RequestFor(
    const std::string& login, const std::string& password) const {
    return {server.GetPath(), {{loginParameterName, login}, {passwordParameterName, password}}};
}

void MorvanProductLoginBehaviour::LoginImplemenation(const std::string& login, const std::string& password) {
    auto* cache = wsCacheFactory.Get();
    if (!cache) {
        Engine::Log::Error("[MorvanProductLoginBehaviour] No web-service cache is set.");
        LoginFail();
        return;
    }
    request = cache->Download(RequestFor(login, password));
    request->mUsePost = usePost;
    request->onFinishedDelegate
        .Subscribe([this, login, password](auto& answered) { OnAnswer(answered, login, password); })
        .Detach();
    if (wait) Messages().HideNotification(wait);
    wait = Messages().ShowNotification(UserMessages::NoteKind::Wait, Tr("CONNECTING_IN_PROGRESS"));
    cancelled = false;
    request->Process();
    onLoginStarted.Raise();
}

void MorvanProductLoginBehaviour::CancelLogin() {
    if (!request || request->IsDone()) return;
    Engine::Log::Info("[MorvanProductLoginBehaviour] The visitor stopped waiting for the sign-in.");
    cancelled = true;
    request->Abort();
}

void MorvanProductLoginBehaviour::OnAnswer(VornTools::WebServiceTools::WebServiceCacheItem& answered,
                                           const std::string& login, const std::string& password) {
    if (wait) Messages().HideNotification(wait);
    wait = 0;
    // Whatever the answer, the user of an earlier login is gone: a failed attempt leaves nobody logged in.
    const std::string text = answered.DataAsText();
    Engine::Log::Info("Server Response : \n{}", text);
    auto& user = MorvanProductApplicationBehaviour::USER_INFO();
    user.reset();
    const int status = answered.StatusCode();
    const bool accepted = answered.IsFromCache() || (status >= 200 && status < 300) || status == 304;
    if (cancelled && !answered.IsFromCache()) {
        LoginFail();
        return;
    }
    if (answered.HasError() || !answered.IsSuccess() || !accepted) {
        const bool online = Engine::Service<Engine::Device>().IsNetworkReachable();
        const std::string reason = online ? answered.ErrorMessage() : Tr("NO_INTERNET");
        ErrorDialog(Tr("LOGIN_CONNEXION_FAILED") + "\n" + reason);
        Engine::Log::Error("Error on login : {}", answered.ErrorMessage());
        // A refusal must not leave an earlier acceptance behind to be replayed offline.
        if (status == 401 || status == 403) answered.DeleteStoredAnswer();
        LoginFail();
        return;
    }
    std::optional<Engine::Json> parsed;
    try {
        parsed = Engine::ParseJson(text, "the login answer");
    } catch (const Engine::Error& unreadable) {
        Engine::Log::Error("Error parsing json : {}", unreadable.what());
    }
    if (parsed && !parsed->is_object()) {
        Engine::Log::Error("Error parsing json : the answer is no JSON object.");
        parsed.reset();
    }
    if (parsed && parsed->contains("error")) {
        const auto& error = (*parsed)["error"];
        ErrorDialog(error.is_string() ? error.get<std::string>() : error.dump());
        parsed.reset();
    }
    if (!parsed) {
        if (auto* cache = wsCacheFactory.Get()) cache->DeleteCacheEntry(RequestFor(login, password));
        LoginFail();
        return;
    }
    user = std::move(*parsed);
    if (autoConnectUser) SaveLogin(login, password);
    LoginSuccess();
}

void MorvanProductLoginBehaviour::LoginSuccess() {
    Messages().ShowNotification(UserMessages::NoteKind::Text, Tr("CONNECT_OK"));
    onLoginSucces.Raise();
}

// ----------------------------------------------------------------------------------------------------------------

void MorvanProductLoginStaticLoginItem::Describe(Engine::TypeBuilder<MorvanProductLoginStaticLoginItem>& type) {
    type.Field("login", &MorvanProductLoginStaticLoginItem::login)
        .Field("passwordHash", &MorvanProductLoginStaticLoginItem::passwordHash)
        .Field("active", &MorvanProductLoginStaticLoginItem::active);
}

void MorvanProductLoginStaticBehaviour::Describe(Engine::TypeBuilder<MorvanProductLoginStaticBehaviour>& type) {
    type.Base<AbstractMorvanProductLoginBehaviour>()
        .Field("autoSaveUser", &MorvanProductLoginStaticBehaviour::autoSaveUser)
        .Property("AutoSaveUser", &MorvanProductLoginStaticBehaviour::AutoSaveUser,
                  &MorvanProductLoginStaticBehaviour::SetAutoSaveUser)
        .Field("loginList", &MorvanProductLoginStaticBehaviour::loginList)
        .Field("onLoginSucces", &MorvanProductLoginStaticBehaviour::onLoginSucces)
        .Field("onLoginFail", &MorvanProductLoginStaticBehaviour::onLoginFail);
}

void MorvanProductLoginStaticBehaviour::Init() {
    if (autoSaveUser) {
        ReadLogin();
    } else {
        ClearLogin();
    }
}

void MorvanProductLoginStaticBehaviour::LoginImplemenation(const std::string& login, const std::string& password) {
    const std::string digest = VornTools::CrytographyTools::GetHashString(VornTools::HashAlgorithm::SHA256, password);
    const bool found = std::ranges::any_of(loginList, [&](const MorvanProductLoginStaticLoginItem& item) {
        return item.active && item.login == login && item.passwordHash == digest;
    });
    if (!found) {
        ErrorDialog(Tr("WRONG_LOGIN"));
        LoginFail();
        return;
    }
    if (autoSaveUser) SaveLogin(login, password);
    LoginSuccess();
}

ENGINE_REGISTER(LoginSettingsSO, MorvanProductLoginBehaviour, MorvanProductLoginStaticBehaviour);

}  // namespace Morvane
