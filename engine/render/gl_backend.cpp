/*
 * Draws a FramePlan with OpenGL. init builds the programs and fixed buffers, and the upload calls
 * fill tables of meshes and textures that draw items name by slot. drawFrame renders the shadow
 * map, then each view, then resolves, smooths or stretches the result if needed, and puts the
 * canvas on top at full size. The steps share members such as shadowReady_, whiteSlot_, target_
 * and scale_, which drawFrame settles before the first view is drawn. All of it, destruction
 * included, needs the GL context to be current.
 */
#include "engine/render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/gl_shaders.h"
#include "engine/render/window.h"
#include "platform/log.h"
#include "platform/mesh_builder.h"

namespace eng::render {

namespace {

// Interleaved mesh vertex as the GPU sees it.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    // Passed as normalised bytes, so 255 reaches the shader as 1.0.
    uint8_t color[4];
};
// The sizes without padding: 12 + 12 + 8 + 4 bytes for a mesh vertex, 12 + 8 + 4 for a particle
// and 8 + 8 + 4 for the canvas. A new field must also get its attribute pointer where the vertex
// arrays are set up.
static_assert(sizeof(GpuVertex) == 36);
static_assert(sizeof(ParticleVertex) == 24);
static_assert(sizeof(CanvasVertex) == 20);

// An offscreen colour target's texture: RGBA8, `w` x `h`, read filtered and clamped.
void allocateColorTexture(GLuint texture, int w, int h) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data only reserves the storage; the contents are undefined until something is drawn or
    // cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // There is one level only, and GL's default minifying filter expects mipmaps, which would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Attaches `color` (and `depth`, a renderbuffer of `w` x `h`, if not 0) to `fbo`; an incomplete
// target is logged by `what` it is for.
void attachTarget(GLuint fbo, GLuint color, GLuint depth, int w, int h, const char* what) {
    // The depth storage is renewed together with the colour texture, so that both cover the same w
    // x h.
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    // This framebuffer stays bound on return; whoever draws next has to bind its own target.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("Renderer: ", what, " target incomplete");
}

// One full-screen triangle into `into` (0: the window) with `program` reading `source`; depth
// test, culling and blending off for it, the depth test back on after.
void drawFullScreen(GLuint into, int w, int h, GLuint program, GLuint source, GLuint emptyVao,
                    const std::function<void()>& uniforms = {}) {
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program);
    // glUniform calls write to the program in use, so the callback has to run after glUseProgram.
    if (uniforms) uniforms();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    // A core profile refuses to draw without a bound vertex array, even one with no attributes.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

// Returns 0 after logging the compiler's message when the source is rejected. Otherwise the caller
// owns the shader and has to delete it.
GLuint compileShader(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log::error("Renderer: shader '", what, "' does not compile: ", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// One set of uniform locations shared by all the programs. A uniform that a program lacks stays at
// -1, which glUniform ignores silently, so the same setters work for different programs. Some code
// tests for -1 to tell the kinds apart: toSun in setViewUniforms and lightCount in drawItems.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, model = -1, normalMat = -1, texST = -1, color = -1, shadowVP = -1;
    GLint tex = -1, shadowMap = -1, eye = -1, toSun = -1, sunColor = -1, ambSky = -1,
          ambGround = -1, fog = -1, fogColor = -1, shadow = -1, emission = -1, lightCount = -1,
          lightPos = -1, lightDir = -1, lightColor = -1;
    GLint invViewProj = -1, top = -1, horizon = -1, ground = -1, screen = -1;
    GLint source = -1, center = -1, strength = -1, samples = -1;
    GLint shadowStrength = -1, shadowBias = -1, radius = -1;
    GLint cloud = -1, cloudColor = -1, cloudShade = -1, sunSize = -1;
    // Mutable because the setters receive the program as const; this only mirrors what its GL
    // uniforms hold.
    mutable uint32_t lightMask = 0;  // the view's lights its light uniforms hold now

    GLint loc(const char* n) const { return glGetUniformLocation(id, n); }
    // Needs a linked program, since locations are assigned at link time. Names that the linker
    // dropped as unused come back as -1 too.
    void lookUp() {
        viewProj = loc("uViewProj"); model = loc("uModel"); normalMat = loc("uNormalMat");
        texST = loc("uTexST"); color = loc("uColor"); shadowVP = loc("uShadowVP");
        tex = loc("uTex"); shadowMap = loc("uShadowMap"); eye = loc("uEye"); toSun = loc("uToSun");
        sunColor = loc("uSunColor"); ambSky = loc("uAmbSky"); ambGround = loc("uAmbGround");
        fog = loc("uFog"); fogColor = loc("uFogColor"); shadow = loc("uShadow");
        shadowStrength = loc("uShadowStrength"); shadowBias = loc("uShadowBias"); radius = loc("uRadius");
        emission = loc("uEmission"); lightCount = loc("uLightCount");
        lightPos = loc("uLightPos"); lightDir = loc("uLightDir"); lightColor = loc("uLightColor");
        invViewProj = loc("uInvViewProj"); top = loc("uTop"); horizon = loc("uHorizon");
        ground = loc("uGround"); screen = loc("uScreen"); source = loc("uSource");
        center = loc("uCenter"); strength = loc("uStrength"); samples = loc("uSamples");
        cloud = loc("uCloud"); cloudColor = loc("uCloudColor"); cloudShade = loc("uCloudShade");
        sunSize = loc("uSunSize");
    }
};

void setColor3(GLint l, Color c) { glUniform3f(l, c.r, c.g, c.b); }

// A threaded software rasteriser starts on what it has been handed while the rest of the
// view is still being submitted; every this many mesh draws it is handed more (see
// handOverToRasteriser). (A GPU needs no help, and a tiled mobile GPU would pay for every
// extra flush, so only software GL flushes.)
constexpr int kSoftwareFlushDraws = 8;

// How far below the horizon (the y of a unit direction) the sky dome reaches: its gradient has
// turned into the ground colour there (see kSkyVertex).
constexpr float kDomeSkirt = 0.25f;

// Owns every GL object it creates. Slots are chosen by the caller and index meshes_ and textures_
// directly, so the tables grow to the highest slot used.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(Window& w) : window_(w) {}
    ~GlBackend() override;
    bool init();

    bool headless() const override { return false; }
    std::string rendererName() const override { return rendererName_; }
    bool softwareRasteriser() const override { return software_; }
    int width() const override { return window_.drawableWidth(); }
    int height() const override { return window_.drawableHeight(); }
    void uploadMesh(uint32_t slot, const MeshData& data, MeshUsage usage) override;
    void releaseMesh(uint32_t slot) override;
    void uploadTexture(uint32_t slot, const TextureData& data, const TextureDef& def) override;
    void releaseTexture(uint32_t slot) override;
    void setAnisotropy(int samples) override;
    void drawFrame(const FramePlan& plan) override;
    void present() override { window_.swap(); }
    void finish() override { glFinish(); }
    bool readPixels(TextureData& out) override;

private:
    // A vao of 0 marks an empty slot, which the draw loops skip. The byte counts let uploadMesh
    // tell whether the existing storage fits.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizeiptr vboBytes = 0, iboBytes = 0;
    };

