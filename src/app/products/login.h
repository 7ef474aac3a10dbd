#pragma once

#include <string>
#include <vector>

#include "app/cache/web_service_cache.h"
#include "app/shell/server_paths.h"
#include "app/shell/user_messages.h"
#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"

namespace Morvane {

/// Where the key of the remembered credentials comes from: shipped settings data, never the code.
class LoginSettingsSO : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<LoginSettingsSO>& type);

    std::string rememberedValueKey;  ///< The key text of the remembered values' cipher.
};

/// What the two login panels share: the credentials being entered, shared by every panel of the run, and the
/// remembered pair in the settings store, encrypted, behind a fixed control prefix. The entry fields' edits are
/// wired to SetLoginField and SetPasswordField; the fields show what is entered whenever a panel is enabled, so a
/// panel met again after signing out shows the login it was left with.
class AbstractMorvanProductLoginBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AbstractMorvanProductLoginBehaviour>& type);

    static constexpr std::string_view loginStoredSettingKey = "MORVANPRODUCT_LGDATA1";
    static constexpr std::string_view pwdStoredSettingKey = "MORVANPRODUCT_LGDATA2";
    /// 14 characters before each remembered value, so that a value decrypted with a wrong key is told apart.
    static constexpr std::string_view controlStoredSettingValue = "MorvaneLogin::";

    Engine::Handle<Engine::InputField> inputLoginField;     ///< Optional.
    Engine::Handle<Engine::InputField> inputPasswordField;  ///< Optional.
    Engine::Asset<LoginSettingsSO> settings;                ///< Holds the cipher key.

    /// The key text of the remembered values' cipher, from the settings; empty when none are set.
    std::string MorvanProductTDES_Key() const;

    static std::string& loginField();
    static std::string& passwordField();
    static bool& isFirstConnectSession();
    void SetLoginField(const std::string& value) { loginField() = value; }
    void SetPasswordField(const std::string& value) { passwordField() = value; }

    void StartLogin();
    void SaveLogin() { SaveLogin(loginField(), passwordField()); }
    void SaveLogin(const std::string& login, const std::string& password);
    void SaveStoredSetting(std::string_view key, const std::string& value);
    /// False, and an empty value, when the key is absent, cannot be decrypted or lacks the control prefix.
    bool ReadStoredSetting(std::string_view key, std::string& value);
    bool ReadLogin();
    /// Forgets the remembered pair and the password; the login stays filled in.
    void ClearLogin();

protected:
    virtual void Init() = 0;
    virtual bool IsLoginAndPasswordValid(const std::string& login, const std::string& password);
    virtual void LoginImplemenation(const std::string& login, const std::string& password) = 0;

    void OnEnable() override;
    /// Both fields show the entered pair.
    void ShowEnteredInFields();
};

/// The login against the login web service, through the web-service cache: a user who logged in once can log in
/// again offline with the same pair.
class MorvanProductLoginBehaviour : public AbstractMorvanProductLoginBehaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductLoginBehaviour>& type);

    bool autoConnectUser = true;
    ServerPathObject server;
    Engine::Handle<VornTools::WebServiceTools::WebServiceCacheFactory> wsCacheFactory;
    std::string loginParameterName = "login";
    std::string passwordParameterName = "pwd";
    bool usePost = true;
    Engine::DesignerEvent<> onLoginSucces;
    Engine::DesignerEvent<> onLoginFail;
    /// Raised when a request goes to the service, so that a scene can offer CancelLogin while it waits.
    Engine::DesignerEvent<> onLoginStarted;

    void LoginSuccess();
    void LoginFail() { onLoginFail.Raise(); }
    /// Stops waiting for the service, as the visitor asks: an answer stored at an earlier sign-in with the same
    /// pair lets the visitor in offline; without one the visitor is back at the form, with no error shown.
    void CancelLogin();

protected:
    void Init() override;
    void LoginImplemenation(const std::string& login, const std::string& password) override;

private:
    void OnAnswer(VornTools::WebServiceTools::WebServiceCacheItem& request, const std::string& login,
                  const std::string& password);
    VornTools::WebServiceTools::WebServiceItemUrl RequestFor(const std::string& login,
                                                             const std::string& password) const;

    std::unique_ptr<VornTools::WebServiceTools::WebServiceCacheItem> request;
    MessageId wait = 0;
    bool cancelled = false;
};

struct MorvanProductLoginStaticLoginItem {
    static void Describe(Engine::TypeBuilder<MorvanProductLoginStaticLoginItem>& type);

    std::string login;
    std::string passwordHash;  ///< Lower-case hexadecimal SHA-256 of the password.
    bool active = true;
};

/// The login against a designer's list of accounts.
class MorvanProductLoginStaticBehaviour : public AbstractMorvanProductLoginBehaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductLoginStaticBehaviour>& type);

    bool autoSaveUser = true;
    std::vector<MorvanProductLoginStaticLoginItem> loginList;
    Engine::DesignerEvent<> onLoginSucces;
    Engine::DesignerEvent<> onLoginFail;

    bool AutoSaveUser() const { return autoSaveUser; }
    void SetAutoSaveUser(bool value) { autoSaveUser = value; }
    void LoginSuccess() { onLoginSucces.Raise(); }
    void LoginFail() { onLoginFail.Raise(); }

protected:
    void Init() override;
    void LoginImplemenation(const std::string& login, const std::string& password) override;
};

}  // namespace Morvane
