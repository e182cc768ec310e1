/*
 * Draws a gathered DrawList with OpenGL ES 2 in layers: back canvases, back sprites, tubes, lines,
 * particles, front sprites, front canvases. Everything flat goes into one vertex batch that is
 * sent when the program, texture, text softness or projection changes, while tubes keep their own
 * GPU buffers and are the one layer that uses the depth test. begin() starts the shader builds and
 * makes the fixed buffers and textures, init() waits for the builds, and draw() does nothing but
 * reset the stats until init() has succeeded. Sprite pictures are asked for while drawing and
 * painted in later frames, so a new one is missing at first.
 */
#include "backends/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "backends/gl/DrawList.h"
#include "backends/gl/FontData.h"
#include "backends/gl/MeshChunks.h"
#include "backends/gl/ParticleSystem.h"
#include "backends/gl/SpriteLibrary.h"
#include "backends/gl/TextLayout.h"
#include "backends/gl/TubeBatches.h"
#include "backends/gl/TubeDepth.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

namespace {

// --- shaders (GLSL ES 1.00) ---------------------------------------------------------------------

const char* kTubeVs = R"(
attribute vec3 aPos;
attribute vec3 aNormal;
uniform mat4 uMvp;
varying vec3 vNormal;
void main() {
    vNormal = aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

// Light from the upper left, in front; the viewer looks along +z.
const char* kTubeFs = R"(
precision mediump float;
varying vec3 vNormal;
uniform vec4 uColor;
uniform float uShine;
void main() {
    vec3 n = normalize(vNormal);
    vec3 l = normalize(vec3(-0.35, 0.55, -0.76));
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + vec3(0.0, 0.0, -1.0));
    float specular = pow(max(dot(n, h), 0.0), 28.0) * uShine;
    float rim = pow(1.0 - max(-n.z, 0.0), 3.0) * 0.12;
    vec3 c = uColor.rgb * (0.45 + 0.6 * diffuse) + vec3(specular * 0.75) - vec3(rim);
    gl_FragColor = vec4(clamp(c, 0.0, 1.0) * uColor.a, uColor.a);
})";

// Shared by the sprite and the text program, so both read the same nine floats per vertex that the
// quad batch writes.
const char* kQuadVs = R"(
attribute vec3 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform mat4 uProj;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 1.0);
})";

// Textures and vertex colours are premultiplied.
const char* kQuadFs = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
})";

// Distance-field text: the atlas value crosses uEdge at the outline.
const char* kTextFs = R"(
precision mediump float;
uniform sampler2D uTex;
uniform float uEdge;
uniform float uSmooth;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    float d = texture2D(uTex, vUv).a;
    gl_FragColor = vColor * smoothstep(uEdge - uSmooth, uEdge + uSmooth, d);
})";

// Column by column, as glUniformMatrix4fv reads it without transposing: m[12], m[13] and m[14] are
// the translation. It starts as the identity.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Orthographic: x in [l, r], y in [b, t], z in [-depth, depth] (smaller z nearer).
Mat4 ortho(float l, float r, float b, float t, float depth) {
    Mat4 o;
    // Maps l to -1 and r to 1. With l = 0 and r = 200, m[0] is 0.01 and m[12] is -1, so x = 200
    // gives 1 and x = 0 gives -1. Equal edges would divide by zero, so callers must pass a real
    // extent.
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    // Positive, so z = -depth lands on -1, the near end of the depth range. A thing outside
    // [-depth, depth] is clipped away.
    o.m[10] = 1 / depth;
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    return o;
}

Mat4 translated(Mat4 p, Vec3 t) {
    // This is p times a translation, cut down to the terms that matter. It holds only for a matrix
    // like ortho's, with nothing but scale on the diagonal and an offset; a rotation in p would
    // need the full product.
    p.m[12] += p.m[0] * t.x;
    p.m[13] += p.m[5] * t.y;
    p.m[14] += p.m[10] * t.z;
    return p;
}