    bool buildProgram(Program& p, const char* vs, const char* fs, const char* defines,
                      const char* what);
    void handOverToRasteriser();
    void drawShadowPass(const FramePlan& plan);
    void drawView(const FramePlan& plan, const ViewPlan& v);
    void setViewUniforms(const Program& p, const FramePlan& plan, const ViewPlan& v);
    void setLights(const Program& p, const std::vector<LightData>& lights, uint32_t mask);
    void drawItems(const std::vector<DrawItem>& items, const std::vector<LightData>& lights);
    void drawParticles(const ViewPlan& v);
    void drawBlobs(const FramePlan& plan, const ViewPlan& v);
    void setBlend(bool additive);
    void drawSky(const FramePlan& plan, const ViewPlan& v);
    void applyFilter(const TextureDef& def);
    void drawCanvas(const CanvasRenderer& c, int w, int h);
    void ensurePostTarget(int w, int h);
    void ensureScaleTarget(int w, int h);
    void ensureAaTarget(int w, int h);
    void drawFxaa(GLuint into, int w, int h);
    void ensureMsaaTarget(int w, int h, int samples);
    void drawUpscale(const FramePlan& plan, GLuint source);
    void ensureQuadIndices(uint32_t quads);
    void bindTexture(uint32_t slot, int unit);
    const Program& programFor(const DrawItem& d) const;
    bool plainTexture(uint32_t slot) const;

    Window& window_;
    std::string version_;
    std::string rendererName_;
    bool software_ = false;
    int drawsSinceFlush_ = 0;
    GLsync handedOver_[2] = {nullptr, nullptr};  // the last two hand-overs, older first
    std::vector<GpuMesh> meshes_;
    std::vector<GLuint> textures_;
    // Runs parallel to textures_; setAnisotropy needs the definitions to set the filters again.
    std::vector<TextureDef> textureDefs_;
    int anisotropy_ = 1;
    float maxAnisotropy_ = 0;  // 0: the GL has no anisotropic filtering
    Program litShadow_, lit_, unlit_, skyMesh_, depth_, sky_, skyClouds_, horizon_, canvas_, blur_,
        upscale_, fxaa_;
    // Variants for draws with no texture (the white one): no texture read per pixel.
    Program plainLitShadow_, plainLit_, plainUnlit_, plainCanvas_;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    GLuint emptyVao_ = 0;
    // drawBlobs and drawParticles both use this vertex array and buffer, one after the other.
    // quadIbo_ holds a fixed index pattern for quadIboQuads_ quads.
    GLuint particleVao_ = 0, particleVbo_ = 0, quadIbo_ = 0;
    uint32_t quadIboQuads_ = 0;
    GLuint canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    GLuint postFbo_ = 0, postColor_ = 0, postDepth_ = 0;
    int postW_ = 0, postH_ = 0;
    GLuint scaleFbo_ = 0, scaleColor_ = 0, scaleDepth_ = 0;
    int scaleW_ = 0, scaleH_ = 0;
    GLuint aaFbo_ = 0, aaColor_ = 0;  // the scaled views after FXAA, before the stretch
    int aaW_ = 0, aaH_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaW_ = 0, msaaH_ = 0, msaaSamples_ = 0;
    GLuint target_ = 0;  // framebuffer the views draw into this frame
    int targetW_ = 0, targetH_ = 0;
    // From the plan's pixels to those of target_; drawView multiplies its viewport by it.
    float scale_ = 1;
    bool shadowReady_ = false;
    uint32_t whiteSlot_ = 0;
    int glErrorsLogged_ = 0;
};

// GL ignores deletion of the name 0, so targets that were never needed, and whatever a failed init
// did not reach, need no special case here.
GlBackend::~GlBackend() {
    for (GLsync f : handedOver_)
        if (f) glDeleteSync(f);
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (GLuint t : textures_)
        if (t) glDeleteTextures(1, &t);
    // A program added to the class has to be added here as well as in init.
    for (Program* p : {&litShadow_, &lit_, &unlit_, &skyMesh_, &depth_, &sky_, &skyClouds_, &horizon_,
                       &canvas_, &blur_, &upscale_, &fxaa_, &plainLitShadow_, &plainLit_, &plainUnlit_,
                       &plainCanvas_})
        if (p->id) glDeleteProgram(p->id);
    GLuint vaos[] = {emptyVao_, particleVao_, canvasVao_, skyVao_};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {particleVbo_, quadIbo_, canvasVbo_, canvasIbo_, skyVbo_, skyIbo_};
    glDeleteBuffers(6, bufs);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &postFbo_);
    glDeleteTextures(1, &postColor_);
    glDeleteRenderbuffers(1, &postDepth_);
    glDeleteFramebuffers(1, &scaleFbo_);
    glDeleteTextures(1, &scaleColor_);
    glDeleteRenderbuffers(1, &scaleDepth_);
    glDeleteFramebuffers(1, &aaFbo_);
    glDeleteTextures(1, &aaColor_);
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
}

bool GlBackend::buildProgram(Program& p, const char* vs, const char* fs, const char* defines,
                             const char* what) {
    // GLSL accepts a #version line only ahead of all other code, so version_ leads, then the
    // defines, then the body.
    std::string head = version_ + defines;
    GLuint v = compileShader(GL_VERTEX_SHADER, head + vs, what);
    GLuint f = compileShader(GL_FRAGMENT_SHADER, head + fs, what);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // An attached shader is only marked for deletion; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
        log::error("Renderer: shader '", what, "' does not link: ", buf);
        // p.id stays set after a failed link, and the destructor deletes it.
        return false;
    }
    p.lookUp();
    // Sampler values are kept by the program, so they are set once here: unit 0 for the colour
    // texture or source image, unit 1 for the shadow map. Every later bind has to keep to these
    // units.
    glUseProgram(p.id);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    if (p.source >= 0) glUniform1i(p.source, 0);
    return true;
}

