#include "spaceplanner/model/shape_creator.h"

namespace Morvane::SpacePlanner {

void ShapeCreator::Shape::Describe(Engine::TypeBuilder<Shape>& type) {
    type.Field("points", &Shape::points);
}

void ShapeCreator::Describe(Engine::TypeBuilder<ShapeCreator>& type) {
    type.Base<Engine::Behaviour>()
        .Field("shapes", &ShapeCreator::shapes)
        .Field("showShapesList", &ShapeCreator::showShapesList)
        .Field("handleRadius", &ShapeCreator::handleRadius)
        .Field("addTagList", &ShapeCreator::addTagList)
        .Field("removeTagList", &ShapeCreator::removeTagList);
}

ENGINE_REGISTER(ShapeCreator);

}  // namespace Morvane::SpacePlanner
