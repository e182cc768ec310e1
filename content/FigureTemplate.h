#pragma once
// A level figure as a scene template: each copy is a fresh figure built from the level data.
#include <string>

#include "content/LevelBuilder.h"
#include "content/LevelData.h"
#include "platform/template.h"

namespace qs {

class FigureTemplate : public SceneTemplate {
public:
    // `data` must outlive the template and every scene that copies it.
    FigureTemplate(const LevelData& data, LevelBuildOptions options = {});
    const std::string& name() const override { return data_->file; }
    SceneObject* instantiate(Engine& engine, SceneObject* parent = nullptr) const override;

    const LevelData& data() const { return *data_; }
    // The parts of the most recent copy, for the scene that holds it, tools and tests.
    const BuiltLevel& lastBuilt() const { return last_; }

private:
    const LevelData* data_;
    LevelBuildOptions options_;
    mutable BuiltLevel last_;
};

}  // namespace qs