bool GlBackend::init() {
    bool es = !epoxy_is_desktop_gl();
    int ver = epoxy_gl_version();
    // epoxy reports ten times the major version plus the minor one, so 3.3 is 33. A desktop
    // context with 32 is refused, while an ES context with 32 passes.
    if (ver < 30 || (!es && ver < 33)) {
        log::error("Renderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context has ", ver / 10, ".",
                   ver % 10);
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    rendererName_ = name ? name : "";
    software_ = isSoftwareRenderer(rendererName_);
    version_ = es ? shaders::kVersionEs : shaders::kVersionCore;
    // In the order of shaders::kPrograms.
    Program* programs[] = {&litShadow_, &lit_,       &unlit_,   &plainLitShadow_, &plainLit_, &plainUnlit_,
                           &plainCanvas_, &skyMesh_, &depth_,   &sky_,            &skyClouds_, &horizon_,
                           &canvas_,    &blur_,      &upscale_, &fxaa_};
    // This checks the count only. Two swapped entries would still compile and put the wrong shader
    // behind a member.
    static_assert(std::size(programs) == std::size(shaders::kPrograms));
    for (size_t i = 0; i < std::size(programs); ++i) {
        const shaders::ProgramSource& src = shaders::kPrograms[i];
        if (!buildProgram(*programs[i], src.vertex, src.fragment, src.defines, src.name)) return false;
    }
    // A software rasteriser samples anisotropically at several times the cost of trilinear
    // (a quarter of the frame rate at 4x on llvmpipe), so only a GPU gets it.
    if (!software_ && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                       epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);

    glGenVertexArrays(1, &emptyVao_);

    {
        MeshData dome = mesh::sphere(1.0f, 48, 24);  // fine enough for the per-vertex sun glow
        // Only the sky and a skirt below the horizon, down to where the dome's colour has
        // reached the ground colour (the view's clear colour below it): the ground and the
        // horizon ring cover the rest, and a software rasteriser pays for every pixel a
        // triangle covers, hidden or not.
        std::vector<uint32_t> kept;
        // The bound t + 2 < size leaves out an incomplete triple at the end.
        for (size_t t = 0; t + 2 < dome.indices.size(); t += 3) {
            const uint32_t* tri = &dome.indices[t];
            // The highest corner decides: a triangle with corners at -0.2, -0.3 and -0.3 stays,
            // one at -0.26, -0.3 and -0.3 goes.
            if (std::max({dome.positions[tri[0]].y, dome.positions[tri[1]].y, dome.positions[tri[2]].y}) > -kDomeSkirt)
                kept.insert(kept.end(), tri, tri + 3);
        }
        // The positions are not compacted, so the kept indices remain valid; the unused vertices
        // are simply never fetched.
        dome.indices = std::move(kept);
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &skyVbo_);
        glGenBuffers(1, &skyIbo_);
        glBindVertexArray(skyVao_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.positions.size() * sizeof(Vec3)),
                     dome.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        // The vertex array records the index buffer bound while it is current, so this has to
        // happen between binding skyVao_ and unbinding it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.indices.size() * 4),
                     dome.indices.data(), GL_STATIC_DRAW);
        skyIndexCount_ = static_cast<GLsizei>(dome.indices.size());
        glBindVertexArray(0);
    }

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &quadIbo_);
    // Locations 0, 2 and 3 carry position, uv and colour as in a mesh vertex, which is why the
    // unlit program can draw both layouts.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    // Particle vertices have no normal, and location 1 is not enabled in this array, so it reads
    // this constant up vector.
    glVertexAttrib3f(1, 0, 1, 0);
    // particleVao_ remembers this binding; ensureQuadIndices relies on it and binds only the
    // vertex array before it uploads.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);

    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glGenBuffers(1, &canvasIbo_);
    // The canvas layout has its own numbering: uv at 1 and colour at 2, where meshes have the
    // normal and the uv.
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, color)));
    // Recorded in canvasVao_, so drawCanvas can upload and draw indices without binding canvasIbo_
    // again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
    glBindVertexArray(0);

    // The shadow map exists from the start so the shadow sampler is always complete.
    glGenTextures(1, &shadowTex_);
    glGenFramebuffers(1, &shadowFbo_);
    // Rows of pixels are packed without padding, both for uploads and for readPixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

// ---- Resources ----

void GlBackend::uploadMesh(uint32_t slot, const MeshData& d, MeshUsage usage) {
    // The table may move when it grows, so the reference to the slot is taken only afterwards.
    if (meshes_.size() <= slot) meshes_.resize(slot + 1);
    GpuMesh& m = meshes_[slot];
    bool fresh = m.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    // The number of positions sets the vertex count. Shorter or missing arrays are filled up with
    // an up normal, a zero uv and a default Color32, so a mesh may come with positions and indices
    // alone.
    std::vector<GpuVertex> verts(d.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        GpuVertex& v = verts[i];
        Vec3 p = d.positions[i];
        Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3::up();
        Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2{};
        Color32 c = i < d.colors.size() ? d.colors[i] : Color32{};
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    GLenum hint = usage == MeshUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    auto vbytes = static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex));
    auto ibytes = static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t));
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Data of unchanged size overwrites the storage in place; any other size allocates anew. An
    // empty mesh also takes the second branch, which drops the old contents. The usage hint counts
    // only when storage is allocated.
    if (vbytes == m.vboBytes && vbytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, verts.data());
    else
        glBufferData(GL_ARRAY_BUFFER, vbytes, verts.data(), hint);
    m.vboBytes = vbytes;
    // The mesh's own vertex array has to be bound here, or the index buffer would be recorded in
    // another one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    if (ibytes == m.iboBytes && ibytes > 0)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, d.indices.data());
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, d.indices.data(), hint);
    m.iboBytes = ibytes;
    // Attribute pointers refer to the buffer's name and not to its storage, so this one setup
    // survives later uploads that reallocate it.
    if (fresh) {
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    }
    // Unbound so that a later index buffer binding cannot change this mesh.
    glBindVertexArray(0);
}

// Clearing the entry makes the draw loops skip the slot, and a later uploadMesh treats it as new.
// A slot beyond the table is ignored.
void GlBackend::releaseMesh(uint32_t slot) {
    if (slot >= meshes_.size()) return;
    GpuMesh& m = meshes_[slot];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m = {};
}

// Creates or replaces the texture in a slot. The pixels are sent as RGBA8, so d.pixels has to hold
// width x height entries.
void GlBackend::uploadTexture(uint32_t slot, const TextureData& d, const TextureDef& def) {
    if (textures_.size() <= slot) {
        // Both tables grow together, since setAnisotropy walks them with the same index.
        textures_.resize(slot + 1, 0);
        textureDefs_.resize(slot + 1);
    }
    GLuint& t = textures_[slot];
    if (!t) glGenTextures(1, &t);
    textureDefs_[slot] = def;
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.width, d.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 d.pixels.data());
    GLint wrap = def.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The mipmaps are derived from the base level, so they must be made after it has been
    // uploaded, and again on each new upload.
    if (def.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    applyFilter(def);
}

