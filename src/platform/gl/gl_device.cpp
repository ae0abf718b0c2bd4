/*
 * Draws one frame's list with OpenGL into an image of its own, then copies that image to the
 * window. Render first draws the sun's depth map, then meshes and loose triangles in opaque,
 * see-through and overlay passes, then blur, interface and flat screen shapes. Before the passes,
 * the draws are sorted and merged into batches and their data is uploaded. Meshes and textures get
 * a GPU copy on first use, stored on the objects themselves and refreshed when their revision
 * changes. Steps share OpenGL's global state, so many of them depend on what the one before left
 * bound.
 */
#include "platform/gl/gl_device.h"

#include "platform/gl/gl_api.h"
#include "platform/shadow_view.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

namespace vk::gl {
namespace {

// ---------------------------------------------------------------- shaders

constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  // Inverse transpose of a rotation-and-scale matrix: divide by the squared scales.
  mat3 m = mat3(model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s2, vec3(1e-8)));
  // Looked up a little off the surface, so a face never shadows itself.
  vec3 lifted = w.xyz + normalize(vNormal + vec3(1e-6)) * uShadowNormalOffset;
  vShadow = (uShadowViewProj * vec4(lifted, 1.0)).xyz * 0.5 + 0.5;
  vUv = aUv * iUv.xy + iUv.zw;
  vColor = iColor;
  gl_Position = uViewProj * w;
}
)";

// Loose triangles arrive in world space, so there is no model matrix, and they share one upward
// normal, so their lighting does not depend on how they are tilted. The outputs must match those
// of kMeshVs, as both feed kSurfaceFs. DrawScreen reuses this stage with positions in pixels and
// an orthographic uViewProj.
constexpr const char* kDynamicVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec4 uUvTransform;
uniform vec4 uTint;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
void main() {
  vWorld = aPos;
  vNormal = vec3(0.0, 1.0, 0.0);
  vShadow = (uShadowViewProj * vec4(aPos, 1.0)).xyz * 0.5 + 0.5;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor * uTint;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Sun (Lambert) with its shadow, ambient light and distance fog. At quality
// off the ambient is one colour with a little sky-over-ground shading; at
// low and high it blends from the ground's colour (faces pointing down) to
// the sky's (faces pointing up), and the sun is looked up in the shadow map:
// one bilinear depth comparison at low (four texels weighed), four of them
// spread around the point at high (sixteen), so low-poly edges throw soft
// shadows that do not flicker as the camera moves.
constexpr const char* kSurfaceFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uFogOn;
uniform int uAdditive;
uniform int uQuality;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

float SunVisible() {
  if (uQuality == 0) return 1.0;
  vec3 p = vShadow;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float lit;
  if (uQuality == 1) {
    lit = texture(uShadowMap, p);
  } else {
    vec2 o = uShadowTexel * 1.25;
    lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2( o.x, -o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-o.x,  o.y), p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2( o.x,  o.y), p.z));
    lit *= 0.25;
  }
  return mix(1.0, lit, uShadowStrength);
}

void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  vec3 rgb = c.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = uQuality == 0 ? uAmbient * (0.75 + 0.25 * n.y) : mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
    if (sun > 0.0) sun *= SunVisible();
    rgb = c.rgb * (ambient + uSunColor * sun);
  }
  if (uFogOn == 1) {
    float f = clamp((length(vWorld - uCamPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    rgb = uAdditive == 1 ? rgb * (1.0 - f) : mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, c.a);
}
)";

// The shadow map: depth only, as seen from the sun.
constexpr const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

constexpr const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Outlines: the back faces of each part, grown by a few pixels' worth
// of world units at its distance, so they show as a line around its edges.
// Every primitive fits the unit cube, so growing by w on every side is
// scaling each axis by 1 + 2w / size.
constexpr const char* kOutlineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uWorldPerPixel;  // world units per pixel at one unit of distance
uniform float uWidthPixels;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 size = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  float w = uWidthPixels * uWorldPerPixel * length(model[3].xyz - uCamPos);
  vec3 grown = aPos * (1.0 + 2.0 * w / max(size, vec3(1e-4)));
  gl_Position = uViewProj * (model * vec4(grown, 1.0));
}
)";

constexpr const char* kOutlineFs = R"(#version 330 core
uniform vec3 uColor;
out vec4 fragColor;
void main() { fragColor = vec4(uColor, 1.0); }
)";

// The two outlines: width in pixels and colour.
constexpr float kDarkOutlinePixels = 1.0f;
constexpr float kSelectedOutlinePixels = 2.2f;
constexpr float kDarkOutline[3] = {0.07f, 0.07f, 0.09f};
constexpr float kSelectedOutline[3] = {1.0f, 1.0f, 1.0f};

// Builds one triangle from the vertex number alone, with no buffer: 0, 1 and 2 give p = (0, 0),
// (2, 0) and (0, 2), hence the clip positions (-1, -1), (3, -1) and (-1, 3). The part inside the
// view is the whole picture, where vUv runs from 0 to 1.
constexpr const char* kFullscreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One direction of a separable Gaussian blur, nine taps.
constexpr const char* kBlurFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  const float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);
  vec4 s = texture(uTex, vUv) * w[0];
  for (int i = 1; i < 5; ++i) {
    s += texture(uTex, vUv + uStep * float(i)) * w[i];
    s += texture(uTex, vUv - uStep * float(i)) * w[i];
  }
  fragColor = s;
}
)";

// A uMix of 0 shows the sharp scene and 1 the blurred one; alpha is forced to 1 so the result
// stays opaque.
constexpr const char* kCompositeFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBlur;
uniform float uMix;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(texture(uScene, vUv).rgb, texture(uBlur, vUv).rgb, uMix), 1.0);
}
)";

