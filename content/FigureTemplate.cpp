/*
 * Builds a new figure from the borrowed level data for each copy, with only the parent changed in
 * the options.
 */
#include "content/FigureTemplate.h"

namespace qs {

FigureTemplate::FigureTemplate(const LevelData& data, LevelBuildOptions options)
    : data_(&data), options_(std::move(options)) {}

SceneObject* FigureTemplate::instantiate(Engine& engine, SceneObject* parent) const {
    LevelBuildOptions o = options_;
    o.parent = parent;
    last_ = buildLevel(engine, *data_, o);
    return last_.root;
}

}  // namespace qs