// Filters of the bound texture: trilinear with mipmaps, plus the level's anisotropy. Nearest
// texels only for textures made so (pixel-exact test patterns).
void GlBackend::applyFilter(const TextureDef& def) {
    bool linear = def.linear;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    GLint minf = linear ? GL_LINEAR : GL_NEAREST;
    if (def.mipmaps) minf = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minf);
    // Skipped where the GL has no such filtering, because the parameter would be an error there. A
    // request for 16 samples on hardware that allows 8 ends up as 8.
    if (maxAnisotropy_ > 0 && linear && def.mipmaps)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::clamp(static_cast<float>(anisotropy_), 1.0f, maxAnisotropy_));
}

// Textures already uploaded get their filters set again here; later ones pick up anisotropy_ in
// uploadTexture. Values below 1 count as 1, which is plain trilinear filtering.
void GlBackend::setAnisotropy(int samples) {
    samples = std::max(1, samples);
    if (samples == anisotropy_) return;
    anisotropy_ = samples;
    if (maxAnisotropy_ <= 0) return;
    for (size_t i = 0; i < textures_.size(); ++i) {
        // The same conditions as in applyFilter: the other textures do not depend on the level.
        if (!textures_[i] || !textureDefs_[i].linear || !textureDefs_[i].mipmaps) continue;
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        applyFilter(textureDefs_[i]);
    }
}

// A zero entry marks the slot as free. Items that still name it are drawn with the white texture,
// as bindTexture falls back to that.
void GlBackend::releaseTexture(uint32_t slot) {
    if (slot < textures_.size() && textures_[slot]) {
        glDeleteTextures(1, &textures_[slot]);
        textures_[slot] = 0;
    }
}

// An unknown or released slot falls back to the white texture, and to no texture if even that one
// is missing. The unit is left active, so a later plain glBindTexture acts on it.
void GlBackend::bindTexture(uint32_t slot, int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    if (slot >= textures_.size() || !textures_[slot]) slot = whiteSlot_;
    glBindTexture(GL_TEXTURE_2D, slot < textures_.size() ? textures_[slot] : 0);
}

// True where bindTexture would end up with the white texture. The two tests have to stay in step,
// or a plain program would be chosen for an item that has a texture.
bool GlBackend::plainTexture(uint32_t slot) const {
    return slot == whiteSlot_ || slot >= textures_.size() || !textures_[slot];
}

// Picks the cheapest program that fits the item. The shadowed variants need a map drawn in this
// very frame and an item that receives shadows; the plain ones leave out the texture read.
const Program& GlBackend::programFor(const DrawItem& d) const {
    bool plain = plainTexture(d.textureSlot);
    switch (d.shader) {
        case ShaderKind::Standard:
        case ShaderKind::Transparent:
            if (shadowReady_ && d.receiveShadows) return plain ? plainLitShadow_ : litShadow_;
            return plain ? plainLit_ : lit_;
        case ShaderKind::Unlit:
        case ShaderKind::Particle:
        case ShaderKind::Additive: return plain ? plainUnlit_ : unlit_;
        case ShaderKind::Sky: return skyMesh_;
    }
    // For a shader value that has no case above.
    return lit_;
}

// ---- Frame ----

void GlBackend::drawFrame(const FramePlan& plan) {
    glFrontFace(GL_CW);  // front faces are clockwise in our left-handed world
    glCullFace(GL_BACK);
    // Less-or-equal, because the sky lies exactly on the far plane and has to pass against a depth
    // cleared to 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, plan.width, plan.height);
    // glClear obeys the write masks as well as the scissor test, so both are opened before the
    // first clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The views do the clearing otherwise; without one, the canvas would be drawn over leftover
    // window contents.
    if (plan.views.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Reset each frame, so that a frame without a shadow pass does not use an old map.
    shadowReady_ = false;
    whiteSlot_ = plan.whiteTextureSlot;
    if (plan.shadow.enabled && !plan.shadow.casters.empty()) drawShadowPass(plan);
    // Below full scale, or with FXAA, the views draw into a texture; FXAA smooths it at its
    // own size, and one pass stretches it onto the window before the canvas, which always
    // draws at full resolution. Multisampled views draw into a multisampled target resolved
    // by a blit.
    float scale = std::clamp(plan.renderScale, 0.25f, 1.0f);
    scale_ = scale;
    const bool stretch = scale < 0.999f || plan.antiAlias == AntiAlias::Fxaa;
    const bool msaa = plan.antiAlias == AntiAlias::Msaa && plan.msaaSamples > 1 && !plan.views.empty();
    // A 1920 x 1080 frame at a scale of 0.5 gives a 960 x 540 target. The lower limit of 1 keeps a
    // tiny window from asking for an empty texture.
    targetW_ = stretch ? std::max(1, static_cast<int>(std::lround(plan.width * scale))) : plan.width;
    targetH_ = stretch ? std::max(1, static_cast<int>(std::lround(plan.height * scale))) : plan.height;
    if (stretch) ensureScaleTarget(targetW_, targetH_);
    if (msaa) ensureMsaaTarget(targetW_, targetH_, plan.msaaSamples);
    // ensureMsaaTarget leaves msaaFbo_ at 0 when it fails, and the views then go to the scaled
    // texture or straight to the window.
    target_ = msaa && msaaFbo_ ? msaaFbo_ : stretch ? scaleFbo_ : 0;
    for (const ViewPlan& v : plan.views) drawView(plan, v);
    // target_ and msaaFbo_ are both 0 when the views drew straight to the window, hence the second
    // test.
    if (target_ == msaaFbo_ && msaaFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stretch ? scaleFbo_ : 0);
        // Source and destination have the same rectangle, as GL ES demands when it resolves
        // samples; any stretching is left to the pass below.
        glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (stretch && !plan.views.empty()) {
        if (plan.antiAlias != AntiAlias::Fxaa) {
            drawUpscale(plan, scaleColor_);
        } else if (targetW_ == plan.width && targetH_ == plan.height) {
            drawFxaa(0, plan.width, plan.height);  // nothing to stretch
        } else {
            // FXAA cannot write to the texture it reads, so its result needs a target of its own
            // before the stretch.
            ensureAaTarget(targetW_, targetH_);
            drawFxaa(aaFbo_, targetW_, targetH_);
            drawUpscale(plan, aaColor_);
        }
    }
    if (plan.canvas && !plan.canvas->empty()) drawCanvas(*plan.canvas, plan.width, plan.height);
    glBindVertexArray(0);
    // Errors are polled once a frame, and at most five are logged in the life of the back end, so
    // a lasting error does not flood the log.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && glErrorsLogged_ < 5) {
        ++glErrorsLogged_;
        log::error("Renderer: GL error 0x", std::hex, e, " during the frame");
    }
}