// Returns 0 on failure, which GL never gives to a real shader, so callers can test the name
// directly. The log buffer is zeroed and one byte held back, so a long message still ends
// properly.
GLuint Compile(GLenum type, const char* src, std::string* error) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Once attached, a deleted shader is only marked, and GL frees it together with the program, so
// both can be given up before the link result is known. Returns 0 on failure, with the driver's
// text in error when a string was passed.
GLuint Link(const char* vs, const char* fs, std::string* error) {
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Uniform locations of the two surface programs (same fragment stage).
struct SurfaceProgram {
  // A location stays -1 when the program lacks the uniform, as with uTint in the mesh program and
  // uShadowNormalOffset in the dynamic one. GL ignores writes to -1, which lets SetFrameUniforms
  // treat both programs alike.
  GLuint id = 0;
  GLint viewProj = -1, tex = -1, lit = -1, fogOn = -1, additive = -1, sunDir = -1, sunColor = -1,
        ambient = -1, camPos = -1, fogColor = -1, fogRange = -1, uvTransform = -1, tint = -1;
  GLint quality = -1, ambientGround = -1, shadowStrength = -1, shadowTexel = -1, shadowMap = -1,
        shadowViewProj = -1, shadowNormalOffset = -1;

  void Locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    tex = glGetUniformLocation(id, "uTex");
    lit = glGetUniformLocation(id, "uLit");
    fogOn = glGetUniformLocation(id, "uFogOn");
    additive = glGetUniformLocation(id, "uAdditive");
    sunDir = glGetUniformLocation(id, "uSunDir");
    sunColor = glGetUniformLocation(id, "uSunColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    camPos = glGetUniformLocation(id, "uCamPos");
    fogColor = glGetUniformLocation(id, "uFogColor");
    fogRange = glGetUniformLocation(id, "uFogRange");
    uvTransform = glGetUniformLocation(id, "uUvTransform");
    tint = glGetUniformLocation(id, "uTint");
    quality = glGetUniformLocation(id, "uQuality");
    ambientGround = glGetUniformLocation(id, "uAmbientGround");
    shadowStrength = glGetUniformLocation(id, "uShadowStrength");
    shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    shadowMap = glGetUniformLocation(id, "uShadowMap");
    shadowViewProj = glGetUniformLocation(id, "uShadowViewProj");
    shadowNormalOffset = glGetUniformLocation(id, "uShadowNormalOffset");
  }
};

// ---------------------------------------------------------------- GPU copies

// GPU copies remember the device that made them: a copy made by a device
// that is gone (its context with it) is neither used nor deleted.
struct GpuMesh {
  // Weak, so a mesh that outlives the device does not keep the token alive; the destructor can
  // then tell that the device is gone and leave its names alone.
  std::weak_ptr<int> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  ~GpuMesh() {
    if (owner.expired()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct GpuTexture {
  std::weak_ptr<int> owner;
  GLuint id = 0;
  ~GpuTexture() {
    if (!owner.expired()) glDeleteTextures(1, &id);
  }
};

// Tokens are compared, not just tested for life, so one device does not use names made by another.
// A null copy counts as not owned, which makes Upload and TextureOf create one.
template <class T>
bool OwnedBy(const T* gpu, const std::shared_ptr<int>& token) {
  return gpu && !gpu->owner.expired() && gpu->owner.lock() == token;
}

// Vertex data for one instance: the matrix columns feed attributes 3 to 6, the colour 7 and uv 8.
// A new field also needs an attribute in kMeshVs and a pointer in DrawMeshPass.
struct Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 uv;
};

// An image the frame is drawn into (colour texture, optional depth).
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Rebuilds only when the size changes, so it can be called every frame. withDepth counts only on
  // a rebuild, so a target has to be asked for the same way each time: scene with depth, the
  // others without. A rebuild leaves the new framebuffer bound.
  void Ensure(int w, int h, bool withDepth) {
    if (fbo && w == width && h == height) return;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
  }

  void Release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = color = depth = 0;
  }
};

// A depth texture the sun's view is drawn into, read with depth comparison
// and bilinear filtering (each look-up already weighs four texels).
GLuint MakeShadowTexture(int size) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a look-up gives the share of texels whose stored depth is at or beyond the
  // point asked about: 1 means nothing nearer the sun was drawn there. GL_LEQUAL lets a surface at
  // exactly the stored depth count as lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  return id;
}

struct ShadowTarget {
  GLuint fbo = 0, depth = 0;
  int size = 0;

  void Ensure(int s) {
    if (fbo && s == size) return;
    Release();
    size = s;
    depth = MakeShadowTexture(s);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so colour writing and reading are switched off for the
    // framebuffer to be complete with depth alone.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  void Release() {
    if (depth) glDeleteTextures(1, &depth);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = depth = 0;
    size = 0;
  }
};

// The numbers are the drawing order: Render counts from 0 to 2 and the sorts compare them.
enum class Pass : int { Opaque = 0, Transparent = 1, Overlay = 2 };

// World units of depth within which see-through draws are grouped by kind.
constexpr float kTransparentSlab = 12.0f;

// The parts of a surface other than its texture, as one number for ordering.
int SurfaceKey(const SurfaceState& s) {
  // lit and overlay take the two low bits and the blend mode sits above them, so different
  // combinations get different numbers: a mode numbered 1, lit and not overlay, gives 1 * 4 + 2 =
  // 6.
  return int(s.blend) * 4 + (s.lit ? 2 : 0) + (s.overlay ? 1 : 0);
}

// Overlay is tested first, so an opaque overlay surface still goes last, and the shadow and
// outline builders, which ask for Pass::Opaque, leave it out.
Pass PassOf(const SurfaceState& s) {
  if (s.overlay) return Pass::Overlay;
  return s.blend == BlendMode::Opaque ? Pass::Opaque : Pass::Transparent;
}

}  // namespace

