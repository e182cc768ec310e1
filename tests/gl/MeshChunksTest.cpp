// Tube meshes cut for 16-bit indices: every triangle kept, in order, inside its chunk.
#include <gtest/gtest.h>

#include "backends/gl/MeshChunks.h"

namespace qs {
namespace {

// A strip of `quads` quads: 2 * (quads + 1) vertices.
Mesh strip(int quads) {
    Mesh m;
    for (int i = 0; i <= quads; ++i)
        for (int j = 0; j < 2; ++j) {
            m.positions.push_back({static_cast<float>(i), static_cast<float>(j), 0});
            m.normals.push_back({0, 0, -1});
        }
    for (int i = 0; i < quads; ++i) {
        auto a = static_cast<std::uint32_t>(2 * i);
        // Quad i joins vertices 2i to 2i+3 by two triangles over the diagonal a+1, a+2: quad 1
        // gives 2,4,3 and 3,4,5. Neighbouring quads share two vertices, so a cut between them has
        // to repeat those in both chunks.
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

// The triangles of chunks as positions, for comparing with the source mesh.
std::vector<Vec3> trianglesOf(const std::vector<MeshChunk>& chunks) {
    std::vector<Vec3> out;
    // Each chunk vertex takes six floats with the position first, so index 2 reads floats 12 to
    // 14. The other three floats are not compared.
    for (auto& c : chunks)
        for (std::uint16_t i : c.indices) out.push_back({c.vertices[i * 6u], c.vertices[i * 6u + 1], c.vertices[i * 6u + 2]});
    return out;
}

TEST(MeshChunks, SmallMeshIsOneChunkWithTheSameTriangles) {
    Mesh m = strip(10);
    auto chunks = meshChunks(m);
    ASSERT_EQ(chunks.size(), 1u);
    // 11 columns of 2 make 22 vertices for 60 indices, so equal counts show that shared vertices
    // are not written once per index.
    EXPECT_EQ(chunks[0].vertexCount(), m.positions.size());
    std::vector<Vec3> want;
    for (auto i : m.indices) want.push_back(m.positions[i]);
    EXPECT_EQ(trianglesOf(chunks), want);
}

TEST(MeshChunks, LargeMeshSplitsIntoChunksThatEachFitSixteenBitIndices) {
    struct Case {
        int quads;
        std::size_t maxVertices;
    };
    // 40000 quads have 80002 vertices, more than 16-bit indices can reach. The two small caps
    // force many cuts on only 202 vertices.
    for (Case c : {Case{40000, 65536}, Case{100, 7}, Case{100, 64}}) {
        Mesh m = strip(c.quads);
        auto chunks = meshChunks(m, c.maxVertices);
        ASSERT_GT(chunks.size(), 1u) << c.quads;
        std::vector<Vec3> want;
        for (auto i : m.indices) want.push_back(m.positions[i]);
        EXPECT_EQ(trianglesOf(chunks), want) << c.quads;
        for (auto& ch : chunks) {
            EXPECT_LE(ch.vertexCount(), c.maxVertices);
            EXPECT_EQ(ch.indices.size() % 3, 0u);
            for (auto i : ch.indices) EXPECT_LT(i, ch.vertexCount());
        }
    }
}

TEST(MeshChunks, BadMeshesGiveNothingOrDropOnlyTheBadTriangles) {
    Mesh m = strip(2);
    m.indices.insert(m.indices.end(), {0, 1, 999});  // points past the vertices
    auto chunks = meshChunks(m);
    ASSERT_EQ(chunks.size(), 1u);
    // Two quads give 12 indices. The added triangle goes as a whole, although its corners 0 and 1
    // exist.
    EXPECT_EQ(chunks[0].indices.size(), 12u);

    Mesh noNormals = strip(2);
    noNormals.normals.pop_back();
    EXPECT_TRUE(meshChunks(noNormals).empty());
    EXPECT_TRUE(meshChunks(Mesh{}).empty());
}

}  // namespace
}  // namespace qs
