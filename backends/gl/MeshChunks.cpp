/*
 * Cuts an indexed triangle mesh into chunks of no more than maxVertices vertices each, so that
 * their local indices fit in 16 bits. Triangles keep their order, and a vertex used by several
 * chunks is copied into each of them.
 */
#include "backends/gl/MeshChunks.h"

namespace qs {

std::vector<MeshChunk> meshChunks(const Mesh& mesh, std::size_t maxVertices) {
    std::vector<MeshChunk> out;
    const std::size_t n = mesh.positions.size();
    if (maxVertices < 3 || mesh.normals.size() != n) return out;
    // remap[i] is the index of vertex i in the current chunk, or -1 when it is not there yet
    std::vector<std::int64_t> remap(n, -1);
    std::vector<std::uint32_t> used;  // original vertices of the current chunk
    MeshChunk chunk;
    auto finish = [&] {
        if (!chunk.indices.empty()) out.push_back(std::move(chunk));
        chunk = MeshChunk{};
        // Resets only the entries this chunk touched, so the cost follows the chunk's size and not
        // the mesh's.
        for (std::uint32_t v : used) remap[v] = -1;
        used.clear();
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t tri[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
        // Counts the distinct vertices the triangle would add; a repeated index counts once. At
        // 65,535 vertices plus two new ones the sum passes 65,536, so the chunk is closed first.
        std::size_t fresh = 0;
        for (int k = 0; k < 3; ++k)
            if (remap[tri[k]] < 0 && (k == 0 || tri[k] != tri[0]) && (k < 2 || tri[k] != tri[1])) ++fresh;
        if (chunk.vertexCount() + fresh > maxVertices) finish();
        for (std::uint32_t v : tri) {
            if (remap[v] < 0) {
                remap[v] = static_cast<std::int64_t>(chunk.vertexCount());
                used.push_back(v);
                const Vec3& p = mesh.positions[v];
                const Vec3& q = mesh.normals[v];
                chunk.vertices.insert(chunk.vertices.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
            }
            chunk.indices.push_back(static_cast<std::uint16_t>(remap[v]));
        }
    }
    finish();
    return out;
}

}  // namespace qs
