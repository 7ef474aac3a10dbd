#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/rect.h"
#include "media/documents/document_plugins.h"

/// The scene's way to show, share or pick documents, always by file path. It opens nothing itself: each request
/// goes to the platform's document plugin, read once when the component is made. Files of the packaged data folder
/// are first copied to the temporary folder, because other programs cannot read them where they lie. Requests run
/// as routines on this object: deactivating it ends them, and their answers then never come.
class VornDocumentBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VornDocumentBehaviour>& type);

    std::shared_ptr<VornPlugins::AVornDocumentPlugin> doc;  ///< Set when the component is made.
    std::string shareTitle = "Partage";
    std::string documentIosUti = "*/*";            ///< For the phone's own viewer; nothing here reads it.
    std::string documentAndroidMimeType = "*/*";   ///< The type when the caller names none.
    Engine::Handle<Engine::UiRect> popupPosition;  ///< Optional: where the share popup points.
    Engine::DesignerEvent<> endShareAction;        ///< Right after a share was asked for, not when it ends.

    void ShowDocument(const std::string& filePath);
    void ShowDocument(const std::string& filePath, VornPlugins::BoolResult asyncResult);
    void ShowDocument(const std::string& filePath, const std::string& uti, VornPlugins::BoolResult asyncResult);
    /// `filePath` is relative to the packaged data folder.
    void ShowDocumentFromPackagedData(const std::string& filePath);
    void ShareDocument(const std::string& filePath);
    void ShareDocument(const std::string& filePath, const std::string& uti);
    void ShareDocumentFromPackagedData(const std::string& filePath);
    void CanShowDocument(const std::string& filePath, const std::string& uti, VornPlugins::BoolResult asyncResult);
    void CanShareDocument(const std::string& filePath, const std::string& uti, VornPlugins::BoolResult asyncResult);
    void RequestDocument(const std::string& mimeType, VornPlugins::PathsResult asyncResult);
    void SetPopupOver(int x, int y);
    /// Points the popup at the rectangle's position, in screen pixels from the top left.
    void SetPopupPosition(const Engine::UiRect& rectangle);
    const std::string& getFileType() const { return documentAndroidMimeType; }

    /// Copies a file of the packaged data folder to the same relative place in the temporary folder; `result`
    /// hears the copy's path, or "" when the file cannot be read or the path leaves either folder. When the copy
    /// cannot be written, that is logged and `result` is not called.
    void CopyFromPackagedDataToTemporaryCache(const std::string& localPath, std::function<void(std::string)> result);

    /// The popup anchor for a point in screen pixels from the bottom left.
    static Engine::IVec2 PopupAnchor(Engine::Vec2 screenPoint, int screenHeight);

private:
    void OnAttached() override;
    VornPlugins::AVornDocumentPlugin& Plugin();
    Engine::Routine CopyRoutine(std::string localPath, std::function<void(std::string)> result);
};

/// The component face of the phone's own document opener, which this build does not contain. On Android its
/// questions answer yes and nothing opens; on other systems they answer no. Nothing in the application calls it.
class OpenDocumentPluginBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<OpenDocumentPluginBehaviour>& type);

    std::string documentUti;
    Engine::Handle<Engine::UiRect> popupPosition;

    bool CanOpen(const std::string& filePath) const;
    bool OpenDoc(const std::string& filePath) const { return CanOpen(filePath); }
    bool CanPresentOptions(const std::string& filePath) const { return CanOpen(filePath); }
    bool PresentOptions(const std::string& filePath) const { return CanOpen(filePath); }
    bool ShowDocPreview(const std::string& filePath) const { return CanOpen(filePath); }
    bool CanOpenFromPackagedData(const std::string& filePath) const { return CanOpen(filePath); }
    bool OpenDocFromPackagedData(const std::string& filePath) const { return CanOpen(filePath); }
    bool ShowDocPreviewFromPackagedData(const std::string& filePath) const { return CanOpen(filePath); }
    bool SetPopupOver(int x, int y) const;
    /// Logs the point it would aim at.
    void SetPopupPosition(Engine::Vec2 point) const;
};