// ---------------------------------------------------------------- device

struct Device::Impl {
  // Its identity stands for this device. GPU copies hold it weakly and it dies with Impl, which is
  // how copies left on meshes and textures learn that their names are no longer usable.
  std::shared_ptr<int> token = std::make_shared<int>(0);
  SurfaceProgram meshProg, dynProg;
  GLuint blurProg = 0, compositeProg = 0;
  GLint blurTex = -1, blurStep = -1, compScene = -1, compBlur = -1, compMix = -1;
  GLuint emptyVao = 0;
  GLuint instanceBuffer = 0;
  std::size_t instanceCapacity = 0;
  GLuint dynVao = 0, dynBuffer = 0;
  std::size_t dynCapacity = 0;
  GLuint whiteTexture = 0;
  Target scene, blurA, blurB, output;
  // The picture of the last Render: scene, or output when it was blurred. Null until the first
  // Render, which ReadPixels answers with an empty image.
  const Target* shown = nullptr;
  GLuint depthProg = 0;
  GLint depthViewProj = -1;
  ShadowTarget shadowMap;
  GLuint noShadowTexture = 0;  // stands in for the map when shadows are off
  GLuint shadowBuffer = 0;
  std::size_t shadowCapacity = 0;
  SunShadowView shadowView;
  bool shadowOn = false;
  std::vector<std::uint32_t> casters;
  std::vector<glm::mat4> casterModels;
  struct ShadowBatch {
    const Mesh* mesh;
    std::uint32_t first, count;
  };
  std::vector<ShadowBatch> shadowBatches;
  GLuint outlineProg = 0;
  GLint outlineViewProj = -1, outlineCamPos = -1, outlineWorldPerPixel = -1, outlineWidth = -1, outlineColor = -1;
  GLuint outlineBuffer = 0;
  std::size_t outlineCapacity = 0;
  std::vector<std::uint32_t> outlined;
  std::vector<glm::mat4> outlineModels;
  struct OutlineBatch {
    const Mesh* mesh;
    Outline kind;
    std::uint32_t first, count;
  };
  std::vector<OutlineBatch> outlineBatches;
  std::function<int(int, int)> overlay;  // the interface, drawn over the finished frame

  // Kept between frames so a steady scene draws without allocating.
  struct Keyed {
    std::uint32_t index;
    int pass;
    float depth;
  };
  // Scratch space shared by BuildMeshBatches and BuildDynamicBatches; each clears it first, so its
  // content does not outlast the next builder.
  std::vector<Keyed> order;
  std::vector<Instance> instances;
  struct Batch {
    const Mesh* mesh;
    SurfaceState surface;
    std::uint32_t first, count;
    int pass;
  };
  std::vector<Batch> batches;
  std::vector<DynamicVertex> dynVertices;
  struct DynBatch {
    DynamicRun run;  // first/count into dynVertices
    int pass;
  };
  std::vector<DynBatch> dynBatches;

