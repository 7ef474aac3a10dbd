/*
 * Draws a rectangle with rounded corners, filled or as a frame. The requested radii and thickness
 * are kept apart from the clamped ones: UpdateModeSetting derives the second set from the first,
 * the mode and the current size, and Populate reads the clamped set. So any change of fields or
 * size must pass through UpdateModeSetting before the mesh is rebuilt. getPoint supplies the
 * outline, and Populate joins its points into triangles.
 */
#include "ui/widgets/round_image.h"

#include <cmath>

#include "engine/core/types/enums.h"

namespace Morvane {

using namespace Engine;

namespace {

/// Below the lower bound gives the lower bound, else above the upper bound the upper bound: an upper bound below
/// the lower one therefore passes through, which the PDF export relies on.
float Clamp(float value, float low, float high) {
    // The order of the tests matters when the bounds are reversed: Clamp(10, 0, -30) passes the
    // first and returns -30, while Clamp(-5, 0, -30) returns 0.
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

bool Near(float a, float b) {
    // The tolerance grows with the larger value but not below that for 1: values around 200 may
    // differ by 0.002, values under 1 by 0.00001.
    return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)});
}

}  // namespace

void UIRoundImage::Describe(TypeBuilder<UIRoundImage>& type) {
    type.Base<Graphic>()
        .Field("sprite", &UIRoundImage::sprite)
        .Field("m_fill", &UIRoundImage::m_fill)
        .Field("m_thickness", &UIRoundImage::m_thickness)
        .Field("m_segmentsPerCorner", &UIRoundImage::m_segmentsPerCorner)
        .Field("m_Mode", &UIRoundImage::m_Mode)
        .Field("m_OneEdgeMode", &UIRoundImage::m_OneEdgeMode)
        .Field("m_Radius", &UIRoundImage::m_Radius)
        .Field("m_RadiusUL", &UIRoundImage::m_RadiusUL)
        .Field("m_RadiusUR", &UIRoundImage::m_RadiusUR)
        .Field("m_RadiusLL", &UIRoundImage::m_RadiusLL)
        .Field("m_RadiusLR", &UIRoundImage::m_RadiusLR)
        .Property("Fill", &UIRoundImage::Fill, &UIRoundImage::SetFill)
        .Property("Thickness", &UIRoundImage::Thickness, &UIRoundImage::SetThickness)
        .Property("Segments", &UIRoundImage::Segments, &UIRoundImage::SetSegments)
        .Property("Radius", &UIRoundImage::Radius, &UIRoundImage::SetRadius)
        .Property("RadiusUL", &UIRoundImage::RadiusUL, &UIRoundImage::SetRadiusUL)
        .Property("RadiusUR", &UIRoundImage::RadiusUR, &UIRoundImage::SetRadiusUR)
        .Property("RadiusLL", &UIRoundImage::RadiusLL, &UIRoundImage::SetRadiusLL)
        .Property("RadiusLR", &UIRoundImage::RadiusLR, &UIRoundImage::SetRadiusLR)
        .Operation("SetMode", &UIRoundImage::SetModeByName)
        .Operation("SetOneEdgeMode", &UIRoundImage::SetOneEdgeModeByName);
}

void UIRoundImage::OnEnable() {
    Graphic::OnEnable();
    UpdateModeSetting();
    // The limits on radii and thickness depend on the size, so a resize derives them again before
    // it asks for a new mesh.
    WhileEnabled(Rectangle().onResized.Subscribe([this] {
        UpdateModeSetting();
        SetVerticesDirty();
    }));
    SetVerticesDirty();
}

// Fields can be written without their setters, so the clamped values are brought up to date before
// the base class reacts.
void UIRoundImage::OnFieldsChanged() {
    UpdateModeSetting();
    Graphic::OnFieldsChanged();
}

void UIRoundImage::SetModeByName(const std::string& myString) {
    // Exact names only: the enumeration's own search would forgive the letter case.
    const auto value = ParseEnum<UpdateModeEnum>(myString);
    // The parsed value is turned back into its name and compared, so "Round" is refused where
    // "round" is meant. A refused name leaves the mode unchanged.
    if (!value || EnumName(*value) != myString) {
        Log::Error("[UIRoundImage] Can't convert {} to enum, please check the spell.", myString);
        return;
    }
    SetMode(*value);
}

