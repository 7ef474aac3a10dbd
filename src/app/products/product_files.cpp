/*
 * Fills a label from a text file of the launched product, and describes two components that hold
 * settings only. LoadText picks the document for the current language, asks
 * MorvaneProductAssetLoader for the path of that file name and reads it into the label; it runs on
 * enabling and at each language change. The path is known only once a launch has copied the file
 * and entered its name, so the text belongs in the scene that the launch opens.
 */
#include "app/products/product_files.h"

#include <algorithm>

#include "app/products/product_manager.h"
#include "engine/core/files.h"
#include "engine/text/localisation.h"
#include "foundation/localisation/languages.h"

namespace Morvane {

void MorvanProductUiTextDocumentItem::Describe(Engine::TypeBuilder<MorvanProductUiTextDocumentItem>& type) {
    type.Field("lang", &MorvanProductUiTextDocumentItem::lang)
        .Field("assetDocName", &MorvanProductUiTextDocumentItem::assetDocName);
}

void MorvanProductUiTextDocument::Describe(Engine::TypeBuilder<MorvanProductUiTextDocument>& type) {
    type.Field("documents", &MorvanProductUiTextDocument::documents)
        .Field("mText", &MorvanProductUiTextDocument::mText)
        .Operation("LoadText", &MorvanProductUiTextDocument::LoadText);
}

void MorvanProductUiTextDocument::OnEnable() {
    // Loading at each enabling also catches a change of language that came while the component was
    // disabled, when the subscription is not there to hear it.
    LoadText();
    auto& localisation = Engine::Service<Engine::Localisation>();
    WhileEnabled(localisation.onLanguageChanged.Subscribe([this] { LoadText(); }));
}

void MorvanProductUiTextDocument::LoadText() {
    if (!mText || documents.empty()) return;
    const std::string& language = Engine::Service<Engine::Localisation>().CurrentLanguage();
    const auto matching = std::ranges::find_if(documents, [&](const MorvanProductUiTextDocumentItem& document) {
        return Loc::LocalizationHelper::AreTheSameLanguageCode(document.lang, language);
    });
    // With documents for en and fr and German as the language, nothing matches and en, the first,
    // is taken. The early return for an empty list is what makes front() valid.
    const MorvanProductUiTextDocumentItem& chosen = matching != documents.end() ? *matching : documents.front();
    const auto path = MorvaneProductAssetLoader::GetAssetPath(chosen.assetDocName);
    if (!path) return;
    try {
        mText->SetText(Engine::ReadFile(*path));
    } catch (const Engine::Error& unreadable) {
        Engine::Log::Error("[MorvanProductUiTextDocument] {}", unreadable.what());
    }
}

void MorvanProductArDatabaseLoadBehaviour::Describe(Engine::TypeBuilder<MorvanProductArDatabaseLoadBehaviour>& type) {
    type.Field("useTemporalyCachePath", &MorvanProductArDatabaseLoadBehaviour::useTemporalyCachePath)
        .Field("addDatabasePath", &MorvanProductArDatabaseLoadBehaviour::addDatabasePath);
}

void MorvanProductLocalizationUpdate::Describe(Engine::TypeBuilder<MorvanProductLocalizationUpdate>& type) {
    type.TypeMarked("label", "Legacy")
        .Field("updateFromWeb", &MorvanProductLocalizationUpdate::updateFromWeb)
        .Field("cacheFactory", &MorvanProductLocalizationUpdate::cacheFactory)
        .Field("serverFile", &MorvanProductLocalizationUpdate::serverFile)
        .Field("assetFileName", &MorvanProductLocalizationUpdate::assetFileName)
        .Field("targetSource", &MorvanProductLocalizationUpdate::targetSource);
}

ENGINE_REGISTER(MorvanProductUiTextDocumentItem, MorvanProductUiTextDocument, MorvanProductArDatabaseLoadBehaviour,
                MorvanProductLocalizationUpdate);

}  // namespace Morvane
