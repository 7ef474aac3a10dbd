#include "engine/ui/graphic.h"

#include <cmath>
#include <numbers>

#include "engine/ui/layout.h"

namespace Engine {

// Meshes

std::uint32_t UiMesh::Add(Vec2 position, Color color, Vec2 uv) {
    vertices.push_back({Vec3(position, 0), color, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void UiMesh::AddQuad(Rect area, Color color, Rect uv) {
    const std::uint32_t a = Add(area.Min(), color, uv.Min());
    const std::uint32_t b = Add({area.x, area.YMax()}, color, {uv.x, uv.YMax()});
    const std::uint32_t c = Add(area.Max(), color, uv.Max());
    const std::uint32_t d = Add({area.XMax(), area.y}, color, {uv.XMax(), uv.y});
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

void MeshEffect::OnEnable() {
    if (auto* graphic = Get<Graphic>()) graphic->SetVerticesDirty();
}

void MeshEffect::OnDisable() {
    OnEnable();
}

void MeshEffect::OnFieldsChanged() {
    OnEnable();
}

// Graphic

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Requires<UiRect>()
        .Field("color", &Graphic::color, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Property("tint", &Graphic::Tint)
        .Operation("CrossFadeColor", [](Graphic& graphic, Color target) { graphic.CrossFadeColor(target, 0.1f); });
}

void Graphic::SetColor(Color value) {
    if (value == color) return;
    color = value;
    ColorChanged();
}

void Graphic::ColorChanged() {
    if (canvas) canvas->SetDirty();
}

void Graphic::CrossFadeColor(Color target, float seconds, bool unscaled) {
    fade.Stop();
    if (seconds <= 0 || !IsActiveAndEnabled()) {
        tint = target;
        if (canvas) canvas->SetDirty();
        return;
    }
    fade = StartRoutine([this, from = tint, target, seconds, unscaled]() -> Routine {
        for (float elapsed = 0; elapsed < seconds;) {
            co_await NextFrame();
            elapsed += unscaled ? Time::UnscaledDelta() : Time::Delta();
            const float t = std::min(elapsed / seconds, 1.0f);
            tint = Color{from.r + (target.r - from.r) * t, from.g + (target.g - from.g) * t,
                         from.b + (target.b - from.b) * t, from.a + (target.a - from.a) * t};
            if (canvas) canvas->SetDirty();
        }
    });
}

bool Graphic::HitTest(Vec2 local) const {
    const Rect r = Rectangle().LocalRect();
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

void Graphic::SetVerticesDirty() {
    stale = true;
    if (canvas) canvas->SetDirty();
}

float Graphic::PixelsPerUnit() const {
    if (!canvas) return 1;
    const Canvas& root = *canvas;
    const float canvasScale = root.Owner().WorldScale().y;
    return root.PixelsPerUnit() * (canvasScale > 0 ? Owner().WorldScale().y / canvasScale : 1);
}

float Graphic::SpriteScale() const {
    const float density = canvas ? canvas->DrawingRoot().referencePixelsPerUnit : 100;
    return density > 0 && std::isfinite(density) ? density / 100 : 1;
}

const UiMesh& Graphic::Mesh() {
    if (stale || Outdated()) {
        stale = false;
        ++builds;
        mesh.Clear();
        Populate(mesh);
        for (Component* component : Owner().Components()) {
            auto* effect = dynamic_cast<MeshEffect*>(component);
            if (effect && effect->IsActiveAndEnabled()) effect->ModifyMesh(mesh);
        }
    }
    return mesh;
}

void Graphic::Populate(UiMesh& out) {
    out.AddQuad(Rectangle().LocalRect(), Colors::White);
}

void Graphic::OnAttached() {
    WhileAlive(Rectangle().onResized.Subscribe([this] { SetVerticesDirty(); }));
}

void Graphic::OnEnable() {
    canvas = FindInParents<Canvas>();
    WhileEnabled(Owner().onWorldPoseStale.Subscribe([this] {
        if (canvas) canvas->SetDirty();
    }));
    SetVerticesDirty();
}

void Graphic::OnDisable() {
    if (canvas) canvas->SetDirty();
    canvas = nullptr;
}

void Graphic::OnParentChanged() {
    if (!IsActiveAndEnabled()) return;
    if (canvas) canvas->SetDirty();
    canvas = FindInParents<Canvas>();
    SetVerticesDirty();
}

// Sprites and images

void Sprite::Describe(TypeBuilder<Sprite>& type) {
    type.Field("texture", &Sprite::texture)
        .Field("area", &Sprite::area)
        .Field("border", &Sprite::border)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

Rect Sprite::PixelArea() const {
    if (area.width > 0 && area.height > 0) return area;
    return texture ? Rect{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())} : Rect{};
}

Rect Sprite::UvArea() const {
    if (!texture || texture->Width() == 0) return {0, 0, 1, 1};
    const Vec2 size(texture->Width(), texture->Height());
    const Rect pixels = PixelArea();
    return Rect::FromMinSize(pixels.Min() / size, pixels.Size() / size);
}

float Sprite::AlphaAt(Vec2 fraction) const {
    if (!texture || texture->Pixels().IsEmpty()) return 1;
    const Rect pixels = PixelArea();
    const Picture& picture = texture->Pixels();
    const int x = std::clamp(static_cast<int>(pixels.x + fraction.x * pixels.width), 0, picture.Width() - 1);
    const int y = std::clamp(static_cast<int>(pixels.y + fraction.y * pixels.height), 0, picture.Height() - 1);
    return picture.At(x, y).a / 255.0f;
}

void Image::Describe(TypeBuilder<Image>& type) {
    type.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("kind", &Image::kind)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("fillReversed", &Image::fillReversed)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("alphaHitThreshold", &Image::alphaHitThreshold);
}

void Image::SetFillAmount(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == fillAmount) return;
    fillAmount = value;
    SetVerticesDirty();
}

float Image::PreferredSize(int axis) const {
    return sprite ? sprite->Size()[axis] * SpriteScale() : 0;
}

bool Image::HitTest(Vec2 local) const {
    if (!Graphic::HitTest(local)) return false;
    if (alphaHitThreshold <= 0 || !sprite) return true;
    const Rect r = Rectangle().LocalRect();
    return sprite->AlphaAt((local - r.Min()) / r.Size()) >= alphaHitThreshold;
}

void Image::Populate(UiMesh& mesh) {
    Rect area = Rectangle().LocalRect();
    const Rect uv = sprite ? sprite->UvArea() : Rect{0, 0, 1, 1};
    if (preserveAspect && sprite && sprite->Size().y > 0) {
        const float aspect = sprite->Size().x / sprite->Size().y;
        Vec2 size = area.Size();
        if (size.x / size.y > aspect) {
            size.x = size.y * aspect;
        } else {
            size.y = size.x / aspect;
        }
        area = Rect::FromCenterSize(area.Center(), size);
    }
    if (kind == ImageKind::Sliced && sprite && sprite->border != Vec4(0)) {
        // Three columns and three rows: the corners keep their size, the edges stretch one way, the middle both.
        const Vec4 border = sprite->border / sprite->pixelsPerUnit * SpriteScale();
        const Vec2 pixels(sprite->texture ? Vec2(sprite->texture->Width(), sprite->texture->Height()) : Vec2(1));
        const Vec4 uvBorder = sprite->border / Vec4(pixels, pixels);
        const float shrink = std::min({1.0f, area.width / std::max(border.x + border.z, 1e-6f),
                                       area.height / std::max(border.y + border.w, 1e-6f)});
        const std::array<float, 4> xs{area.x, area.x + border.x * shrink, area.XMax() - border.z * shrink, area.XMax()};
        const std::array<float, 4> ys{area.y, area.y + border.y * shrink, area.YMax() - border.w * shrink, area.YMax()};
        const std::array<float, 4> us{uv.x, uv.x + uvBorder.x, uv.XMax() - uvBorder.z, uv.XMax()};
        const std::array<float, 4> vs{uv.y, uv.y + uvBorder.y, uv.YMax() - uvBorder.w, uv.YMax()};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Rect cell = Rect::FromMinMax({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]});
                if (cell.IsEmpty()) continue;
                mesh.AddQuad(cell, Colors::White,
                             Rect::FromMinMax({us[column], vs[row]}, {us[column + 1], vs[row + 1]}));
            }
        }
        return;
    }
    if (kind != ImageKind::Filled || fillAmount >= 1) {
        mesh.AddQuad(area, Colors::White, uv);
        return;
    }
    if (fillAmount <= 0) return;
    if (fillMethod != FillMethod::Radial) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Rect part = area;
        Rect partUv = uv;
        auto cut = [&](Rect& r) {
            const float full = axis == 0 ? r.width : r.height;
            if (fillReversed) (axis == 0 ? r.x : r.y) += full * (1 - fillAmount);
            (axis == 0 ? r.width : r.height) = full * fillAmount;
        };
        cut(part);
        cut(partUv);
        mesh.AddQuad(part, Colors::White, partUv);
        return;
    }
    // A fan around the centre, from the top, counter-clockwise unless reversed.
    const Vec2 centre = area.Center();
    const int steps = std::max(2, static_cast<int>(std::ceil(64 * fillAmount)));
    const std::uint32_t middle = mesh.Add(centre, Colors::White, uv.Center());
    std::uint32_t last = 0;
    for (int i = 0; i <= steps; ++i) {
        const float angle = std::numbers::pi_v<float> / 2 + (fillReversed ? -1.0f : 1.0f) * 2 *
                                                                std::numbers::pi_v<float> * fillAmount *
                                                                static_cast<float>(i) / static_cast<float>(steps);
        // The point where the ray leaves the rectangle.
        const Vec2 direction(std::cos(angle), std::sin(angle));
        const Vec2 half = area.Size() / 2.0f;
        const float reach = std::min(std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f,
                                     std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f);
        const Vec2 point = centre + direction * reach;
        const Vec2 fraction = (point - area.Min()) / area.Size();
        const std::uint32_t index = mesh.Add(point, Colors::White, uv.Min() + fraction * uv.Size());
        if (i > 0) mesh.AddTriangle(middle, last, index);
        last = index;
    }
}

void RawImage::Describe(TypeBuilder<RawImage>& type) {
    type.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvArea", &RawImage::uvArea);
}

void RawImage::ShowTexture(Asset<Texture> shown, bool fitAspect) {
    texture = std::move(shown);
    SetMaterialDirty();
    if (!fitAspect || !texture || texture->Height() <= 0) return;
    if (auto* fitter = Owner().Get<AspectFitter>()) {
        fitter->aspectRatio = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
        fitter->Fit();
    }
}

void RawImage::Populate(UiMesh& mesh) {
    mesh.AddQuad(Rectangle().LocalRect(), Colors::White, uvArea);
}

// Shapes

void Circle::Describe(TypeBuilder<Circle>& type) {
    type.Base<Graphic>()
        .Field("fill", &Circle::fill)
        .Field("thickness", &Circle::thickness)
        .Field("fillPercent", &Circle::fillPercent)
        .Field("segments", &Circle::segments);
}

bool Circle::HitTest(Vec2 local) const {
    const Rect r = Rectangle().LocalRect();
    const float radius = std::min(r.width, r.height) / 2;
    const float distance = Length(local - r.Center());
    return distance <= radius && (fill || distance >= radius - thickness);
}

void Circle::Populate(UiMesh& mesh) {
    const Rect r = Rectangle().LocalRect();
    const float outer = std::min(r.width, r.height) / 2;
    const float inner = fill ? 0 : std::max(outer - thickness, 0.0f);
    const int percent = std::clamp(fillPercent, 0, 100);
    if (percent == 0 || outer <= 0) return;
    const int steps = std::max(1, segments * percent / 100);
    const Vec2 centre = r.Center();
    auto at = [&](float radius, int i) {
        // From -x, counter-clockwise.
        const float angle = std::numbers::pi_v<float> * (1 + 2 * static_cast<float>(percent) / 100 *
                                                                 static_cast<float>(i) / static_cast<float>(steps));
        const Vec2 p = centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
        return mesh.Add(p, Colors::White, (p - r.Min()) / r.Size());
    };
    if (fill) {
        const std::uint32_t middle = mesh.Add(centre, Colors::White, {0.5f, 0.5f});
        std::uint32_t last = at(outer, 0);
        for (int i = 1; i <= steps; ++i) {
            const std::uint32_t next = at(outer, i);
            mesh.AddTriangle(middle, last, next);
            last = next;
        }
        return;
    }
    std::uint32_t lastOuter = at(outer, 0);
    std::uint32_t lastInner = at(inner, 0);
    for (int i = 1; i <= steps; ++i) {
        const std::uint32_t nextOuter = at(outer, i);
        const std::uint32_t nextInner = at(inner, i);
        mesh.AddTriangle(lastOuter, nextOuter, nextInner);
        mesh.AddTriangle(nextInner, lastInner, lastOuter);
        lastOuter = nextOuter;
        lastInner = nextInner;
    }
}

void Polyline::Describe(TypeBuilder<Polyline>& type) {
    type.Base<Graphic>()
        .Field("points", &Polyline::points)
        .Field("thickness", &Polyline::thickness)
        .Field("closed", &Polyline::closed)
        .Field("join", &Polyline::join)
        .Field("miterLimit", &Polyline::miterLimit);
}

bool Polyline::HitTest(Vec2 local) const {
    const std::size_t count = points.size();
    for (std::size_t i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % count];
        const Vec2 along = b - a;
        const float t = std::clamp(Dot(local - a, along) / std::max(Dot(along, along), 1e-9f), 0.0f, 1.0f);
        if (Length(local - (a + along * t)) <= thickness / 2) return true;
    }
    return false;
}

