#pragma once
// Tube meshes as WebGL 1 can draw them: 16-bit indices, so a mesh of more than 65,536 vertices
// is cut into chunks, each with its own vertex list. Vertices are interleaved position, normal.
#include <cstdint>
#include <vector>

#include "platform/splines.h"

namespace qs {

struct MeshChunk {
    std::vector<float> vertices;  // x y z nx ny nz per vertex
    std::vector<std::uint16_t> indices;
    std::size_t vertexCount() const { return vertices.size() / 6; }
};

// Whole triangles only; triangles with an index out of range are dropped.
std::vector<MeshChunk> meshChunks(const Mesh& mesh, std::size_t maxVertices = 65536);

}  // namespace qs
