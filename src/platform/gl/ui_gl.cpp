/*
 * Uploads an interface draw list into one vertex and one index buffer, then walks its batches,
 * setting the scissor and texture for each before drawing its range of indices. Init must succeed
 * before Draw, since it makes the program, the buffers and the white texture Draw relies on.
 * Texture uploads happen lazily during drawing: the GL name and the uploaded version are kept in a
 * slot on the texture itself. InterfaceOverlay ties it together for a frame by setting the screen
 * size, building the list and drawing it.
 */
#include "platform/gl/ui_gl.h"

#include "platform/gl/gl_api.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vk::gl {

namespace {

// Maps pixels to clip space: at a width of 1280, x = 320 becomes 320 / 1280 * 2 - 1 = -0.5. Y is
// not flipped, so y = 0 is the bottom edge, the same origin glScissor uses.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
}
)";

// Returns 0 on failure, after deleting the shader, so the caller has nothing to free. GL cuts a
// longer log to fit the buffer and ends it with a null.
GLuint CompileStage(GLenum type, const char* src, std::string* error) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("interface shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Stored in a texture's slot as its release function, so the GL name can be freed through a plain
// pointer. The GL context must be current when it runs.
void ReleaseTexture(unsigned handle) {
  const GLuint id = handle;
  glDeleteTextures(1, &id);
}

}  // namespace

// The GL names start at 0, meaning not made yet, so destruction works after an Init that stopped
// halfway. The context must still be current at that point.
struct UiRenderer::Impl {
  GLuint program = 0;
  GLint screenLoc = -1;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint white = 0;  // for batches without a texture

  ~Impl() {
    if (program) glDeleteProgram(program);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (white) glDeleteTextures(1, &white);
  }

  // The texture's GL name, uploading its pixels when they changed since the
  // last upload.
  GLuint Bind(const ui::Texture* tex) {
    if (!tex) return white;
    ui::Texture::RendererSlot& slot = tex->rendererSlot();
    // The name comes back unbound on this path, which is why Draw binds the result itself.
    if (slot.handle && slot.uploadedVersion == tex->version()) return slot.handle;
    if (!slot.handle) {
      GLuint id = 0;
      glGenTextures(1, &id);
      slot.handle = id;
      slot.release = &ReleaseTexture;
    }
    glBindTexture(GL_TEXTURE_2D, slot.handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Respecifies the whole image under the same name, so a texture that changed size needs no new
    // handle.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 tex->pixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (tex->mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      // GL's default minifying filter expects mipmaps; without this line a texture that has none
      // would be incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    slot.uploadedVersion = tex->version();
    return slot.handle;
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string* error) {
  Impl& d = *impl_;
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, kUiVs, error);
  if (!vs) return false;
  const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kUiFs, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  d.program = glCreateProgram();
  glAttachShader(d.program, vs);
  glAttachShader(d.program, fs);
  glLinkProgram(d.program);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(d.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = "interface shader link failed";
    // The failed program stays in d.program, and the Impl destructor deletes it.
    return false;
  }
  d.screenLoc = glGetUniformLocation(d.program, "uScreen");
  glUseProgram(d.program);
  glUniform1i(glGetUniformLocation(d.program, "uTex"), 0);

  glGenVertexArrays(1, &d.vao);
  glGenBuffers(1, &d.vbo);
  glGenBuffers(1, &d.ibo);
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  // The index buffer binding is recorded in the bound vertex array, so the vertex array has to be
  // bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
  const GLsizei stride = sizeof(ui::UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, color)));
  glBindVertexArray(0);

  // One white pixel multiplies the vertex colour by 1, so untextured batches can use the same
  // shader.
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &d.white);
  glBindTexture(GL_TEXTURE_2D, d.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

int UiRenderer::Draw(const ui::DrawList& list, int width, int height) {
  Impl& d = *impl_;
  if (list.batches().empty() || width <= 0 || height <= 0) return 0;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1 gives 0.5
  // + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.program);
  glUniform2f(d.screenLoc, float(width), float(height));
  glBindVertexArray(d.vao);
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(ui::UiVertex)), list.vertices().data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  int calls = 0;
  for (const ui::UiBatch& b : list.batches()) {
    if (b.indexCount == 0) continue;
    if (b.clipped) {
      // The clip rounds outwards so partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21,
      // 11 pixels wide.
      const int x0 = int(std::floor(b.clip.min.x)), y0 = int(std::floor(b.clip.min.y));
      const int x1 = int(std::ceil(b.clip.max.x)), y1 = int(std::ceil(b.clip.max.y));
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, d.Bind(b.texture));
    // With an index buffer bound the last argument is a byte offset: firstIndex 6 starts at byte
    // 24.
    glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(std::size_t(b.firstIndex) * sizeof(std::uint32_t)));
    ++calls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  return calls;
}

int InterfaceOverlay::Draw(int width, int height) {
  // The size is set before the list is built, so anything that reads Screen while building sees
  // this frame's size.
  Screen::SetSize(width, height);
  ui::BuildDrawList(list_);
  return renderer_.Draw(list_, width, height);
}

}  // namespace vk::gl