// Draws the casters' depth as the light sees them. shadowReady_ is set at the very end, so an
// early return leaves the views of this frame on the programs without shadows.
void GlBackend::drawShadowPass(const FramePlan& plan) {
    const ShadowPlan& sp = plan.shadow;
    if (shadowSize_ != sp.mapSize) {
        shadowSize_ = sp.mapSize;
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns whether the reference depth is at most the stored
        // one, and not the depth itself. Linear filtering then softens the edge between lit and
        // shaded.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // There is no colour attachment, so the draw and read buffers are set to none. Both
        // settings belong to the framebuffer object and last beyond this call.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::error("Renderer: shadow map framebuffer incomplete; shadows are off");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Cleared before the scissor test is switched on, so the border texels get the far depth as
    // well.
    glClear(GL_DEPTH_BUFFER_BIT);
    // A clear one-texel border: lookups clamped to the edge read "lit".
    glEnable(GL_SCISSOR_TEST);
    // A 2048 map is drawn from 1 to 2046 in both directions; rows and columns 0 and 2047 keep the
    // cleared value.
    glScissor(1, 1, shadowSize_ - 2, shadowSize_ - 2);
    glEnable(GL_DEPTH_TEST);
    // Both sides of a surface cast a shadow, so thin or open meshes work whichever way they face
    // the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep surfaces, so that a lit
    // surface does not shade itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, sp.lightViewProjection.data());
    // No slot in the table matches this value, so the first caster binds its vertex array.
    uint32_t lastMesh = UINT32_MAX;
    for (const DrawItem& d : sp.casters) {
        if (d.meshSlot >= meshes_.size() || !meshes_[d.meshSlot].vao) continue;
        if (d.meshSlot != lastMesh) {
            glBindVertexArray(meshes_[d.meshSlot].vao);
            lastMesh = d.meshSlot;
        }
        glUniformMatrix4fv(depth_.model, 1, GL_FALSE, d.world.data());
        // The offset is in bytes of 32-bit indices: a first index of 300 starts at byte 1200.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowReady_ = true;
}

// The GL names are made once and kept; only their storage is renewed when the size changes. The
// other ensure functions for targets follow the same pattern.
void GlBackend::ensureScaleTarget(int w, int h) {
    if (scaleFbo_ && scaleW_ == w && scaleH_ == h) return;
    if (!scaleFbo_) {
        glGenFramebuffers(1, &scaleFbo_);
        glGenTextures(1, &scaleColor_);
        glGenRenderbuffers(1, &scaleDepth_);
    }
    scaleW_ = w;
    scaleH_ = h;
    allocateColorTexture(scaleColor_, w, h);
    attachTarget(scaleFbo_, scaleColor_, scaleDepth_, w, h, "scaled render");
}

// The scaled views stretched over the whole drawable: one full-screen triangle that reads the
// target as a filtered texture (cheaper on software GL than a scaling glBlitFramebuffer, which
// goes through a general blit shader).
void GlBackend::drawUpscale(const FramePlan& plan, GLuint source) {
    drawFullScreen(0, plan.width, plan.height, upscale_.id, source, emptyVao_);
}

// The views' target smoothed by FXAA into `into` (0: the window), pixel for texel.
void GlBackend::drawFxaa(GLuint into, int w, int h) {
    // Reads scaleColor_, so the views have to be finished there, resolved if multisampled. The
    // shader gets the size of that texture, which equals w x h in both places that call this.
    drawFullScreen(into, w, h, fxaa_.id, scaleColor_, emptyVao_, [this] {
        glUniform2f(fxaa_.screen, static_cast<float>(targetW_), static_cast<float>(targetH_));
    });
}

void GlBackend::ensureAaTarget(int w, int h) {
    if (aaFbo_ && aaW_ == w && aaH_ == h) return;
    if (!aaFbo_) {
        glGenFramebuffers(1, &aaFbo_);
        glGenTextures(1, &aaColor_);
    }
    aaW_ = w;
    aaH_ = h;
    allocateColorTexture(aaColor_, w, h);
    // No depth buffer: this target only receives a full-screen triangle drawn with the depth test
    // off.
    attachTarget(aaFbo_, aaColor_, 0, w, h, "anti-aliasing");
}

void GlBackend::ensureMsaaTarget(int w, int h, int samples) {
    if (msaaFbo_ && msaaW_ == w && msaaH_ == h && msaaSamples_ == samples) return;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Limited to what the GL offers: 8 samples asked for where 4 is the most gives 4.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
    if (!msaaFbo_) {
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
    }
    msaaW_ = w;
    msaaH_ = h;
    msaaSamples_ = samples;
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    // Colour and depth need the same sample count and size, or the framebuffer would be
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("Renderer: ", samples, "x multisampled target incomplete; drawing without multisampling");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &msaaFbo_);
        // Zero is what tells drawFrame to do without multisampling.
        msaaFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sized for one view and not for the frame, so blurred views of different sizes in one frame make
// it reallocate in turn.
void GlBackend::ensurePostTarget(int w, int h) {
    if (postFbo_ && postW_ == w && postH_ == h) return;
    if (!postFbo_) {
        glGenFramebuffers(1, &postFbo_);
        glGenTextures(1, &postColor_);
        glGenRenderbuffers(1, &postDepth_);
    }
    postW_ = w;
    postH_ = h;
    allocateColorTexture(postColor_, w, h);
    attachTarget(postFbo_, postColor_, postDepth_, w, h, "radial blur");
}

// Sets what stays the same for all items of a view. Uniforms belong to a program, so drawView
// calls this for each program its items may use.
void GlBackend::setViewUniforms(const Program& p, const FramePlan& plan, const ViewPlan& v) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, v.viewProjection.data());
    glUniform3f(p.eye, v.eye.x, v.eye.y, v.eye.z);
    bool fog = plan.fog.enabled && plan.fog.end > plan.fog.start;
    // Packed as start, inverse length and an on flag: fog from 50 to 250 sends 50, 0.005 and 1.
    // When the end is not beyond the start, zeros are sent and the division is avoided.
    glUniform4f(p.fog, plan.fog.start, fog ? 1.0f / (plan.fog.end - plan.fog.start) : 0.0f,
                fog ? 1.0f : 0.0f, 0);
    setColor3(p.fogColor, plan.fog.color);
    if (p.toSun < 0) return;  // unlit programs stop here
    glUniform3f(p.toSun, plan.toSun.x, plan.toSun.y, plan.toSun.z);
    setColor3(p.sunColor, plan.sunColor);
    setColor3(p.ambSky, plan.ambientSky);
    setColor3(p.ambGround, plan.ambientGround);
    glUniformMatrix4fv(p.shadowVP, 1, GL_FALSE, plan.shadow.lightViewProjection.data());
    glUniform1f(p.shadowStrength, std::clamp(plan.shadow.strength, 0.0f, 1.0f));
    glUniform1f(p.shadowBias, plan.shadow.bias);
    glUniform1i(p.lightCount, 0);
    // Mask bits index the lights of one view, so the same mask means other lights in the next
    // view. Resetting mask and count together makes drawItems send the lights afresh.
    p.lightMask = 0;
}

