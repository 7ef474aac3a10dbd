#include "ui/layout/layout_scales.h"

#include <cmath>

namespace Morvane {

using namespace Engine;

namespace {

Padding Scaled(const Padding& authored, float factor) {
    return {.left = std::trunc(authored.left * factor),
            .right = std::trunc(authored.right * factor),
            .top = std::trunc(authored.top * factor),
            .bottom = std::trunc(authored.bottom * factor)};
}

}  // namespace

void LayoutScale::Describe(TypeBuilder<LayoutScale>& type) {
    type.Field("scale", &LayoutScale::scale)
        .Property("Scale", &LayoutScale::Scale)
        .Operation("RefreshScale", &LayoutScale::RefreshScale);
}

void LayoutScale::Init() {
    if (!scale) return;
    WhileAlive(scale->onChanged.Subscribe([this](DataType::AMorvaneData&) { RefreshScale(); }));
    RefreshScale();
}

void LayoutScale::RefreshScale() {
    if (auto* rect = FindInParents<UiRect>()) RebuildLayoutNow(*rect);
}

void MorvaneLinearLayoutScale::Describe(TypeBuilder<MorvaneLinearLayoutScale>& type) {
    type.Base<LayoutScale>();
}

void MorvaneLinearLayoutScale::Init() {
    group = Get<LinearLayout>();
    if (group) {
        authored = group->padding;
        _spacing = group->spacing;
    }
    LayoutScale::Init();
}

void MorvaneLinearLayoutScale::RefreshScale() {
    if (group) {
        group->padding = Scaled(authored, Scale());
        group->spacing = _spacing * Scale();
        group->SetDirty();
    }
    LayoutScale::RefreshScale();
}

void MorvaneGridLayoutScale::Describe(TypeBuilder<MorvaneGridLayoutScale>& type) {
    type.Base<LayoutScale>();
}

void MorvaneGridLayoutScale::Init() {
    gridLayout = Get<GridLayout>();
    if (gridLayout) {
        authored = gridLayout->padding;
        _spacing = gridLayout->spacing;
        _cellSize = gridLayout->cellSize;
    }
    LayoutScale::Init();
}

void MorvaneGridLayoutScale::RefreshScale() {
    if (gridLayout) {
        gridLayout->padding = Scaled(authored, Scale());
        gridLayout->spacing = _spacing * Scale();
        gridLayout->cellSize = _cellSize * Scale();
        gridLayout->SetDirty();
    }
    LayoutScale::RefreshScale();
}

void MorvaneFlowLayoutScale::Describe(TypeBuilder<MorvaneFlowLayoutScale>& type) {
    type.Base<LayoutScale>();
}

void MorvaneFlowLayoutScale::Init() {
    flowLayoutGroup = Get<FlowLayout>();
    if (flowLayoutGroup) {
        authored = flowLayoutGroup->padding;
        _spacingX = flowLayoutGroup->spacing.x;
        _spacingY = flowLayoutGroup->spacing.y;
    }
    LayoutScale::Init();
}

void MorvaneFlowLayoutScale::RefreshScale() {
    if (flowLayoutGroup) {
        flowLayoutGroup->padding = Scaled(authored, Scale());
        flowLayoutGroup->spacing = Vec2(_spacingX, _spacingY) * Scale();
        flowLayoutGroup->SetDirty();
    }
    LayoutScale::RefreshScale();
}

void MorvaneLayoutElementScale::Describe(TypeBuilder<MorvaneLayoutElementScale>& type) {
    type.Base<LayoutScale>();
}

void MorvaneLayoutElementScale::Init() {
    layoutElement = Get<LayoutElement>();
    if (layoutElement) {
        _minWidth = layoutElement->minWidth;
        _minHeight = layoutElement->minHeight;
        _preferredWidth = layoutElement->preferredWidth;
        _preferredHeight = layoutElement->preferredHeight;
    }
    LayoutScale::Init();
}

void MorvaneLayoutElementScale::RefreshScale() {
    if (layoutElement) {
        layoutElement->minWidth = _minWidth * Scale();
        layoutElement->minHeight = _minHeight * Scale();
        layoutElement->preferredWidth = _preferredWidth * Scale();
        layoutElement->preferredHeight = _preferredHeight * Scale();
        static_cast<Object&>(*layoutElement).OnFieldsChanged();
    }
    LayoutScale::RefreshScale();
}

void MorvaneLabelScale::Describe(TypeBuilder<MorvaneLabelScale>& type) {
    type.Base<LayoutScale>();
}

void MorvaneLabelScale::Init() {
    label = Get<Label>();
    if (label) size = static_cast<float>(label->fontSize);
    LayoutScale::Init();
}

void MorvaneLabelScale::RefreshScale() {
    if (label) {
        // Sizes are whole pixels: the nearest one, so that 20 x 1.13 gives 23 and not 22.
        label->fontSize = static_cast<int>(std::lround(size * Scale()));
        static_cast<Object&>(*label).OnFieldsChanged();
    }
    LayoutScale::RefreshScale();
}

ENGINE_REGISTER(MorvaneVerticalLayoutScale, MorvaneHorizontalLayoutScale, MorvaneGridLayoutScale,
                MorvaneFlowLayoutScale, MorvaneLayoutElementScale, MorvaneLabelScale);

}  // namespace Morvane