// The blend function takes the source colour as it is (GL_ONE), so alpha must be multiplied in
// before a colour reaches the quad batch. The tube shader does the same multiplication itself and
// gets the plain colour.
Color premultiply(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A location stays -1 when the program has no such uniform, and GL ignores writes to -1.
struct Program {
    GLuint id = 0, vs = 0, fs = 0;  // the shaders only until the link is checked
    GLint mvp = -1, color = -1, shine = -1, tex = -1, edge = -1, smooth = -1;
};

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Hands the driver the program to build without asking how it went: asking waits for the build,
// and the driver builds while the caller goes on (finishLink asks).
void startLink(Program& p, const char* vs, const char* fs, bool tube) {
    p.vs = compile(GL_VERTEX_SHADER, vs);
    p.fs = compile(GL_FRAGMENT_SHADER, fs);
    p.id = glCreateProgram();
    glAttachShader(p.id, p.vs);
    glAttachShader(p.id, p.fs);
    // Locations are bound before linking because they take effect at the link. Fixed numbers let
    // flush() and drawChunks() set up attributes 0, 1 and 2 without asking the program.
    glBindAttribLocation(p.id, 0, "aPos");
    glBindAttribLocation(p.id, 1, tube ? "aNormal" : "aUv");
    if (!tube) glBindAttribLocation(p.id, 2, "aColor");
    glLinkProgram(p.id);
}

// False with the driver's message when a shader did not compile or the program did not link.
bool finishLink(Program& p, bool tube, std::string& error) {
    GLint ok = 0;
    // The first question about the result, which may block until the driver has finished building.
    // That is why startLink does not ask it.
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {0};
        // A shader that did not compile also makes the link fail, and its own log tells more than
        // the program's, so the shaders are looked at first.
        for (GLuint s : {p.vs, p.fs}) {
            GLint compiled = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
                break;
            }
        }
        // Both shaders compiled, or the failing one left no log, so the program's log is the one
        // left to report.
        if (!buf[0]) glGetProgramInfoLog(p.id, sizeof buf - 1, nullptr, buf);
        error = buf;
    }
    // Shaders still attached to a program are only marked for deletion and go away with it, so a
    // linked program keeps working.
    glDeleteShader(p.vs);
    glDeleteShader(p.fs);
    p.vs = p.fs = 0;
    if (!ok) return false;
    p.mvp = glGetUniformLocation(p.id, tube ? "uMvp" : "uProj");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.shine = glGetUniformLocation(p.id, "uShine");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.edge = glGetUniformLocation(p.id, "uEdge");
    p.smooth = glGetUniformLocation(p.id, "uSmooth");
    return true;
}

// border is the width of the nine-slice frame in picture pixels, and borderUnits its width on the
// drawn rectangle before scaling. A negative borderUnits means half the rectangle's shorter side.
// cover asks for cropping to the rectangle's proportions instead of stretching.
struct Texture {
    GLuint id = 0;
    int width = 1, height = 1;
    float border = 0, borderUnits = 0;
    bool cover = false;
};

GLuint upload(const Picture& pic) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are packed without padding; the default alignment of 4 would misread rows whose byte
    // length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // No mipmaps are uploaded, and with the default minifying filter, which wants them, the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2 allows sizes that are not powers of two only with clamped edges. Clamping also keeps
    // the opposite edge from bleeding in at the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pic.width, pic.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic.rgba.data());
    return id;
}

// A soft round dot for particles.
Picture softDot() {
    Picture p(32, 32);
    raster::paintAll(p, [](float x, float y) {
        float d = std::hypot(x - 16, y - 16) / 16;
        float a = std::clamp(1 - d, 0.0f, 1.0f);
        // Smooth falloff from the centre to the rim: halfway out a is 0.5 and the alpha is 0.25 *
        // 2 = 0.5, at the centre it is 1 and at the rim 0.
        return Color{1, 1, 1, a * a * (3 - 2 * a)};
    });
    return p;
}

// A scale pulse or a hop, for objects whose Animator is on.
struct Motion {
    float scale = 1;
    float lift = 0;  // in the rectangle's units, times its height
};

// Works from the time alone and keeps no state, so objects with the same animation move in step.
Motion motionOf(const SceneObject& obj, double time) {
    Motion m;
    const Animator* a = obj.get<Animator>();
    if (!a || !a->enabled()) return m;
    const double tau = 6.283185307;
    // Swings between 0.94 and 1.06 of the size, 1.2 times per unit of time. The bounce takes the
    // absolute value of its sine, so it never dips below the resting place.
    if (a->animation == "pulse") m.scale = 1 + 0.06f * static_cast<float>(std::sin(time * tau * 1.2));
    else if (a->animation == "bounce") m.lift = 0.12f * static_cast<float>(std::abs(std::sin(time * tau * 0.9)));
    else if (a->animation == "spin" || a->animation == "fade") m.scale = 1;
    return m;
}

// Scales about the centre, then lifts by a share of the unscaled height: a lift of 0.12 raises a
// rectangle 50 high by 6. y points up in both projections, so a positive lift is upwards.
Rect moved(Rect r, const Motion& m) {
    Vec2 c = r.center();
    float w = r.w * m.scale, h = r.h * m.scale;
    return {c.x - w / 2, c.y - h / 2 + m.lift * r.h, w, h};
}

}  // namespace

struct GlRenderer::Impl {
    Logger log;
    bool begun = false, ready = false;
    Program tubeProg, quadProg, textProg;
    GLuint quadVbo = 0, quadIbo = 0;
    Texture white, dot, font;
    std::map<std::string, Texture> textures;
    std::set<std::string> unknownSprites;
    // Names for which no picture could be made. sprite() answers them with the plain white
    // texture, so each is reported and tried once.
    std::vector<std::string> pendingSprites;  // asked for, not painted yet, in order
    // The background being painted, a band of rows per frame; its name is the first background
    // still in pendingSprites.
    std::optional<SpriteArt> painting;
    int paintedRows = 0;
    // Never uploaded; it serves as a marker. Callers compare its address to tell a picture still
    // to come from a real one, so it must be returned by reference and not copied.
    Texture notPainted;
    int framesDrawn = 0;
    Stats stats;