// The view's lights picked by `mask`, packed from index 0.
void GlBackend::setLights(const Program& p, const std::vector<LightData>& lights, uint32_t mask) {
    // Sized for kMaxLights; the loop's own limit keeps a longer list from writing past the end.
    float pos[FramePlan::kMaxLights * 4], dir[FramePlan::kMaxLights * 4],
        col[FramePlan::kMaxLights * 4];
    int n = 0;
    for (size_t i = 0; i < lights.size() && i < FramePlan::kMaxLights; ++i) {
        // A mask of binary 101 over three lights puts lights 0 and 2 at places 0 and 1 and sends a
        // count of 2.
        if (!(mask & (1u << i))) continue;
        const LightData& l = lights[i];
        // Each light becomes three vectors of four: position with the range, direction with the
        // outer cone's cosine, and colour.
        float* a = pos + 4 * n; a[0] = l.position.x; a[1] = l.position.y; a[2] = l.position.z; a[3] = l.range;
        float* b = dir + 4 * n; b[0] = l.direction.x; b[1] = l.direction.y; b[2] = l.direction.z; b[3] = l.cosOuter;
        float* c = col + 4 * n; c[0] = l.color.r; c[1] = l.color.g; c[2] = l.color.b; c[3] = 1;
        ++n;
    }
    glUniform1i(p.lightCount, n);
    p.lightMask = mask;
    if (n > 0) {
        glUniform4fv(p.lightPos, n, pos);
        glUniform4fv(p.lightDir, n, dir);
        glUniform4fv(p.lightColor, n, col);
    }
}

// Draws the items in the order given and sends GL only the state that differs from the item
// before. The trackers are local and begin at values that match nothing, because other passes
// change the same state between calls.
void GlBackend::drawItems(const std::vector<DrawItem>& items, const std::vector<LightData>& lights) {
    const Program* current = nullptr;
    uint32_t lastMesh = UINT32_MAX, lastTex = UINT32_MAX;
    int cull = -1;
    bool additive = false;
    for (const DrawItem& d : items) {
        if (d.meshSlot >= meshes_.size() || !meshes_[d.meshSlot].vao) continue;
        // Additive items may stand anywhere in the list, so the blend function follows them and is
        // put back after the loop.
        if ((d.shader == ShaderKind::Additive) != additive) {
            additive = !additive;
            setBlend(additive);
        }
        const Program& p = programFor(d);
        if (&p != current) {
            glUseProgram(p.id);
            current = &p;
        }
        // The mask is remembered per program, so switching between two programs does not resend
        // lights that each already holds. Programs without light uniforms have a lightCount of -1
        // and are left out.
        if (d.lightMask != p.lightMask && p.lightCount >= 0) setLights(p, lights, d.lightMask);
        if (d.meshSlot != lastMesh) {
            glBindVertexArray(meshes_[d.meshSlot].vao);
            lastMesh = d.meshSlot;
        }
        if (d.textureSlot != lastTex) {
            bindTexture(d.textureSlot, 0);
            lastTex = d.textureSlot;
        }
        // Items have to carry a material, as the pointer is followed without a test.
        const Material& m = *d.material;
        // `cull` starts at -1, so the first item sets the state whatever was left before.
        int wantCull = m.doubleSided ? 0 : 1;
        if (wantCull != cull) {
            if (wantCull) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
            cull = wantCull;
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, d.world.data());
        Mat4 inv = d.world.inverse();
        float nm[9];
        // The swapped indices give the transpose of the inverse, which keeps normals perpendicular
        // to the surface under uneven scaling: a stretch of 2 along x multiplies a normal's x by
        // 0.5.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) nm[c * 3 + r] = inv.m[r][c];
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
        glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform4f(p.texST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4));
        // The counter runs on across lists and views, so short lists add up to a flush too.
        if (software_ && ++drawsSinceFlush_ >= kSoftwareFlushDraws) handOverToRasteriser();
    }
    if (additive) setBlend(false);
}

// Straight alpha over what is behind, or added to it.
void GlBackend::setBlend(bool additive) {
    // The zero and one for alpha leave the target's alpha untouched by added light. In the other
    // case a source alpha of 0.25 mixes a quarter of the new colour with three quarters of the
    // old.
    if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Flushes the draws so far to the rasteriser, unless it still has the lot before the last
// to draw: then they wait for the next chance, so submission never stalls behind a slow
// raster (full-size views) while the rasteriser always has the next lot queued.
void GlBackend::handOverToRasteriser() {
    // Reset before the test, so after a refusal the next attempt comes another kSoftwareFlushDraws
    // draws later.
    drawsSinceFlush_ = 0;
    if (handedOver_[0]) {
        // A timeout of zero only polls and never blocks. Any answer other than a timeout counts as
        // finished, so a failed wait does not stop the hand-overs for good.
        if (glClientWaitSync(handedOver_[0], 0, 0) == GL_TIMEOUT_EXPIRED) return;
        glDeleteSync(handedOver_[0]);
    }
    // The newer fence moves down to become the older one. The first hand-over leaves slot 0 empty
    // and the second fills it, so the third is the first that can be put off.
    handedOver_[0] = handedOver_[1];
    handedOver_[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The flush also sends the fence itself; until it is sent, polling could never see it
    // signalled.
    glFlush();
}

// Makes sure the index buffer covers `quads` quads. It only grows, and since the pattern is the
// same for all quads, particles and blobs can share it.
void GlBackend::ensureQuadIndices(uint32_t quads) {
    if (quads <= quadIboQuads_) return;
    // At least doubled, to keep reallocations rare: from 100 quads, a need of 120 gives 200 and a
    // need of 500 gives 500.
    quadIboQuads_ = std::max(quads, quadIboQuads_ * 2);
    std::vector<uint32_t> idx;
    idx.reserve(quadIboQuads_ * 6);
    for (uint32_t q = 0; q < quadIboQuads_; ++q) {
        // Quad 2 starts at vertex 8 and gets 8, 9, 10, 8, 10, 11.
        uint32_t b = q * 4;
        // Corners come top-left, top-right, bottom-right, bottom-left: clockwise on screen.
        for (uint32_t k : {b, b + 1, b + 2, b, b + 2, b + 3}) idx.push_back(k);
    }
    // Binding the vertex array brings quadIbo_ with it as the index buffer.
    glBindVertexArray(particleVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
}

// Uploads the view's quads once, then makes one draw call per batch. It counts on drawView for
// blending, depth writes and the view uniforms of unlit_.
void GlBackend::drawParticles(const ViewPlan& v) {
    if (v.particleBatches.empty()) return;
    uint32_t quads = static_cast<uint32_t>(v.particleVertices.size() / 4);
    ensureQuadIndices(quads);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // drawBlobs may have filled this same buffer for the same view. Specifying the storage anew
    // lets its pending draws keep the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.particleVertices.size() * sizeof(ParticleVertex)),
                 v.particleVertices.data(), GL_STREAM_DRAW);
    const Program& p = unlit_;
    glUseProgram(p.id);
    Mat4 id = Mat4::identity();
    // The vertices are already in world space. drawItems leaves the values of its last item in
    // this program, so matrix, texture transform and emission are all set again.
    glUniformMatrix4fv(p.model, 1, GL_FALSE, id.data());
    float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
    glUniform4f(p.texST, 1, 1, 0, 0);
    glUniform3f(p.emission, 0, 0, 0);
    glDisable(GL_CULL_FACE);
    bool additive = false;
    for (const ParticleBatch& b : v.particleBatches) {
        if (b.additive != additive) setBlend(additive = b.additive);
        bindTexture(b.textureSlot, 0);
        glUniform4f(p.color, b.tint.r, b.tint.g, b.tint.b, b.tint.a);
        // From vertices to quads to index bytes: a first vertex of 40 is quad 10, index 60, byte
        // 240. This needs firstVertex to be a multiple of 4.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstVertex / 4) * 6 * 4));
    }
    if (additive) setBlend(false);
}

// Draws the blob shadows of a view in one call, through the particle buffers and the unlit
// program.
void GlBackend::drawBlobs(const FramePlan& plan, const ViewPlan& v) {
    if (v.blobVertices.empty()) return;
    ensureQuadIndices(static_cast<uint32_t>(v.blobVertices.size() / 4));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.blobVertices.size() * sizeof(ParticleVertex)),
                 v.blobVertices.data(), GL_STREAM_DRAW);
    const Program& p = unlit_;
    glUseProgram(p.id);
    Mat4 id = Mat4::identity();
    glUniformMatrix4fv(p.model, 1, GL_FALSE, id.data());
    glUniform4f(p.texST, 1, 1, 0, 0);
    glUniform3f(p.emission, 0, 0, 0);
    // The strength goes in as alpha, limited to 0..1, on top of the alpha of the spot texture and
    // the vertices.
    glUniform4f(p.color, 1, 1, 1, std::clamp(plan.blobStrength, 0.0f, 1.0f));
    bindTexture(plan.blobTextureSlot, 0);
    glDisable(GL_CULL_FACE);
    // Pulled towards the eye so the ground under a blob never wins the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    // Three blobs are 12 vertices and 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(v.blobVertices.size() / 4 * 6),
                   GL_UNSIGNED_INT, nullptr);
    // The offset is switched off again so that blended items and particles keep their true depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The dome (gradient, and at the richer levels sun and clouds) and the horizon ring, drawn