  // Also runs after an Init that stopped halfway: GL's delete calls ignore the name 0, so members
  // that were never filled need no test. The context must still be current.
  ~Impl() {
    scene.Release();
    blurA.Release();
    blurB.Release();
    output.Release();
    shadowMap.Release();
    glDeleteProgram(depthProg);
    glDeleteProgram(outlineProg);
    glDeleteBuffers(1, &outlineBuffer);
    glDeleteTextures(1, &noShadowTexture);
    glDeleteBuffers(1, &shadowBuffer);
    glDeleteProgram(meshProg.id);
    glDeleteProgram(dynProg.id);
    glDeleteProgram(blurProg);
    glDeleteProgram(compositeProg);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &dynVao);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &dynBuffer);
    glDeleteTextures(1, &whiteTexture);
  }

  // Returns the mesh's up-to-date GPU copy, owned by mesh.deviceData. A copy of this device with
  // the right revision is returned at once; otherwise the buffers are filled, and the vertex array
  // is made only when there is no usable copy. An upload changes the bound vertex array and array
  // buffer, so callers bind theirs after this call, not before.
  GpuMesh* Upload(const Mesh& mesh) {
    auto* gpu = static_cast<GpuMesh*>(mesh.deviceData.get());
    if (!OwnedBy(gpu, token)) gpu = nullptr;
    if (gpu && mesh.deviceRevision == mesh.revision()) return gpu;
    if (!gpu) {
      auto fresh = std::make_shared<GpuMesh>();
      fresh->owner = token;
      glGenVertexArrays(1, &fresh->vao);
      glGenBuffers(1, &fresh->vbo);
      glGenBuffers(1, &fresh->ibo);
      gpu = fresh.get();
      mesh.deviceData = std::move(fresh);
      glBindVertexArray(gpu->vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      // The vertex array records this binding, unlike that of GL_ARRAY_BUFFER, so on a later
      // upload binding the vertex array is enough to reach the right index buffer.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
      // Attributes 3 to 8 advance once per instance. Their pointers are set at each draw instead,
      // because the shadow, outline and mesh passes read different buffers and each batch has its
      // own start.
      for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
    } else {
      glBindVertexArray(gpu->vao);
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu->indexCount = GLsizei(mesh.indices.size());
    mesh.deviceRevision = mesh.revision();
    return gpu;
  }

  // A missing or empty image gives the white texture, so an untextured surface keeps its plain
  // colour in the shared shader. An upload binds the texture on the active unit, which is why
  // ApplySurface selects unit 0 first: on unit 1 it would push out the shadow map.
  GLuint TextureOf(const Texture* tex) {
    if (!tex || tex->pixels.empty() || tex->width <= 0 || tex->height <= 0) return whiteTexture;
    auto* gpu = static_cast<GpuTexture*>(tex->deviceData.get());
    if (!OwnedBy(gpu, token)) gpu = nullptr;
    if (gpu && tex->deviceRevision == tex->revision()) return gpu->id;
    if (!gpu) {
      auto fresh = std::make_shared<GpuTexture>();
      fresh->owner = token;
      glGenTextures(1, &fresh->id);
      gpu = fresh.get();
      tex->deviceData = std::move(fresh);
    }
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex->pixels.data());
    const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Mipmaps come from the pixels just uploaded, so each new revision rebuilds them. GL_NEAREST
    // reads only the base level and needs none.
    if (tex->smooth) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    tex->deviceRevision = tex->revision();
    return gpu->id;
  }

  // Comes after DrawShadowMap, or after the reset of shadowView when shadows are off, because it
  // reads shadowOn, the map's size and its matrix. Uniforms belong to one program, so Render calls
  // this for both surface programs.
  void SetFrameUniforms(const SurfaceProgram& p, const FrameSettings& s, const glm::mat4& viewProj) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(p.tex, 0);
    // Normalising a zero vector would give NaN and spoil the lit pixels, so a missing direction
    // becomes straight down.
    const glm::vec3 sunDir = glm::length(s.light.sunDirection) > 0.0f ? glm::normalize(s.light.sunDirection)
                                                                        : glm::vec3(0, -1, 0);
    glUniform3fv(p.sunDir, 1, glm::value_ptr(sunDir));
    const glm::vec3 sun = s.light.sunColor * s.light.sunIntensity;
    glUniform3fv(p.sunColor, 1, glm::value_ptr(sun));
    glUniform3fv(p.ambient, 1, glm::value_ptr(s.light.ambient));
    const glm::vec3 camPos(s.camera.cameraToWorld[3]);
    glUniform3fv(p.camPos, 1, glm::value_ptr(camPos));
    glUniform3fv(p.fogColor, 1, glm::value_ptr(s.light.fogColor));
    glUniform2f(p.fogRange, s.light.fogStart, s.light.fogEnd);
    glUniform1i(p.fogOn, s.light.fog ? 1 : 0);
    // With shadows off the shader gets 0 and does not read the map, whatever the shadow values
    // below hold.
    glUniform1i(p.quality, shadowOn ? int(s.shadowQuality) : 0);
    glUniform3fv(p.ambientGround, 1, glm::value_ptr(s.light.ambientGround));
    glUniform1f(p.shadowStrength, std::clamp(s.light.shadowStrength, 0.0f, 1.0f));
    glUniform1i(p.shadowMap, 1);
    glUniformMatrix4fv(p.shadowViewProj, 1, GL_FALSE, glm::value_ptr(shadowView.viewProj));
    const float texel = shadowMap.size > 0 ? 1.0f / float(shadowMap.size) : 0.0f;
    glUniform2f(p.shadowTexel, texel, texel);
    glUniform1f(p.shadowNormalOffset, shadowView.texelWorld * 1.5f);
  }

  // ---------------------------------------------------------------- the sun's shadow

  // The opaque draws that throw a shadow, grouped by mesh alone (their
  // colours and textures do not matter to the sun): a crowd of units made
  // of a few primitives costs a few draw calls.
  void BuildShadowBatches(const DrawList& list) {
    casters.clear();
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& d = list.meshes[i];
      if (d.castShadows && PassOf(d.surface) == Pass::Opaque) casters.push_back(i);
    }
    // std::less gives unrelated pointers a dependable order, which plain < does not promise. The
    // order itself means nothing; it only brings equal meshes together, and the index keeps the
    // list's order among them.
    std::sort(casters.begin(), casters.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (list.meshes[a].mesh != list.meshes[b].mesh) return std::less<>()(list.meshes[a].mesh, list.meshes[b].mesh);
      return a < b;
    });
    casterModels.clear();
    shadowBatches.clear();
    for (const std::uint32_t i : casters) {
      const MeshDraw& d = list.meshes[i];
      // A batch starts where the mesh changes, and its first is the number of models stored so
      // far: cube, cube, sphere gives {cube, 0, 2} and {sphere, 2, 1}. This holds only while
      // models are pushed in the sorted order.
      if (!shadowBatches.empty() && shadowBatches.back().mesh == d.mesh) ++shadowBatches.back().count;
      else shadowBatches.push_back({d.mesh, std::uint32_t(casterModels.size()), 1});
      casterModels.push_back(d.model);
    }
  }

  // Draws the solid casters' depth as the sun sees it and sets shadowView for SetFrameUniforms. It
  // leaves the shadow framebuffer and viewport bound and culling off; Render puts back the first
  // two, and DrawMeshPass turns culling on again.
  void DrawShadowMap(const DrawList& list, const CameraView& cam, FrameStats& stats) {
    const int size = list.settings.shadowQuality == ShadowQuality::High ? 1536 : 1024;
    shadowMap.Ensure(size);
    SunShadowFit fit;
    fit.mapSize = size;
    shadowView = FitSunShadow(cam, list.settings.light.sunDirection, fit);
    BuildShadowBatches(list);

    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    const std::size_t bytes = casterModels.size() * sizeof(glm::mat4);
    // At least doubling keeps a slowly growing scene from raising the size each frame: 5000 bytes
    // wanted with 4096 held gives 8192. glBufferData without data then gives fresh storage, so the
    // driver need not wait for draws that still read the old one.
    if (bytes > shadowCapacity) shadowCapacity = std::max<std::size_t>(bytes, shadowCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<std::size_t>(shadowCapacity, 64)), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), casterModels.data());

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides: the ground's planes and thin parts have one face only.
    glDisable(GL_CULL_FACE);
    // Stores depths a little farther from the sun than the surface is, more so on slopes, so a lit
    // face does not fail the comparison with its own rounded depth. It is switched off after the
    // loop, or the scene's depths would shift too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProg);
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(shadowView.viewProj));
    for (const ShadowBatch& b : shadowBatches) {
      GpuMesh* gpu = Upload(*b.mesh);
      glBindVertexArray(gpu->vao);
      // Upload may have left the mesh's own vertex buffer bound, and the pointers below refer to
      // whichever buffer is bound now.
      glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
      // GL 3.3 has no draw call with a starting instance, so the start goes into the pointers: a
      // batch with first = 10 begins 10 * 64 = 640 bytes in, and each matrix column lies 16 bytes
      // after the last.
      const std::size_t base = std::size_t(b.first) * sizeof(glm::mat4);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
      // The colour and texture inputs go unread here; keep them inside the buffer.
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(base));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(base));
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
      ++stats.drawCalls;
      stats.triangles += std::int64_t(gpu->indexCount / 3) * b.count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // ---------------------------------------------------------------- outlines

  void BuildOutlineBatches(const DrawList& list) {
    outlined.clear();
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& d = list.meshes[i];
      if (d.outline != Outline::None && PassOf(d.surface) == Pass::Opaque) outlined.push_back(i);
    }
    // Kind comes before mesh, and a batch needs both equal, because DrawOutlines sets width and
    // colour once per batch.
    std::sort(outlined.begin(), outlined.end(), [&](std::uint32_t a, std::uint32_t b) {
      const MeshDraw& da = list.meshes[a];
      const MeshDraw& db = list.meshes[b];
      if (da.outline != db.outline) return da.outline < db.outline;
      if (da.mesh != db.mesh) return std::less<>()(da.mesh, db.mesh);
      return a < b;
    });
    outlineModels.clear();
    outlineBatches.clear();
    for (const std::uint32_t i : outlined) {
      const MeshDraw& d = list.meshes[i];
      if (!outlineBatches.empty() && outlineBatches.back().mesh == d.mesh && outlineBatches.back().kind == d.outline)
        ++outlineBatches.back().count;
      else
        outlineBatches.push_back({d.mesh, d.outline, std::uint32_t(outlineModels.size()), 1});
      outlineModels.push_back(d.model);
    }
  }

  // After the solid pass: back faces only, into the depth the parts wrote.
  void DrawOutlines(const CameraView& cam, const glm::mat4& viewProj, FrameStats& stats) {
    if (outlineBatches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, outlineBuffer);
    const std::size_t bytes = outlineModels.size() * sizeof(glm::mat4);
    if (bytes > outlineCapacity) outlineCapacity = std::max<std::size_t>(bytes, outlineCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(outlineCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), outlineModels.data());
    glUseProgram(outlineProg);
    glUniformMatrix4fv(outlineViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 camPos(cam.cameraToWorld[3]);
    glUniform3fv(outlineCamPos, 1, glm::value_ptr(camPos));
    const float tanHalf = std::tan(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f)) * 0.5f);
    // The height of the view at distance 1, divided by the pixel rows. With 60 degrees and 720
    // rows it is 2 * 0.5774 / 720 = 0.0016, so at distance 20 one pixel is 0.032 units, and
    // kOutlineVs scales a part one unit across by 1 + 2 * 0.032 = 1.064.
    glUniform1f(outlineWorldPerPixel, 2.0f * tanHalf / std::max(cam.viewportSize.y, 1.0f));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Drops the faces turned to the camera and leaves the grown back ones. It is set back to
    // GL_BACK after the loop, as the later mesh passes rely on it.
    glCullFace(GL_FRONT);
    for (const OutlineBatch& b : outlineBatches) {
      const bool sel = b.kind == Outline::Selected;
      glUniform1f(outlineWidth, sel ? kSelectedOutlinePixels : kDarkOutlinePixels);
      glUniform3fv(outlineColor, 1, sel ? kSelectedOutline : kDarkOutline);
      GpuMesh* gpu = Upload(*b.mesh);
      glBindVertexArray(gpu->vao);
      glBindBuffer(GL_ARRAY_BUFFER, outlineBuffer);
      const std::size_t base = std::size_t(b.first) * sizeof(glm::mat4);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
      // kOutlineVs does not read attributes 7 and 8, but the vertex array has them enabled. Left
      // alone they would keep the buffer and offset of the last mesh draw, which need not hold
      // enough instances for this one.
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(base));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(base));
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
      ++stats.drawCalls;
      stats.triangles += std::int64_t(gpu->indexCount / 3) * b.count;
    }
    glCullFace(GL_BACK);
  }

  // Sets what differs between batches; p must already be in use, because glUniform acts on the
  // current program. Blended surfaces test depth without writing it, so one see-through thing does
  // not hide another drawn after it. Each case sets both blending and the depth mask, so nothing
  // carries over from the batch before.
  void ApplySurface(const SurfaceProgram& p, const SurfaceState& s) {
    glUniform1i(p.lit, s.lit ? 1 : 0);
    glUniform1i(p.additive, s.blend == BlendMode::Additive ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOf(s.texture));
    switch (s.blend) {
      case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
      case BlendMode::Transparent:
        glEnable(GL_BLEND);
        // Alpha has its own factors so the image stays opaque: alpha 0.5 over 1 gives 0.5 + 1 *
        // 0.5 = 1, where the colour factors would give 0.5 * 0.5 + 1 * 0.5 = 0.75 and a screenshot
        // with see-through spots.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
    // With the test off GL writes no depth either, so an opaque overlay leaves the depth buffer as
    // it was.
    if (s.overlay) glDisable(GL_DEPTH_TEST);
    else glEnable(GL_DEPTH_TEST);
  }

  // Sorts indices, not the list itself, and packs the draws into instances so that each batch is
  // one unbroken range with the same mesh and surface. Merging need not compare passes, because
  // the pass follows from the surface alone.
  void BuildMeshBatches(const DrawList& list) {
    order.clear();
    const glm::vec3 camPos(list.settings.camera.cameraToWorld[3]);
    for (std::uint32_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& d = list.meshes[i];
      const Pass pass = PassOf(d.surface);
      const float depth = pass == Pass::Opaque ? 0.0f : glm::length(glm::vec3(d.model[3]) - camPos);
      order.push_back({i, int(pass), depth});
    }
    std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
      if (a.pass != b.pass) return a.pass < b.pass;
      const MeshDraw& da = list.meshes[a.index];
      const MeshDraw& db = list.meshes[b.index];
      if (a.pass != int(Pass::Opaque)) {
        // Back to front by slabs of depth; within a slab, draws of one
        // model and surface go out together (still back to front among
        // themselves), so a crowd's shields and drone discs cost a few
        // calls, not one each. Only different kinds overlapping within a
        // slab may blend in the wrong order, which glass barely shows.
        const int slabA = int(a.depth / kTransparentSlab), slabB = int(b.depth / kTransparentSlab);
        // The farther slab goes first. With 12 units a slab, depths 25 and 35 both fall in slab 2
        // and are grouped by kind, while depth 20 is in slab 1 and comes after both.
        if (slabA != slabB) return slabA > slabB;
        if (da.mesh != db.mesh) return std::less<>()(da.mesh, db.mesh);
        if (da.surface.texture != db.surface.texture) return std::less<>()(da.surface.texture, db.surface.texture);
        if (SurfaceKey(da.surface) != SurfaceKey(db.surface)) return SurfaceKey(da.surface) < SurfaceKey(db.surface);
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
      }
      // The depth buffer settles what hides what among solid draws, so they are ordered to save
      // state changes: lit first, then by texture, then by mesh, which also makes equal draws
      // neighbours that can merge.
      if (da.surface.lit != db.surface.lit) return da.surface.lit;
      if (da.surface.texture != db.surface.texture) return std::less<>()(da.surface.texture, db.surface.texture);
      if (da.mesh != db.mesh) return std::less<>()(da.mesh, db.mesh);
      return a.index < b.index;
    });
    instances.clear();
    batches.clear();
    for (const Keyed& k : order) {
      const MeshDraw& d = list.meshes[k.index];
      if (!batches.empty() && batches.back().mesh == d.mesh && batches.back().surface == d.surface) {
        ++batches.back().count;
      } else {
        batches.push_back({d.mesh, d.surface, std::uint32_t(instances.size()), 1, k.pass});
      }
      instances.push_back({d.model, d.color, d.uvTransform});
    }
  }

  // Only neighbours in depth order are merged, with no regrouping by surface as for meshes, so the
  // back-to-front order stays exact. The stable sort keeps runs of equal depth, opaque ones
  // included, in the list's order. Vertices are copied in drawing order, so a merged batch is one
  // range: runs of 6 and 12 vertices that match become first 0, count 18.
  void BuildDynamicBatches(const DrawList& list) {
    order.clear();
    for (std::uint32_t i = 0; i < list.runs.size(); ++i) {
      const DynamicRun& r = list.runs[i];
      order.push_back({i, int(PassOf(r.surface)), PassOf(r.surface) == Pass::Opaque ? 0.0f : r.sortDepth});
    }
    std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
      if (a.pass != b.pass) return a.pass < b.pass;
      return a.depth > b.depth;
    });
    dynVertices.clear();
    dynBatches.clear();
    for (const Keyed& k : order) {
      const DynamicRun& r = list.runs[k.index];
      // A run that reaches past the list's vertices is dropped rather than copied from beyond
      // their end.
      if (r.first + r.count > list.vertices.size()) continue;
      if (!dynBatches.empty() && dynBatches.back().pass == k.pass && dynBatches.back().run.surface == r.surface &&
          dynBatches.back().run.uvTransform == r.uvTransform) {
        dynBatches.back().run.count += r.count;
      } else {
        DynamicRun merged = r;
        merged.first = std::uint32_t(dynVertices.size());
        dynBatches.push_back({merged, k.pass});
      }
      dynVertices.insert(dynVertices.end(), list.vertices.begin() + r.first, list.vertices.begin() + r.first + r.count);
    }
  }

  void UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity) {
      instanceCapacity = std::max<std::size_t>(bytes, instanceCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
  }

  // Fills the buffer the world's loose triangles are drawn from. DrawScreen refills the same
  // buffer, so it has to come after the dynamic passes.
  void UploadDynamic() {
    glBindBuffer(GL_ARRAY_BUFFER, dynBuffer);
    const std::size_t bytes = dynVertices.size() * sizeof(DynamicVertex);
    if (bytes > dynCapacity) dynCapacity = std::max<std::size_t>(bytes, dynCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), dynVertices.data());
  }

  // Program and culling are set at the first matching batch, so an empty pass changes no state.
  // They are set anew for each pass because the outline and dynamic draws in between change both.
  void DrawMeshPass(int pass, FrameStats& stats) {
    bool bound = false;
    for (const Batch& b : batches) {
      if (b.pass != pass) continue;
      if (!bound) {
        glUseProgram(meshProg.id);
        glEnable(GL_CULL_FACE);
        bound = true;
      }
      GpuMesh* gpu = Upload(*b.mesh);
      ApplySurface(meshProg, b.surface);
      glBindVertexArray(gpu->vao);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
      const std::size_t base = std::size_t(b.first) * sizeof(Instance);
      for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, color)));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, uv)));
      glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
      ++stats.drawCalls;
      stats.triangles += std::int64_t(gpu->indexCount / 3) * b.count;
    }
  }

  // The counterpart for loose triangles: one vertex array serves them all, without instancing.
  // Culling is off, so a triangle shows from both sides however it is wound.
  void DrawDynamicPass(int pass, FrameStats& stats) {
    bool bound = false;
    for (const DynBatch& b : dynBatches) {
      if (b.pass != pass) continue;
      if (!bound) {
        glUseProgram(dynProg.id);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(dynVao);
        glUniform4f(dynProg.tint, 1, 1, 1, 1);
        bound = true;
      }
      ApplySurface(dynProg, b.run.surface);
      glUniform4fv(dynProg.uvTransform, 1, glm::value_ptr(b.run.uvTransform));
      glDrawArrays(GL_TRIANGLES, GLint(b.run.first), GLsizei(b.run.count));
      ++stats.drawCalls;
      stats.triangles += b.run.count / 3;
    }
  }

  // Screen shapes go onto the picture being shown, after the blur.
  void DrawScreen(const DrawList& list, FrameStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shown->fbo);
    glViewport(0, 0, shown->width, shown->height);
    glUseProgram(dynProg.id);
    // Maps pixels, with (0, 0) at the bottom left, to clip space: in a picture 1280 wide, x = 640
    // gives 640 * 2 / 1280 - 1 = 0, the middle. The vectors are columns, so the shift by -1 sits
    // in the last one.
    const glm::mat4 ortho(glm::vec4(2.0f / float(shown->width), 0, 0, 0), glm::vec4(0, 2.0f / float(shown->height), 0, 0),
                          glm::vec4(0, 0, 1, 0), glm::vec4(-1, -1, 0, 1));
    glUniformMatrix4fv(dynProg.viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
    // Fog may still be on from the world passes, and a distance to the camera means nothing for
    // positions in pixels.
    glUniform1i(dynProg.fogOn, 0);
    glUniform4f(dynProg.tint, 1, 1, 1, 1);
    glUniform4f(dynProg.uvTransform, 1, 1, 0, 0);
    SurfaceState s;
    s.lit = false;
    s.blend = BlendMode::Transparent;
    s.overlay = true;
    ApplySurface(dynProg, s);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynBuffer);
    const std::size_t bytes = list.screenVertices.size() * sizeof(DynamicVertex);
    if (bytes > dynCapacity) dynCapacity = bytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.screenVertices.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(list.screenVertices.size()));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }

  // The caller sets the program's uniforms and binds its textures first. The core profile does not
  // draw without a vertex array, so an empty one is bound although kFullscreenVs reads no
  // attributes.
  void FullscreenPass(const Target& into, GLuint program) {
    glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
    glViewport(0, 0, into.width, into.height);
    glUseProgram(program);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // Blurs the scene image at half size; sizes above 1 widen the taps.
  void Blur(float size, FrameStats& stats) {
    const int w = std::max(1, scene.width / 2), h = std::max(1, scene.height / 2);
    blurA.Ensure(w, h, false);
    blurB.Ensure(w, h, false);
    // The mix needs an image of its own, because it reads the scene image and cannot write into it
    // at the same time.
    output.Ensure(scene.width, scene.height, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // Sizes up to 1 change only the mix: 0.5 keeps the taps 1.25 texels apart, runs one round and
    // blends in half of the blur. A size of 3 gives 3.75 texels, two rounds and the blur alone.
    const float spread = std::max(1.0f, size) * 1.25f;
    GLuint source = scene.color;
    const int iterations = size > 1.0f ? 2 : 1;
    // Each round goes sideways from source into blurA, then along the other axis from blurA into
    // blurB, so no image is read while it is written. The second round starts from blurB, and the
    // result ends up there in both cases.
    for (int i = 0; i < iterations; ++i) {
      glUseProgram(blurProg);
      glUniform1i(blurTex, 0);
      glBindTexture(GL_TEXTURE_2D, source);
      glUniform2f(blurStep, spread / float(w), 0.0f);
      FullscreenPass(blurA, blurProg);
      glBindTexture(GL_TEXTURE_2D, blurA.color);
      glUniform2f(blurStep, 0.0f, spread / float(h));
      FullscreenPass(blurB, blurProg);
      source = blurB.color;
      stats.drawCalls += 2;
    }
    glUseProgram(compositeProg);
    glUniform1i(compScene, 0);
    glUniform1i(compBlur, 1);
    glUniform1f(compMix, std::clamp(size, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blurB.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    FullscreenPass(output, compositeProg);
    ++stats.drawCalls;
  }
};

Device::Device() : impl_(std::make_unique<Impl>()) {}
Device::~Device() = default;

// Needs a current OpenGL context. Stops at the first program that fails, with the reason in error;
// what was made up to then is released by ~Impl.
bool Device::Init(std::string* error) {
  Impl& d = *impl_;
  d.meshProg.id = Link(kMeshVs, kSurfaceFs, error);
  if (!d.meshProg.id) return false;
  d.meshProg.Locate();
  d.dynProg.id = Link(kDynamicVs, kSurfaceFs, error);
  if (!d.dynProg.id) return false;
  d.dynProg.Locate();
  d.blurProg = Link(kFullscreenVs, kBlurFs, error);
  if (!d.blurProg) return false;
  d.blurTex = glGetUniformLocation(d.blurProg, "uTex");
  d.blurStep = glGetUniformLocation(d.blurProg, "uStep");
  d.compositeProg = Link(kFullscreenVs, kCompositeFs, error);
  if (!d.compositeProg) return false;
  d.compScene = glGetUniformLocation(d.compositeProg, "uScene");
  d.compBlur = glGetUniformLocation(d.compositeProg, "uBlur");
  d.compMix = glGetUniformLocation(d.compositeProg, "uMix");
  d.depthProg = Link(kDepthVs, kDepthFs, error);
  if (!d.depthProg) return false;
  d.depthViewProj = glGetUniformLocation(d.depthProg, "uViewProj");
  glGenBuffers(1, &d.shadowBuffer);
  d.noShadowTexture = MakeShadowTexture(1);
  d.outlineProg = Link(kOutlineVs, kOutlineFs, error);
  if (!d.outlineProg) return false;
  d.outlineViewProj = glGetUniformLocation(d.outlineProg, "uViewProj");
  d.outlineCamPos = glGetUniformLocation(d.outlineProg, "uCamPos");
  d.outlineWorldPerPixel = glGetUniformLocation(d.outlineProg, "uWorldPerPixel");
  d.outlineWidth = glGetUniformLocation(d.outlineProg, "uWidthPixels");
  d.outlineColor = glGetUniformLocation(d.outlineProg, "uColor");
  glGenBuffers(1, &d.outlineBuffer);

  glGenVertexArrays(1, &d.emptyVao);
  glGenBuffers(1, &d.instanceBuffer);
  glGenVertexArrays(1, &d.dynVao);
  glGenBuffers(1, &d.dynBuffer);
  // The pointers are recorded once for all loose triangles. They survive every refill of
  // dynBuffer, because glBufferData replaces the storage and not the buffer's name.
  glBindVertexArray(d.dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.dynBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the four colour bytes from 0..255 to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DynamicVertex),
                        reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // One check covers the calls above, as GL keeps an error flag until it is asked for.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Without a camera the world is left out, and only the clear colour, the interface and the screen
// shapes appear. The picture stays in the device's own image after the call, so ReadPixels works
// whether or not it was presented.
void Device::Render(const DrawList& list, int width, int height, bool present) {
  Impl& d = *impl_;
  // A size of 0 would make an image that cannot be drawn into, and ReadPixels and the blur use
  // these sizes as well.
  width = std::max(width, 1);
  height = std::max(height, 1);
  stats_ = {};
  d.scene.Ensure(width, height, true);

  glBindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
  glViewport(0, 0, width, height);
  // glClear skips the depth buffer while its mask is off, and DrawScreen leaves it off at the end
  // of a frame.
  glDepthMask(GL_TRUE);
  const glm::vec4 clear = list.settings.clearColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (list.settings.hasCamera) {
    // A copy, so the viewport can be set to the size really drawn; the outline width is worked out
    // from it.
    CameraView cam = list.settings.camera;
    cam.viewportSize = {float(width), float(height)};
    const glm::mat4 viewProj = ProjectionMatrix(cam) * ViewMatrix(cam);
    d.shadowOn = list.settings.shadowQuality != ShadowQuality::Off;
    if (d.shadowOn) {
      d.DrawShadowMap(list, cam, stats_);
      glBindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
      glViewport(0, 0, width, height);
    } else {
      d.shadowView = {};
    }
    // Bound again every frame, because Blur leaves its own image on unit 1.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.shadowOn ? d.shadowMap.depth : d.noShadowTexture);
    glActiveTexture(GL_TEXTURE0);
    d.BuildMeshBatches(list);
    d.UploadInstances();
    d.BuildDynamicBatches(list);
    d.UploadDynamic();
    d.SetFrameUniforms(d.meshProg, list.settings, viewProj);
    d.SetFrameUniforms(d.dynProg, list.settings, viewProj);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our view mirrors z, so triangles wound counter-clockwise in the world
    // arrive clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    d.BuildOutlineBatches(list);
    for (int pass = 0; pass < 3; ++pass) {
      d.DrawMeshPass(pass, stats_);
      // The outlines need the solid meshes' depth, which hides all but their rim. They write depth
      // themselves, so the triangles and see-through draws that follow are tested against them
      // too.
      if (pass == int(Pass::Opaque)) d.DrawOutlines(cam, viewProj, stats_);
      d.DrawDynamicPass(pass, stats_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }

  d.shown = &d.scene;
  if (list.settings.blurSize > 0.001f) {
    d.Blur(list.settings.blurSize, stats_);
    d.shown = &d.output;
  }
  // Comes after the blur, so the interface stays sharp; the screen shapes follow and lie on top of
  // it.
  if (d.overlay) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.shown->fbo);
    stats_.drawCalls += d.overlay(width, height);
  }
  if (!list.screenVertices.empty()) d.DrawScreen(list, stats_);
  if (present) {
    // Source and destination have the same size, so this copies pixel for pixel and GL_NEAREST
    // loses nothing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.shown->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
}

void Device::Finish() const { glFinish(); }

// The function runs inside Render with the shown picture's framebuffer bound, gets the picture's
// size and returns its number of draw calls. An empty function is allowed, as Render tests for it.
void Device::SetOverlay(std::function<int(int, int)> overlay) { impl_->overlay = std::move(overlay); }

// Reads the image of the last Render, not the window's, whose content is undefined after a swap.
// The result is RGBA without padding, width * 4 bytes a row, top row first. Before any Render the
// vector is emptied and both sizes are 0.
void Device::ReadPixels(std::vector<std::uint8_t>* rgba, int* width, int* height) const {
  const Impl& d = *impl_;
  const Target* t = d.shown;
  if (!t || !t->fbo) {
    rgba->clear();
    *width = *height = 0;
    return;
  }
  *width = t->width;
  *height = t->height;
  const std::size_t row = std::size_t(t->width) * 4;
  rgba->resize(row * std::size_t(t->height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run from the bottom; pictures from the top.
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in: of 5 rows, 0 goes with 4 and 1 with 3, and the middle one
  // stays.
  for (int y = 0; y < t->height / 2; ++y) {
    std::uint8_t* a = rgba->data() + std::size_t(y) * row;
    std::uint8_t* b = rgba->data() + std::size_t(t->height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace vk::gl
