#pragma once

#include <string>
#include <vector>

#include "app/cache/download_cache.h"
#include "app/shell/server_paths.h"
#include "engine/core/behaviour.h"
#include "engine/ui/label.h"

namespace Morvane {

/// One language of a product's text: the file of the product that holds it.
struct MorvanProductUiTextDocumentItem {
    static void Describe(Engine::TypeBuilder<MorvanProductUiTextDocumentItem>& type);

    std::string lang;          ///< Such as "en" or "fr-FR"; the region is not compared.
    std::string assetDocName;  ///< A file name of the launched product.
};

/// Shows a text file that came with the launched product in a label, in the visitor's language, and again whenever
/// the language changes: the product's own words, which a new version of the product can change without a new
/// scene. The file is found by name among the launched product's files; one that is not there leaves the label as
/// it is.
class MorvanProductUiTextDocument : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductUiTextDocument>& type);

    /// The first whose language matches is shown, else the first of all.
    std::vector<MorvanProductUiTextDocumentItem> documents;
    Engine::Handle<Engine::Label> mText;

    void LoadText();

private:
    void OnEnable() override;
};

/// Names where a launch puts a product's AR tracking databases, for the AR components that read them: the
/// temporary cache folder followed by `addDatabasePath`.
class MorvanProductArDatabaseLoadBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductArDatabaseLoadBehaviour>& type);

    bool useTemporalyCachePath = true;
    std::string addDatabasePath = "/ArData/";
};

/// Legacy: where a product's localisation table was once fetched from. It keeps the settings of older scenes
/// readable and does nothing; products now bring their texts as files (`MorvanProductUiTextDocument`).
class MorvanProductLocalizationUpdate : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanProductLocalizationUpdate>& type);

    bool updateFromWeb = false;
    Engine::Handle<VornTools::WebTools::DownloadCacheFactory> cacheFactory;
    ServerPathObject serverFile;
    std::string assetFileName;
    std::string targetSource;
};

}  // namespace Morvane
