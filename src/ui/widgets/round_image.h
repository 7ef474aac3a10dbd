#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace Morvane {

/// A rounded rectangle, filled or as an outline band, with a mesh of its own: the shape of buttons, cards, pills
/// and bars. Its effective radii follow its settings and its size; the PDF export reads the same fields and
/// repeats the same clamping, so their names and meaning stay as they are.
class UIRoundImage : public Engine::Graphic {
public:
    static void Describe(Engine::TypeBuilder<UIRoundImage>& type);

    enum class UpdateModeEnum { free = 0, onlyOneEdge = 1, round = 2, uniform = 3 };
    enum class OneEdgeModeEnum { top = 0, bottom = 1, left = 2, right = 3 };

    /// Drawn with it as a texture when set; the mesh is the same.
    Engine::Asset<Engine::Sprite> sprite;

    bool Fill() const { return m_fill; }
    void SetFill(bool value) { Change(m_fill, value); }
    float Thickness() const { return m_thickness; }
    void SetThickness(float value) { Change(m_thickness, value); }
    /// At least 2.
    int Segments() const { return m_segmentsPerCorner; }
    void SetSegments(int value) { Change(m_segmentsPerCorner, value); }
    UpdateModeEnum Mode() const { return m_Mode; }
    void SetMode(UpdateModeEnum value) { Change(m_Mode, value); }
    OneEdgeModeEnum OneEdgeMode() const { return m_OneEdgeMode; }
    void SetOneEdgeMode(OneEdgeModeEnum value) { Change(m_OneEdgeMode, value); }
    float Radius() const { return m_Radius; }
    void SetRadius(float value) { Change(m_Radius, value); }
    float RadiusUL() const { return m_RadiusUL; }
    void SetRadiusUL(float value) { Change(m_RadiusUL, value); }
    float RadiusUR() const { return m_RadiusUR; }
    void SetRadiusUR(float value) { Change(m_RadiusUR, value); }
    float RadiusLL() const { return m_RadiusLL; }
    void SetRadiusLL(float value) { Change(m_RadiusLL, value); }
    float RadiusLR() const { return m_RadiusLR; }
    void SetRadiusLR(float value) { Change(m_RadiusLR, value); }

    /// For events wired in scenes: the enumerator's exact name.
    void SetModeByName(const std::string& myString);
    void SetOneEdgeModeByName(const std::string& myString);

    /// The radii that the mesh uses; an effective radius can be negative where the neighbours leave no room.
    float EffectiveUL() const { return _Clamped_RadiusUL; }
    float EffectiveUR() const { return _Clamped_RadiusUR; }
    float EffectiveLL() const { return _Clamped_RadiusLL; }
    float EffectiveLR() const { return _Clamped_RadiusLR; }
    float EffectiveThickness() const { return _Clamped_Thickness; }
    bool HasClampedValue() const;

    /// Recomputes the effective values from the settings and the present size.
    void UpdateModeSetting();
    /// A point of the outline, clockwise from the lower right corner.
    Engine::Vec2 getPoint(int index, Engine::Vec2 size, Engine::Vec2 pivotOffset, float rLR, float rLL, float rUL,
                          float rUR) const;

    Engine::Texture* MainTexture() const override { return sprite ? sprite->texture.Get() : nullptr; }

protected:
    void Populate(Engine::UiMesh& mesh) override;
    void OnEnable() override;
    void OnFieldsChanged() override;

private:
    template <class V>
    void Change(V& field, V value) {
        field = value;
        UpdateModeSetting();
        SetVerticesDirty();
    }

    bool m_fill = true;
    float m_thickness = 5;
    float _Clamped_Thickness = 5;
    int m_segmentsPerCorner = 25;
    UpdateModeEnum m_Mode = UpdateModeEnum::free;
    OneEdgeModeEnum m_OneEdgeMode = OneEdgeModeEnum::top;
    float m_Radius = 10;
    float _Clamped_Radius = 10;
    float m_RadiusUL = 10;
    float _Clamped_RadiusUL = 10;
    float m_RadiusUR = 10;
    float _Clamped_RadiusUR = 10;
    float m_RadiusLL = 10;
    float _Clamped_RadiusLL = 10;
    float m_RadiusLR = 10;
    float _Clamped_RadiusLR = 10;
};

}  // namespace Morvane
