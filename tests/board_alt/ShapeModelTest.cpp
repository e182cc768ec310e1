// The shape model and the drawing configuration are data with placeholder operations and no
// behaviour to test; this keeps their headers compiling and their contracts checked.
#include <type_traits>

#include "board/alt/DrawOverShapeInputSurface.h"
#include "board/alt/DrawQuillstrokeConfig.h"
#include "board/alt/Path.h"
#include "board/alt/ShapeBuilder.h"
#include "board/alt/SplineShape.h"
#include "board/alt/UpdateSplineSampleRate.h"
#include "board/alt/shapeSpline.h"

namespace qs {
namespace {

// A Path offers no way to change a field once made.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<Path&>().Id())>>);
static_assert(std::is_copy_assignable_v<SplineShape>, "shapes are plain values");
static_assert(std::is_aggregate_v<DrawQuillstrokeConfig>);

}  // namespace
}  // namespace qs