void UIRoundImage::SetOneEdgeModeByName(const std::string& myString) {
    const auto value = ParseEnum<OneEdgeModeEnum>(myString);
    if (!value || EnumName(*value) != myString) {
        Log::Error("[UIRoundImage] Can't convert {} to enum, please check the spell.", myString);
        return;
    }
    SetOneEdgeMode(*value);
}

// Tells whether the size forced a radius away from the requested one, as of the last
// UpdateModeSetting. Round mode takes its radius from the size and ignores the request, so it has
// nothing to report.
bool UIRoundImage::HasClampedValue() const {
    switch (m_Mode) {
        case UpdateModeEnum::free:
            return !Near(_Clamped_RadiusUL, m_RadiusUL) || !Near(_Clamped_RadiusUR, m_RadiusUR) ||
                   !Near(_Clamped_RadiusLL, m_RadiusLL) || !Near(_Clamped_RadiusLR, m_RadiusLR);
        case UpdateModeEnum::onlyOneEdge:
        case UpdateModeEnum::uniform: return _Clamped_Radius != m_Radius;
        case UpdateModeEnum::round: return false;
    }
    return false;
}

void UIRoundImage::UpdateModeSetting() {
    if (!Get<UiRect>()) return;
    const Vec2 size = Rectangle().Size();
    const float w = size.x;
    const float h = size.y;
    const float s = std::min(w, h);
    // Without a positive size there is nothing to fit into, and the earlier clamped values stay.
    if (s <= 0) return;
    const float half = s / 2;
    // At half the shorter side the two walls of the frame meet, so the inner outline never gets a
    // negative size.
    _Clamped_Thickness = Clamp(m_thickness, 0, half);
    switch (m_Mode) {
        case UpdateModeEnum::free:
            // Each corner may use what its two neighbours leave of the shared sides. The limits
            // read the requested radii, not the clamped ones, so the order of these four lines
            // does not matter. In a 100 by 100 square with LL 80, LR 60 and the others 10, LL
            // becomes 40 and LR 20.
            _Clamped_RadiusLL = Clamp(m_RadiusLL, 0, std::min(w - m_RadiusLR, h - m_RadiusUL));
            _Clamped_RadiusUL = Clamp(m_RadiusUL, 0, std::min(w - m_RadiusUR, h - m_RadiusLL));
            _Clamped_RadiusUR = Clamp(m_RadiusUR, 0, std::min(w - m_RadiusUL, h - m_RadiusLR));
            _Clamped_RadiusLR = Clamp(m_RadiusLR, 0, std::min(w - m_RadiusLL, h - m_RadiusUR));
            break;
        case UpdateModeEnum::onlyOneEdge: {
            _Clamped_RadiusUL = _Clamped_RadiusUR = _Clamped_RadiusLL = _Clamped_RadiusLR = 0;
            const bool across = m_OneEdgeMode == OneEdgeModeEnum::top || m_OneEdgeMode == OneEdgeModeEnum::bottom;
            // The two rounded corners share the chosen edge, so each gets at most half of it,
            // while the side running away from the edge is free in full. For a size of 100 by 30,
            // top allows min(50, 30) = 30 and left allows min(100, 15) = 15.
            const float r = Clamp(m_Radius, 0, across ? std::min(w / 2, h) : std::min(w, h / 2));
            _Clamped_Radius = r;
            switch (m_OneEdgeMode) {
                case OneEdgeModeEnum::top: _Clamped_RadiusUL = _Clamped_RadiusUR = r; break;
                case OneEdgeModeEnum::bottom: _Clamped_RadiusLL = _Clamped_RadiusLR = r; break;
                case OneEdgeModeEnum::left: _Clamped_RadiusUL = _Clamped_RadiusLL = r; break;
                case OneEdgeModeEnum::right: _Clamped_RadiusUR = _Clamped_RadiusLR = r; break;
            }
            break;
        }
        case UpdateModeEnum::round:
            _Clamped_RadiusUL = _Clamped_RadiusUR = _Clamped_RadiusLL = _Clamped_RadiusLR = half;
            break;
        case UpdateModeEnum::uniform:
            _Clamped_Radius = Clamp(m_Radius, 0, half);
            _Clamped_RadiusUL = _Clamped_RadiusUR = _Clamped_RadiusLL = _Clamped_RadiusLR = _Clamped_Radius;
            break;
    }
}