    struct GpuChunk {
        GLuint vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    // Buffers of a tube drawn on its own. builds is the tube's build count at the last upload, and
    // seen is set when the tube is drawn and cleared by dropUnseenTubes.
    struct TubeGpu {
        std::shared_ptr<Lifetime> life;
        int builds = -1;
        std::vector<GpuChunk> chunks;
        bool seen = false;
    };
    std::map<const Tube*, TubeGpu> tubes;

    // Tubes shown whole, one mesh per look, as the plan groups them.
    TubeBatches plan;
    // Buffers for the plan's batches under the same looks. drawTubes removes an entry when its
    // look has left the plan.
    std::map<TubeBatches::Look, std::vector<GpuChunk>> batches;

    // The quad batch: x y z u v r g b a per vertex, four vertices per quad.
    std::vector<float> verts;
    const Program* batchProg = nullptr;
    GLuint batchTex = 0;
    float batchSmooth = 0;
    Mat4 proj;
    // Four vertices per quad make 32768, so the highest index, 32767, fits the 16-bit index buffer
    // that begin() fills.
    static constexpr int kMaxQuads = 8192;

    void say(const std::string& line) {
        if (log) log(line);
    }

    // Pictures are painted in code, which takes a few milliseconds each (more for backgrounds):
    // a frame only asks for them and each later frame paints one, or one band of a background's
    // rows, so neither the first frame nor any later one waits for a screenful of painting. A
    // picture not painted yet draws nothing.
    static constexpr int kBackgroundRowsPerFrame = 96;

    const Texture& sprite(const std::string& name) {
        // A sprite without a name is a plain rectangle in its own colour, since white leaves the
        // vertex colour unchanged.
        if (name.empty()) return white;
        auto it = textures.find(name);
        // References into a std::map stay valid when others are added, so a caller may hold one
        // while asking for a second sprite.
        if (it != textures.end()) return it->second;
        if (unknownSprites.count(name)) return white;
        if (std::find(pendingSprites.begin(), pendingSprites.end(), name) == pendingSprites.end())
            pendingSprites.push_back(name);
        return notPainted;
    }

    void paintOnePending() {
        if (pendingSprites.empty()) return;
        // Pictures painted whole go before a background's bands: each is one frame's painting, a
        // background six, and a button or the splash's bar matters more than what is behind it.
        auto next = std::find_if(pendingSprites.begin(), pendingSprites.end(),
                                 [](const std::string& n) { return !sprites::isBackground(n); });
        if (next == pendingSprites.end()) next = pendingSprites.begin();
        // A copy, because the entry is erased below while the name is still needed for the maps
        // and the message.
        const std::string name = *next;
        std::optional<SpriteArt> art;
        if (!sprites::isBackground(name)) {
            art = sprites::make(name);
        } else {
            if (!painting) {
                // Its picture is made in a frame of its own: filling half a megabyte with zeros
                // is itself a few milliseconds while the code is still unoptimised.
                painting = sprites::blankBackground(name);
                paintedRows = 0;
                return;
            }
            // A picture 200 rows high would be painted as rows 0 to 96, 96 to 192 and 192 to 200
            // in three frames. The name stays pending until the last band, so other pictures can
            // be painted in between. New names join at the end, so the first background in the
            // list stays the one being painted.
            const int to = std::min(painting->picture.height, paintedRows + kBackgroundRowsPerFrame);
            sprites::paintBackgroundRows(name, painting->picture, paintedRows, to);
            paintedRows = to;
            if (paintedRows < painting->picture.height) return;
            art = std::move(painting);
            painting.reset();
        }
        pendingSprites.erase(next);
        // The name has left the pending list, so it must now be in unknownSprites or textures;
        // otherwise sprite() would ask for it again in the next frame.
        if (!art || art->picture.empty()) {
            if (unknownSprites.insert(name).second) say("renderer: no sprite named '" + name + "', drawing a plain rectangle");
            return;
        }
        Texture t;
        t.id = upload(art->picture);
        t.width = art->picture.width;
        t.height = art->picture.height;
        t.border = art->border;
        t.borderUnits = art->borderUnits;
        t.cover = art->cover;
        textures.emplace(name, t);
    }

    // --- the quad batch ---

    void flush() {
        // No program has been chosen before the first use(), so there is nothing that could be
        // drawn yet.
        if (verts.empty() || !batchProg) {
            verts.clear();
            return;
        }
        glUseProgram(batchProg->id);
        // The projection is sent at flush time, so quads are drawn with the one in force now and
        // not the one at the time they were added. setProjection() flushes first for that reason.
        glUniformMatrix4fv(batchProg->mvp, 1, GL_FALSE, proj.m);
        glUniform1i(batchProg->tex, 0);
        // uEdge and uSmooth exist in the text program alone.
        if (batchProg == &textProg) {
            glUniform1f(batchProg->edge, bakedFont().edgeValue);
            glUniform1f(batchProg->smooth, batchSmooth);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, batchTex);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        // The whole buffer is replaced for each batch, which lets the driver hand out fresh memory
        // rather than wait for draws still reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
        // 36 floats are one quad: four vertices of nine floats.
        GLsizei quads = static_cast<GLsizei>(verts.size() / 36);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        // Attribute 2 is the quad colour, which tubes do not have. Left enabled, it would still be
        // read during tube draws from a buffer too short for it. Attributes 0 and 1 are set again
        // by both paths.
        glDisableVertexAttribArray(2);
        stats.drawCalls++;
        stats.quads += quads;
        verts.clear();
    }