// after the opaque meshes so only uncovered pixels pay for them; both sit on the far plane.
void GlBackend::drawSky(const FramePlan& plan, const ViewPlan& v) {
    // The sky is tested against depth but does not write it, so it hides nothing that is drawn
    // later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Clouds need the quality level to allow them, a texture and some cover; if one is missing,
    // the dome is drawn without them.
    const bool clouds = plan.clouds && plan.sky.clouds.texture && plan.sky.clouds.cover > 0;
    if (plan.skyDome) {
        // The richer program is also used for the sun disc alone; it then gets a cover of 0 and
        // the white texture.
        const Program& p = clouds || (plan.clouds && plan.sky.sunSize > 0) ? skyClouds_ : sky_;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, v.viewProjection.data());
        glUniform3f(p.eye, v.eye.x, v.eye.y, v.eye.z);
        // Half the far distance keeps the dome well inside the view's range: with a far plane at
        // 1000 its radius is 500.
        glUniform1f(p.radius, v.farClip * 0.5f);
        setColor3(p.top, plan.sky.top);
        setColor3(p.horizon, plan.sky.horizon);
        setColor3(p.ground, plan.sky.ground);
        if (&p == &skyClouds_) {
            const CloudsDef& cd = plan.sky.clouds;
            glUniform3f(p.toSun, plan.toSun.x, plan.toSun.y, plan.toSun.z);
            setColor3(p.sunColor, plan.hasSun ? plan.sunColor : Color::black());
            glUniform1f(p.sunSize, plan.sky.sunSize);
            // Offsets wrap so the uv stays small (and exact) however long the race runs.
            float ox = std::fmod(cd.wind.x * plan.time, 1.0f), oy = std::fmod(cd.wind.y * plan.time, 1.0f);
            // Cover, scale and the two drift offsets: a wind of 0.02 after 130 s is 2.6, sent as
            // 0.6.
            glUniform4f(p.cloud, clouds ? std::clamp(cd.cover, 0.0f, 1.0f) : 0.0f, cd.scale, ox, oy);
            setColor3(p.cloudColor, cd.color);
            setColor3(p.cloudShade, cd.shade);
            bindTexture(clouds ? cd.texture.index : whiteSlot_, 0);
        }
        glBindVertexArray(skyVao_);
        glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_INT, nullptr);
    }
    // Comes after the dome: where both lie on the far plane, the less-or-equal test lets the later
    // one cover the earlier.
    if (plan.horizonIndexCount > 0 && plan.horizonMeshSlot < meshes_.size() && meshes_[plan.horizonMeshSlot].vao) {
        glUseProgram(horizon_.id);
        glUniformMatrix4fv(horizon_.viewProj, 1, GL_FALSE, v.viewProjection.data());
        glUniform3f(horizon_.eye, v.eye.x, v.eye.y, v.eye.z);
        glUniform1f(horizon_.radius, v.farClip * 0.5f);
        glBindVertexArray(meshes_[plan.horizonMeshSlot].vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(plan.horizonIndexCount), GL_UNSIGNED_INT, nullptr);
    }
}