Vec2 UIRoundImage::getPoint(int index, Vec2 size, Vec2 pivotOffset, float rLR, float rLL, float rUL,
                            float rUR) const {
    // At least two points per corner, its two ends; one would divide by zero in the angle step.
    // Populate must apply the same minimum, or its indices would fall on other corners.
    const int n = std::max(2, m_segmentsPerCorner);
    if (index < 0 || index >= 4 * n) return {0, 0};
    // Corners follow each other clockwise from the lower right: lower right, lower left, upper
    // left, upper right. Each takes n successive indices.
    const int corner = index / n;
    Vec2 centre;
    float r = 0;
    switch (corner) {
        case 0: centre = {size.x - rLR, rLR}, r = rLR; break;
        case 1: centre = {rLL, rLL}, r = rLL; break;
        case 2: centre = {rUL, size.y - rUL}, r = rUL; break;
        default: centre = {size.x - rUR, size.y - rUR}, r = rUR; break;
    }
    // Subtracting the corner number makes a corner begin at the angle where the previous one
    // ended. With n = 3 the step is 45 degrees: index 2 gives 90 at the end of corner 0, and index
    // 3 gives (3 - 1) * 45 = 90 again at the start of corner 1. The straight side lies between
    // those two points.
    const double degrees = 90.0 / (n - 1) * (index - corner);
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    // Sine is subtracted because y points up: angle 0 is the right side, 90 the bottom. Taking off
    // pivotOffset turns a position measured from the lower left corner into one measured from the
    // pivot.
    return Vec2(centre.x + r * static_cast<float>(std::cos(radians)),
                centre.y - r * static_cast<float>(std::sin(radians))) -
           pivotOffset;
}

void UIRoundImage::Populate(UiMesh& mesh) {
    mesh.Clear();
    const UiRect& rect = Rectangle();
    const Vec2 size = rect.Size();
    if (size.x <= 0 || size.y <= 0) return;
    const Vec2 pivot = rect.Pivot();
    const Vec2 offset(size.x * pivot.x, size.y * pivot.y);
    const int n = std::max(2, m_segmentsPerCorner);
    const int count = 4 * n;
    auto add = [&](Vec2 point) {
        // Texture coordinates run over the rectangle, from its lower left corner.
        return mesh.Add(point, Colors::White, (point + offset) / size);
    };
    std::vector<std::uint32_t> outer(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        outer[i] = add(getPoint(i, size, offset, _Clamped_RadiusLR, _Clamped_RadiusLL, _Clamped_RadiusUL,
                                _Clamped_RadiusUR));
    }
    if (m_fill) {
        // A fan from the first outline point covers the shape, as a rounded rectangle is convex;
        // it takes count - 2 triangles.
        for (int i = 2; i < count; ++i) mesh.AddTriangle(outer[0], outer[i - 1], outer[i]);
        return;
    }
    const float t = _Clamped_Thickness;
    std::vector<std::uint32_t> inner(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The inner outline is the outer one moved inwards by t: the size loses t on both sides,
        // and the smaller offset shifts the points back by t. Reducing the radius by t keeps both
        // arcs on one centre, so a corner of 10 with t = 4 has an inner radius of 6 and an even
        // wall.
        inner[i] = add(getPoint(i, size - Vec2(2 * t), offset - Vec2(t), _Clamped_RadiusLR - t,
                                _Clamped_RadiusLL - t, _Clamped_RadiusUL - t, _Clamped_RadiusUR - t));
    }
    // Points with the same index face each other across the wall, so each step fills one
    // four-sided piece with two triangles, wound the same way as the filled shape.
    for (int i = 1; i < count; ++i) {
        mesh.AddTriangle(outer[i - 1], outer[i], inner[i]);
        mesh.AddTriangle(inner[i - 1], outer[i - 1], inner[i]);
    }
    // Joins the last pair of points to the first; without it the right side of the frame would
    // stay open.
    mesh.AddTriangle(outer[count - 1], outer[0], inner[0]);
    mesh.AddTriangle(inner[count - 1], outer[count - 1], inner[0]);
}

ENGINE_REGISTER(UIRoundImage);

}  // namespace Morvane
