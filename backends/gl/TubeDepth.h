#pragma once
// Depth of the tubes in the world projection, which the renderer's depth test orders them by.

namespace qs {

// The world projection keeps z in [-kWorldDepth, kWorldDepth], smaller z nearer.
inline constexpr float kWorldDepth = 100;

// Tubes meeting at a junction overlap with nearly equal depths, some with the very same
// triangles; each later tube in the list is drawn this much nearer, so the overlap shows one of
// them cleanly. A few steps of a 24-bit depth buffer over the projection's depth, so ties always
// break, and no more, since it adds up along the list: where a later tube's cap and an earlier
// tube's body differ by less than the sum, the cap shows through as a light line.
inline constexpr float kTubeDepthStep = 3e-5f;  // world units

// See-through tubes (the faint copies under the ones drawn in colour) lie this much farther
// than where they are, more than any tube is thick, so every opaque tube hides them.
inline constexpr float kSeeThroughBehind = 1;  // world units

}  // namespace qs
