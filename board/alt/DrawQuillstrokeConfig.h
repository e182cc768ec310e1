#pragma once
// Stored settings for a directional way of drawing. Nothing reads them yet.
namespace qs {

struct DrawQuillstrokeConfig {
    bool enableDirectionalInput = false;
    float innerGracingRange = 0;
    float outerGracingRange = 0;
};

}  // namespace qs