    void use(const Program& p, GLuint tex, float smooth = 0) {
        // Must be called before the quads it is meant for, since those already waiting belong to
        // the old state. The softness counts for text alone, so sprites are not split by it. Quads
        // with equal state join one draw call, in the order they were added.
        if (batchProg != &p || batchTex != tex || (&p == &textProg && smooth != batchSmooth) ||
            verts.size() >= kMaxQuads * 36) {
            flush();
            batchProg = &p;
            batchTex = tex;
            batchSmooth = smooth;
        }
    }

    void setProjection(const Mat4& m) {
        flush();
        proj = m;
    }

    // One quad from (x0, y0) to (x1, y1) with texture corners (u0, v0) at the lower left.
    void quad(float x0, float y0, float x1, float y1, float z, float u0, float v0, float u1, float v1, Color pm) {
        const float c[4] = {pm.r, pm.g, pm.b, pm.a};
        // Counterclockwise from the lower left, the order that the index pattern 0, 1, 2, 0, 2, 3
        // in begin() expects.
        const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        for (auto& k : corners) verts.insert(verts.end(), {k[0], k[1], z, k[2], k[3], c[0], c[1], c[2], c[3]});
    }

    // A quad clipped on the right at clipX (for fill amounts), texture coordinates cut to match.
    void clippedQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float clipX, Color pm) {
        // Drops quads wholly right of the clip line and empty ones, such as the middle row of a
        // nine-slice whose borders use up the full height. The division below therefore has x1 >
        // x0.
        if (x0 >= clipX || x1 <= x0 || y1 <= y0) return;
        if (x1 > clipX) {
            // For a quad from 0 to 10 with u from 0 to 1 and the clip at 4, u1 becomes 0.4: the
            // picture is cut off and not squeezed.
            u1 = u0 + (u1 - u0) * (clipX - x0) / (x1 - x0);
            x1 = clipX;
        }
        quad(x0, y0, x1, y1, 0, u0, v0, u1, v1, pm);
    }

    // The centred part of a picture with the rectangle's proportions.
    static void coverCrop(const Texture& t, Rect r, float& u0, float& v0, float& u1, float& v1) {
        float pic = static_cast<float>(t.width) / static_cast<float>(t.height), rect = r.w / r.h;
        // The rectangle is wider than the picture, so the full width is kept and the height
        // cropped. A square picture on a 200 by 100 rectangle keeps half its height, v from 0.25
        // to 0.75. r.h must not be 0, which callers check.
        if (rect > pic) {
            float keep = pic / rect;
            v0 = (1 - keep) / 2;
            v1 = 1 - v0;
        } else {
            float keep = rect / pic;
            u0 = (1 - keep) / 2;
            u1 = 1 - u0;
        }
    }