void Polyline::Populate(UiMesh& mesh) {
    const std::size_t count = points.size();
    if (count < 2) return;
    const float half = thickness / 2;
    const std::size_t segmentsDrawn = closed ? count : count - 1;
    auto normal = [&](std::size_t i) {
        const Vec2 along = points[(i + 1) % count] - points[i];
        const float length = Length(along);
        return length > 0 ? Vec2(-along.y, along.x) / length : Vec2(0);
    };
    // Each segment is a quad; the corners between them are filled by a miter or a bevel.
    for (std::size_t i = 0; i < segmentsDrawn; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % count];
        const Vec2 n = normal(i) * half;
        const std::uint32_t p0 = mesh.Add(a + n, Colors::White);
        const std::uint32_t p1 = mesh.Add(b + n, Colors::White);
        const std::uint32_t p2 = mesh.Add(b - n, Colors::White);
        const std::uint32_t p3 = mesh.Add(a - n, Colors::White);
        mesh.AddTriangle(p0, p1, p2);
        mesh.AddTriangle(p2, p3, p0);
    }
    const std::size_t joints = closed ? count : count - 2;
    for (std::size_t j = 0; j < joints; ++j) {
        const std::size_t i = closed ? j : j + 1;
        const std::size_t before = (i + count - 1) % count;
        const Vec2 corner = points[i];
        const Vec2 n0 = normal(before);
        const Vec2 n1 = normal(i);
        const float turn = Cross(points[i] - points[before], points[(i + 1) % count] - points[i]);
        if (std::abs(turn) < 1e-9f) continue;
        // The outer side of the turn is where the quads leave a gap.
        const float side = turn > 0 ? -1.0f : 1.0f;
        const Vec2 e0 = corner + n0 * half * side;
        const Vec2 e1 = corner + n1 * half * side;
        const std::uint32_t c = mesh.Add(corner, Colors::White);
        const std::uint32_t a = mesh.Add(e0, Colors::White);
        const std::uint32_t b = mesh.Add(e1, Colors::White);
        const Vec2 bisector = Normalized(n0 + n1);
        const float cosine = Dot(bisector, n1);
        const float miter = cosine > 1e-6f ? half / cosine : 0;
        if (join == LineJoin::Miter && miter > 0 && miter <= miterLimit * thickness) {
            const std::uint32_t tip = mesh.Add(corner + bisector * miter * side, Colors::White);
            mesh.AddTriangle(c, a, tip);
            mesh.AddTriangle(c, tip, b);
        } else {
            mesh.AddTriangle(c, a, b);
        }
    }
}

ENGINE_REGISTER(Graphic, Sprite, Image, RawImage, Circle, Polyline);

}  // namespace Engine