// Draws one view into target_, or into the blur texture first when it has a radial blur. The order
// is clear, opaque items, sky, blob shadows, blended items, particles, and last the blur pass that
// brings the picture into target_.
void GlBackend::drawView(const FramePlan& plan, const ViewPlan& v) {
    int x = static_cast<int>(std::lround(v.viewport.x * scale_));
    int w = static_cast<int>(std::lround(v.viewport.width * scale_));
    int h = static_cast<int>(std::lround(v.viewport.height * scale_));
    // In a target 1080 high, a view at y 100 with a height of 300 starts at GL row 680.
    int yGl = targetH_ - static_cast<int>(std::lround(v.viewport.y * scale_)) - h;  // GL rows go up
    if (w <= 0 || h <= 0) return;
    bool blur = v.radialBlur.enabled;
    if (blur) {
        // The blur texture has just the view's size, so the view is drawn at its corner and not at
        // x, yGl.
        ensurePostTarget(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        // A multisampled target resolves only onto the same rectangle (GL ES): a blurred view
        // that keeps what is below it and does not start at the corner starts from black.
        bool canCopy = target_ != msaaFbo_ || !msaaFbo_ || (x == 0 && yGl == 0);
        if ((v.clear == ClearMode::DepthOnly || v.clear == ClearMode::Nothing) && canCopy) {
            // The blur reads the whole view, so what lies below it must be in the target too.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, postFbo_);
            // The sizes match, so the pixels are copied one to one.
            glBlitFramebuffer(x, yGl, x + w, yGl + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glViewport(x, yGl, w, h);
        // glClear ignores the viewport; without the scissor, clearing this view would wipe the
        // others in the same target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, yGl, w, h);
    }
    // A clear of the depth buffer does nothing while depth writes are off.
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (v.clear == ClearMode::SolidColor) {
        glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    } else if (v.clear == ClearMode::Sky) {
        // A clear is nearly free where the dome is a full-screen pass: without the dome the
        // colour a third of the way from the horizon to the top; with it the ground colour the
        // dome's skirt ends on.
        Color c = plan.skyDome ? plan.sky.ground : lerp(plan.sky.horizon, plan.sky.top, 0.35f);
        glClearColor(c.r, c.g, c.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    // DepthOnly keeps the colours of earlier views but not their depth, so this view lies on top
    // of them. Nothing leaves the depth standing too, so its items can be hidden by what was drawn
    // before.
    if (v.clear != ClearMode::Nothing) clear |= GL_DEPTH_BUFFER_BIT;
    if (clear) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Unit 1 is the one buildProgram gave to the shadow sampler.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // These are all the programs programFor can return, and unlit_ serves the blobs and particles
    // too. A program added there has to be listed here, or it would draw with the matrices of an
    // earlier view.
    for (const Program* p : {&litShadow_, &lit_, &unlit_, &skyMesh_, &plainLitShadow_, &plainLit_,
                             &plainUnlit_})
        setViewUniforms(*p, plan, v);
    drawItems(v.opaque, v.lights);
    if (v.clear == ClearMode::Sky) drawSky(plan, v);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but do not hide each other; their order far
    // to near does that work.
    glDepthMask(GL_FALSE);
    // Blobs come first, so that glass and particles above the ground blend over the shadows.
    drawBlobs(plan, v);
    drawItems(v.blended, v.lights);
    drawParticles(v);
    // Depth writes go back on for the passes and clears that follow.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (blur) {
        glBindFramebuffer(GL_FRAMEBUFFER, target_);
        glViewport(x, yGl, w, h);
        // The blurred picture replaces the whole view rectangle, whatever depth target_ holds.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(blur_.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, postColor_);
        // Our viewport uv has y down; the GL texture has row 0 at the bottom.
        glUniform2f(blur_.center, v.radialBlur.center.x, 1.0f - v.radialBlur.center.y);
        glUniform1f(blur_.strength, std::clamp(v.radialBlur.strength, 0.0f, 1.0f));
        glUniform1i(blur_.samples, std::clamp(v.radialBlur.samples, 2, 16));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
    }
    // A blit obeys the scissor test too: left on, it would cut the multisample resolve in
    // drawFrame to the last view's rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// Replays the recorded commands into the window. Geometry is uploaded once for the whole list, and
// each command is one draw call with its own clip and texture. The order of the commands alone
// decides what lies on top, so depth is off.
void GlBackend::drawCanvas(const CanvasRenderer& c, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The canvas was laid out at its own size; stretch it if the drawable changed since.
    for (const Program* p : {&canvas_, &plainCanvas_}) {
        // Both programs need the canvas size, since the loop below may switch between them at any
        // command.
        glUseProgram(p->id);
        glUniform2f(p->screen, static_cast<float>(c.width() > 0 ? c.width() : w),
                    static_cast<float>(c.height() > 0 ? c.height() : h));
    }
    // The loop above leaves its last entry in use, so this has to name that same program.
    const Program* current = &plainCanvas_;
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices().size() * sizeof(CanvasVertex)),
                 c.vertices().data(), GL_STREAM_DRAW);
    // Goes into canvasIbo_, which canvasVao_ has carried since init.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.indices().size() * 4),
                 c.indices().data(), GL_STREAM_DRAW);
    // Clip rectangles are in canvas pixels but the scissor works in window pixels: a canvas 1280
    // wide on a drawable of 1920 gives a factor of 1.5.
    float sx = c.width() > 0 ? static_cast<float>(w) / c.width() : 1;
    float sy = c.height() > 0 ? static_cast<float>(h) / c.height() : 1;
    for (const CanvasCommand& cmd : c.commands()) {
        if (cmd.clipped) {
            glEnable(GL_SCISSOR_TEST);
            int cx = static_cast<int>(cmd.clip.x * sx), cw = static_cast<int>(cmd.clip.width * sx);
            int ch = static_cast<int>(cmd.clip.height * sy);
            // The scissor counts from the bottom: in a drawable 720 high, an unscaled clip at y
            // 100 with a height of 200 starts at row 420.
            int cy = h - static_cast<int>(cmd.clip.y * sy) - ch;
            // glScissor raises an error for a negative size, so it is held at 0, which draws
            // nothing.
            glScissor(cx, cy, std::max(0, cw), std::max(0, ch));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        uint32_t slot = cmd.texture ? cmd.texture.index : whiteSlot_;
        const Program* want = plainTexture(slot) ? &plainCanvas_ : &canvas_;
        if (want != current) {
            glUseProgram(want->id);
            current = want;
        }
        bindTexture(slot, 0);
        // The indices were rebased when they were recorded, so all commands share one vertex
        // buffer and need only their byte offset.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * 4));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Copies the window's picture with the top row first. It has to be called before present(), as the
// contents of the back buffer are undefined after a swap. An empty drawable returns false and
// leaves `out` as it was.
bool GlBackend::readPixels(TextureData& out) {
    int w = width(), h = height();
    if (w <= 0 || h <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TextureData img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    std::vector<Color32> rows(img.pixels.size());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // In a picture three rows high, GL row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    for (int y = 0; y < h; ++y)  // GL's row 0 is the bottom one
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(y) * w, w,
                    img.pixels.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
    // Blending leaves arbitrary alpha in the window's buffer; the picture is meant to be opaque.
    for (Color32& p : img.pixels) p.a = 255;
    out = std::move(img);
    return true;
}

}  // namespace

// Looks for a known rasteriser name anywhere in the string, ignoring case, because drivers add
// further text around it. An empty string counts as hardware.
bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
    // have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

// Returns null when init fails, which has then logged the reason. The back end keeps a reference
// to the window, so the window has to outlive it.
std::unique_ptr<RenderBackend> createGlBackend(Window& window) {
    auto b = std::make_unique<GlBackend>(window);
    if (!b->init()) return nullptr;
    return b;
}

}  // namespace eng::render