    // A sprite over a rectangle: nine-sliced when the sprite has a border.
    void spriteRect(const Texture& t, Rect r, float unitScale, float fill, Color color) {
        if (&t == &notPainted || r.w <= 0 || r.h <= 0 || fill <= 0 || color.a <= 0) return;
        use(quadProg, t.id);
        Color pm = premultiply(color);
        // A fill above 1 would have no effect, as the clip line stops at the right edge. Fill runs
        // from left to right in both the plain and the sliced case.
        float clipX = r.x + r.w * std::min(fill, 1.0f);
        if (t.border <= 0) {
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (t.cover) coverCrop(t, r, u0, v0, u1, v1);
            clippedQuad(r.x, r.y, r.x + r.w, r.y + r.h, u0, v0, u1, v1, clipX, pm);
            return;
        }
        // On a 200 by 40 rectangle a negative borderUnits gives b = 20, so both ends keep their
        // round shape while the 160 between them stretches.
        float b = t.borderUnits < 0 ? std::min(r.w, r.h) / 2 : t.borderUnits * unitScale;
        // Limits the border to half of either side, so the left and right parts, or the top and
        // bottom ones, cannot overlap on a small rectangle.
        b = std::min({b, r.w / 2, r.h / 2});
        float ub = t.border / static_cast<float>(t.width), vb = t.border / static_cast<float>(t.height);
        const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
        const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
        const float us[4] = {0, ub, 1 - ub, 1};
        const float vs[4] = {0, vb, 1 - vb, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                clippedQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], clipX, pm);
    }

    // --- world ---

    void drawTube(const Tube& tube, const Mat4& world, int order) {
        TubeGpu& g = tubes[&tube];
        // A new tube can get the address of a deleted one, so the address alone does not prove
        // that the buffers belong to it. Holding the lifetime pointer keeps that object alive, so
        // a different tube has a different one. A fresh map entry has none and comes through here
        // too.
        if (g.life != tube.lifetime()) {
            for (auto& c : g.chunks) {
                glDeleteBuffers(1, &c.vbo);
                glDeleteBuffers(1, &c.ibo);
            }
            g = TubeGpu{tube.lifetime(), -1, {}, false};
        }
        // Set before the test for shown, so a tube that is listed but hidden for now keeps its
        // buffers.
        g.seen = true;
        // Fetched before the build count is compared, so a rebuild made during this call would be
        // noticed in the same frame.
        const Mesh& mesh = tube.mesh();
        if (g.builds != tube.meshBuilds()) {
            g.builds = tube.meshBuilds();
            uploadChunks(g.chunks, meshChunks(mesh));
        }
        bool shown = true;
        Material mat = TubeBatches::materialOf(tube, shown);
        if (!shown) return;
        // Each place in the list moves the tube one step nearer, as smaller z is nearer. Where two
        // tubes overlap at the same depth the later one wins, without any sorting.
        Mat4 mvp = translated(world, tube.object().position() - Vec3{0, 0, kTubeDepthStep * static_cast<float>(order)});
        drawOrDefer(g.chunks, mvp, mat);
        stats.tubes++;
    }

    void uploadChunks(std::vector<GpuChunk>& gpu, const std::vector<MeshChunk>& chunks) {
        // Buffers are added when the mesh needs more and are never freed here. Surplus ones get
        // count 0, which drawChunks skips, and can be filled again after a later rebuild.
        while (gpu.size() < chunks.size()) {
            GpuChunk c;
            glGenBuffers(1, &c.vbo);
            glGenBuffers(1, &c.ibo);
            gpu.push_back(c);
        }
        for (std::size_t i = 0; i < gpu.size(); ++i) {
            GpuChunk& c = gpu[i];
            if (i >= chunks.size()) {
                c.count = 0;
                continue;
            }
            glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunks[i].vertices.size() * sizeof(float)),
                         chunks[i].vertices.data(), GL_DYNAMIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ibo);
            // Two bytes per index, matching GL_UNSIGNED_SHORT in drawChunks.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(chunks[i].indices.size() * 2),
                         chunks[i].indices.data(), GL_DYNAMIC_DRAW);
            c.count = static_cast<GLsizei>(chunks[i].indices.size());
        }
        stats.meshUploads++;
    }

    void drawChunks(const std::vector<GpuChunk>& chunks, const Mat4& mvp, const Material& mat) {
        glUseProgram(tubeProg.id);
        glUniformMatrix4fv(tubeProg.mvp, 1, GL_FALSE, mvp.m);
        glUniform4f(tubeProg.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1f(tubeProg.shine, mat.shine);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        for (const GpuChunk& c : chunks) {
            if (c.count == 0) continue;
            glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ibo);
            // Vertices are six floats, position then normal. ES 2 remembers the buffer bound at
            // the time of this call, so the pointers must be set again for every chunk after
            // binding its buffer.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(0));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
            glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_SHORT, nullptr);
            stats.drawCalls++;
            stats.triangles += c.count / 3;
        }
    }

    // See-through tubes (the faint copies under the ones drawn in colour) blend once per pixel
    // and lie under every opaque tube. Drawn like the opaque ones, a joint would show a light or
    // dark seam wherever two of them overlap (the later one's nearer surface blending over the
    // earlier one's: a cap over the next tube's body, two caps' facets in turn), and a thin one
    // entering a drawn tube would show in front of that tube's edge. So they wait for the opaque
    // tubes, move behind them, draw their depth alone, then their colour only at that depth.
    struct SeeThrough {
        // Points into tubes or batches, so those entries must live until drawSeeThrough has run.
        // drawTubes erases old batches before it defers any, and dropUnseenTubes is called after
        // the list has been cleared.
        const std::vector<GpuChunk>* chunks;
        Mat4 mvp;
        Material mat;
    };
    std::vector<SeeThrough> seeThrough;

    void drawOrDefer(const std::vector<GpuChunk>& chunks, const Mat4& mvp, const Material& mat) {
        // Opaque tubes are drawn at once and so fill the depth buffer first, which the see-through
        // ones are then tested against.
        if (mat.color.a < 1) seeThrough.push_back({&chunks, translated(mvp, {0, 0, kSeeThroughBehind}), mat});
        else drawChunks(chunks, mvp, mat);
    }

    void drawSeeThrough() {
        if (seeThrough.empty()) return;
        // First pass: depth alone, leaving the nearest see-through surface in each pixel where no
        // opaque tube is in front.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (const SeeThrough& s : seeThrough) drawChunks(*s.chunks, s.mvp, s.mat);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Second pass: colour where the depth matches exactly. That works because both passes use
        // the same program and the same matrices and so compute the same depths. Both passes count
        // in the draw call and triangle stats.
        glDepthFunc(GL_EQUAL);
        for (const SeeThrough& s : seeThrough) drawChunks(*s.chunks, s.mvp, s.mat);
        // Back to the comparison that draw() set for the tubes.
        glDepthFunc(GL_LEQUAL);
        seeThrough.clear();
    }

    // Draws the tube list: whole tubes by look in batches, the rest one by one. Each tube keeps
    // the depth step of its place in the list, so overlaps resolve as when drawn singly.
    void drawTubes(const Engine& engine, const std::vector<const Tube*>& list, const Mat4& world) {
        // When refresh() returns true, buffers whose look is no longer in the plan are deleted. A
        // look that is still there keeps its buffers and is refilled below if it is stale.
        if (plan.refresh(engine, list))
            for (auto it = batches.begin(); it != batches.end();) {
                if (plan.batches().count(it->first)) {
                    ++it;
                    continue;
                }
                for (auto& c : it->second) {
                    glDeleteBuffers(1, &c.vbo);
                    glDeleteBuffers(1, &c.ibo);
                }
                it = batches.erase(it);
            }
        for (const TubeBatches::Member& m : plan.singles()) drawTube(*m.tube, world, m.order);
        for (auto& [look, batch] : plan.batches()) {
            std::vector<GpuChunk>& chunks = batches[look];
            // The joined mesh is built again only when the plan marks it stale; otherwise the
            // buffers of an earlier frame are drawn as they are.
            if (batch.stale) {
                batch.stale = false;
                Mesh all;
                for (const TubeBatches::Member& m : batch.members) {
                    const Mesh& mesh = m.tube->mesh();
                    // Position and depth step go into the vertices themselves, since one draw call
                    // has one matrix. The batch is therefore drawn with the plain world matrix,
                    // and a member that moves or changes place needs a new upload.
                    Vec3 offset = m.tube->object().position() - Vec3{0, 0, kTubeDepthStep * static_cast<float>(m.order)};
                    auto base = static_cast<std::uint32_t>(all.positions.size());
                    for (Vec3 p : mesh.positions) all.positions.push_back(p + offset);
                    all.normals.insert(all.normals.end(), mesh.normals.begin(), mesh.normals.end());
                    // Indices are shifted past the vertices already there: after a first mesh of
                    // 100 vertices, index 0 of the second becomes 100. They are 32 bits wide here,
                    // and meshChunks turns the result into pieces drawn with 16-bit indices.
                    for (std::uint32_t k : mesh.indices) all.indices.push_back(base + k);
                }
                uploadChunks(chunks, meshChunks(all));
            }
            drawOrDefer(chunks, world, TubeBatches::materialOf(look));
            stats.tubes += static_cast<int>(batch.members.size());
        }
        drawSeeThrough();
    }

    void dropUnseenTubes() {
        // Frees the buffers of tubes that drawTube did not meet this frame, whether they left the
        // list or moved into a batch, and clears the mark of the others for the next frame. It
        // compares addresses without following them, so a key may belong to a deleted tube.
        for (auto it = tubes.begin(); it != tubes.end();) {
            if (!it->second.seen) {
                for (auto& c : it->second.chunks) {
                    glDeleteBuffers(1, &c.vbo);
                    glDeleteBuffers(1, &c.ibo);
                }
                it = tubes.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

    void drawWorldSprites(const std::vector<const SpriteRenderer*>& list, double time) {
        for (const SpriteRenderer* s : list) {
            Vec3 p = s->object().position();
            Rect r = moved({p.x - s->size->x / 2, p.y - s->size->y / 2, s->size->x, s->size->y}, motionOf(s->object(), time));
            const Texture& t = sprite(s->sprite);
            // Without this the quad would be drawn with texture 0, which samples as black, and not
            // be left out.
            if (&t == &notPainted) continue;
            use(quadProg, t.id);
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            // coverCrop divides by the height, so an empty rectangle skips it.
            if (t.cover && r.w > 0 && r.h > 0) coverCrop(t, r, u0, v0, u1, v1);
            quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, u0, v0, u1, v1, premultiply(s->color));
        }
    }

    // Lines as one strip of quads with mitred joins, so a see-through line has no darker spots
    // where segments meet; opaque lines get round ends.
    void drawLines(const std::vector<const LineRenderer*>& list) {
        for (const LineRenderer* l : list) {
            const std::vector<Vec3>& pts = l->points;
            const float hw = std::max(0.001f, l->width / 2);
            const Color pm = premultiply(l->material->color);
            const std::size_t n = pts.size();
            if (n < 2) continue;
            auto dirOf = [&](std::size_t i) {  // unit direction of segment i -> i + 1
                // Two equal points give a zero direction instead of a division by zero; the corner
                // code then uses the direction of the segment on the other side.
                float dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y, len = std::hypot(dx, dy);
                return len > 0 ? Vec2{dx / len, dy / len} : Vec2{0, 0};
            };
            std::vector<Vec2> offset(n);
            for (std::size_t i = 0; i < n; ++i) {
                // The first and last points have one segment only and use it for both sides, so
                // the ends are cut square.
                Vec2 a = i > 0 ? dirOf(i - 1) : dirOf(0), b = i + 1 < n ? dirOf(i) : a;
                if (a.x == 0 && a.y == 0) a = b;
                if (b.x == 0 && b.y == 0) b = a;
                Vec2 na{-a.y, a.x}, nb{-b.y, b.x};
                Vec2 m{na.x + nb.x, na.y + nb.y};
                float ml = std::hypot(m.x, m.y);
                // At a full turn back the two normals cancel out and leave no mitre direction, so
                // the normal of the incoming segment is used.
                if (ml < 1e-4f) m = na, ml = 1;
                m = {m.x / ml, m.y / ml};
                float cosHalf = m.x * na.x + m.y * na.y;
                // For a right angle cosHalf is about 0.71 and the corner reaches 1.41 * hw, which
                // keeps both segments hw wide. The floor of 0.5 stops a very sharp corner from
                // shooting out beyond 2 * hw.
                float len = hw / std::max(cosHalf, 0.5f);  // sharp turns are limited to twice the width
                offset[i] = {m.x * len, m.y * len};
            }
            use(quadProg, white.id);
            const float c[4] = {pm.r, pm.g, pm.b, pm.a};
            for (std::size_t i = 0; i + 1 < n; ++i) {
                const Vec3 &a = pts[i], &b = pts[i + 1];
                // Neighbouring quads share the two corners at their common point, so the strip has
                // neither gaps nor overlaps along a gentle bend.
                const float q[4][2] = {{a.x - offset[i].x, a.y - offset[i].y},
                                       {b.x - offset[i + 1].x, b.y - offset[i + 1].y},
                                       {b.x + offset[i + 1].x, b.y + offset[i + 1].y},
                                       {a.x + offset[i].x, a.y + offset[i].y}};
                for (auto& v : q) verts.insert(verts.end(), {v[0], v[1], 0.0f, 0.5f, 0.5f, c[0], c[1], c[2], c[3]});
            }
            // On a see-through line the discs would overlap the strip and show as darker ends, so
            // they are left out. The picture is asked for either way, and an opaque line has
            // square ends until it is painted.
            if (const Texture& round = sprite("circle"); pm.a >= 0.99f && &round != &notPainted) {
                use(quadProg, round.id);
                for (const Vec3* p : {&pts.front(), &pts.back()})
                    quad(p->x - hw, p->y - hw, p->x + hw, p->y + hw, 0, 0, 0, 1, 1, pm);
            }
        }
    }

    void drawParticles(const ParticleSystem& particles) {
        use(quadProg, dot.id);
        int n = 0;
        for (const Particle* p : particles.particles()) {
            // A particle without a lifetime counts as fully aged and so is invisible.
            float t = p->life > 0 ? p->age / p->life : 1;
            float fade = 1 - t;
            Color c = p->color;
            c.a *= fade;
            // Half the side of the quad, shrinking to 0.6 of the size as the particle ages. At
            // half its life fade is 0.5, so s is 0.8 times the size and the alpha is halved.
            float s = p->size * (0.6f + 0.4f * fade);
            quad(p->position.x - s, p->position.y - s, p->position.x + s, p->position.y + s, 0, 0, 0, 1, 1, premultiply(c));
            ++n;
        }
        stats.particles = n;
    }

    // --- UI ---

    void drawImage(const Image& img, const Canvas& canvas, double time) {
        Color color = img.color;
        if (const Button* b = img.object().get<Button>())
            if (!b->interactable) color = times(color, {0.78f, 0.78f, 0.78f, 0.5f});
        Rect r = moved(img.screenRect(), motionOf(img.object(), time));
        spriteRect(sprite(img.sprite), r, canvas.scale(), std::clamp(img.fillAmount.get(), 0.0f, 1.0f), color);
    }

    void drawText(const Text& text, double time) {
        if (text.text.empty() || text.color->a <= 0) return;
        const Canvas* canvas = text.canvas();
        // The font size is in canvas units, so the canvas scale turns it into screen pixels before
        // layout. A text without a canvas is laid out unscaled.
        float k = canvas ? canvas->scale() : 1;
        Rect r = moved(text.screenRect(), motionOf(text.object(), time));
        TextLayout layout = layoutText(bakedFont(), text.text, text.fontSize * k, r, text.align);
        if (layout.quads.empty()) return;
        // half a screen pixel of soft edge, whatever the size
        float smooth = std::clamp(0.6f * bakedFont().valuePerPixel / layout.scale, 0.004f, 0.25f);
        use(textProg, font.id, smooth);
        Color pm = premultiply(text.color);
        // v1 goes to the lower edge and v0 to the upper one, because the atlas rows run from top
        // to bottom while y points up on the screen.
        for (const GlyphQuad& q : layout.quads)
            quad(q.rect.x, q.rect.y, q.rect.x + q.rect.w, q.rect.y + q.rect.h, 0, q.u0, q.v1, q.u1, q.v0, pm);
    }

    void drawSlider(const Slider& s, double time) {
        Rect r = moved(s.screenRect(), motionOf(s.object(), time));
        const Texture& bar = sprite("bar");
        spriteRect(bar, r, 1, 1, s.backColor);
        float span = s.maxValue - s.minValue;
        // With a range of 0 to 100 and a value of 25 this is 0.25. An empty or reversed range
        // shows an empty bar instead of dividing by zero.
        float f = span > 0 ? (s.value() - s.minValue) / span : 0;
        // The fill is the full bar clipped on the right and not a narrower one, so its left end
        // keeps its shape at small values.
        if (f > 0) spriteRect(bar, r, 1, f, s.fillColor);
    }

    void drawCanvases(const std::vector<DrawList::CanvasItems>& canvases, double time) {
        // No sorting here: canvases and their items are drawn as listed, and later ones cover
        // earlier ones.
        for (const DrawList::CanvasItems& c : canvases)
            for (const DrawList::UiItem& item : c.items) {
                switch (item.kind) {
                    case DrawList::UiItem::Image: drawImage(*static_cast<const Image*>(item.item), *c.canvas, time); break;
                    case DrawList::UiItem::Text: drawText(*static_cast<const Text*>(item.item), time); break;
                    case DrawList::UiItem::Slider: drawSlider(*static_cast<const Slider*>(item.item), time); break;
                }
            }
    }
};

GlRenderer::GlRenderer(Logger log) : impl_(std::make_unique<Impl>()) { impl_->log = std::move(log); }

GlRenderer::~GlRenderer() = default;

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }
std::size_t GlRenderer::picturesToPaint() const { return impl_->pendingSprites.size(); }

void GlRenderer::begin() {
    Impl& m = *impl_;
    // init() calls begin() as well, so calling it early is optional and a second call does
    // nothing. A GL context must be current, as GL objects are made here.
    if (m.begun) return;
    m.begun = true;
    startLink(m.tubeProg, kTubeVs, kTubeFs, true);
    startLink(m.quadProg, kQuadVs, kQuadFs, false);
    startLink(m.textProg, kQuadVs, kTextFs, false);
    glGenBuffers(1, &m.quadVbo);
    glGenBuffers(1, &m.quadIbo);
    std::vector<std::uint16_t> idx;
    for (int q = 0; q < Impl::kMaxQuads; ++q) {
        // For quad 2 the base is 8 and the indices are 8, 9, 10, 8, 10, 11. The pattern never
        // changes, so it is uploaded once for the largest batch.
        auto b = static_cast<std::uint16_t>(q * 4);
        idx.insert(idx.end(), {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), b,
                               static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);

    Picture w(1, 1);
    w.rgba = {255, 255, 255, 255};
    m.white.id = upload(w);
    m.dot.id = upload(softDot());

    const BakedFont& f = bakedFont();
    glGenTextures(1, &m.font.id);
    glBindTexture(GL_TEXTURE_2D, m.font.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One byte per pixel goes into the alpha channel, where the text shader reads the distance.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, f.atlasWidth, f.atlasHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, f.atlas);
    m.font.width = f.atlasWidth;
    m.font.height = f.atlasHeight;
    glFlush();  // the driver starts on the shaders now, not at the first draw
}

bool GlRenderer::init() {
    Impl& m = *impl_;
    begin();
    std::string error;
    // The checks stop at the first program that fails, and its message is the one logged.
    if (!finishLink(m.tubeProg, true, error) || !finishLink(m.quadProg, false, error) ||
        !finishLink(m.textProg, false, error)) {
        m.say("renderer: shaders did not build: " + error);
        return false;
    }
    m.ready = true;
    return true;
}

void GlRenderer::draw(Engine& engine, const DrawList& list, const ParticleSystem& particles) {
    Impl& m = *impl_;
    // Reset before the ready test, so a call that draws nothing reports zeros and not the numbers
    // of an earlier frame.
    m.stats = Stats{};
    if (!m.ready) return;
    const double time = engine.time().time;
    // The first frame only finds out which pictures it needs; painting starts with the second, one
    // step per frame.
    if (m.framesDrawn++ > 0) m.paintOnePending();

    Vec2 screen = engine.screenSize();
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    const Camera* cam = list.camera;
    Color bg = cam ? cam->background.get() : Color{0.1f, 0.1f, 0.12f, 1};
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the depth mask, so it must be on before glClear or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Blending for colours with alpha already multiplied in.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Canvases and back sprites rely on drawing order. With the test off they write no depth
    // either, so the tubes start from a cleared depth buffer.
    glDisable(GL_DEPTH_TEST);

    // Screen pixels with the origin at the lower left. At least 1 in each direction, so a window
    // without size does not divide by zero.
    const Mat4 ui = ortho(0, std::max(1.0f, screen.x), 0, std::max(1.0f, screen.y), 1);
    float worldH = cam ? cam->worldHeight.get() : 10.0f;
    // The camera fixes the visible height and the width follows the screen: a height of 10 on 1080
    // by 1920 gives a width of 5.625.
    float worldW = screen.y > 0 ? worldH * screen.x / screen.y : worldH;
    Vec3 c = cam ? cam->object().position() : Vec3{};
    const Mat4 world = ortho(c.x - worldW / 2, c.x + worldW / 2, c.y - worldH / 2, c.y + worldH / 2, kWorldDepth);

    m.setProjection(ui);
    m.drawCanvases(list.backCanvases, time);
    m.setProjection(world);
    m.drawWorldSprites(list.backSprites, time);
    // Tubes are drawn at once and not through the batch, so waiting back sprites must go out first
    // or they would cover the tubes.
    m.flush();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    m.drawTubes(engine, list.tubes, world);
    // Has to follow drawTubes, which sets the marks it reads and finishes with the deferred
    // see-through chunks.
    m.dropUnseenTubes();
    // Lines, particles and front sprites all lie over the tubes, whatever their z.
    glDisable(GL_DEPTH_TEST);

    m.drawLines(list.lines);
    m.drawParticles(particles);
    m.drawWorldSprites(list.frontSprites, time);
    m.setProjection(ui);
    m.drawCanvases(list.frontCanvases, time);
    // Sends the last batch; without it the final quads would wait into the next frame.
    m.flush();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace qs
