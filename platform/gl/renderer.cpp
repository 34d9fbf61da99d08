// ============================================================================================
// renderer.cpp — OpenGL 2.1 back end of the batch: one vertex buffer, one static index buffer,
// one shader (texture x premultiplied vertex colour), a draw call per run.
//
// [SECTION] Set-up       RendererInit and its helpers
// [SECTION] Textures     QueueTexture, ForgetImage, DeleteRetiredTextures
// [SECTION] Frame        RendererBegin, RendererEnd, the sink that draws a fill
// ============================================================================================
#include "platform/gl/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "platform/internal.h"

namespace platform::gl {
namespace {

constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribTexCoord = 1;
constexpr GLuint kAttribColour = 2;

const char* const kVertexShader = R"(#version 120
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_colour;
uniform vec2 u_pixel;  // 2 / framebuffer size
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
  v_texcoord = a_texcoord;
  v_colour = a_colour;
  gl_Position = vec4(a_position.x * u_pixel.x - 1.0, 1.0 - a_position.y * u_pixel.y, 0.0, 1.0);
}
)";

// A texel with no alpha is premultiplied black: it would change nothing in either blend, so it
// is discarded, which spares a software rasteriser the blend and the store of those pixels.
const char* const kFragmentShader = R"(#version 120
uniform sampler2D u_texture;
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
  vec4 texel = texture2D(u_texture, v_texcoord);
  if (texel.a == 0.0) discard;
  gl_FragColor = texel * v_colour;
}
)";

// Module state (raylib style: one struct).
struct RendererState {
  GLuint program = 0;
  GLint pixelUniform = -1;
  GLuint vertexBuffer = 0, indexBuffer = 0;
  Image whiteImage;  // a 1 x 1 picture: the texture of shapes drawn before any image
  std::vector<Image*> pending;
  std::vector<GLuint> retired;  // textures of freed pictures, deleted at the next render
  int width = 0, height = 0;
  GLuint boundTexture = 0;
  int blend = -1;
  ShownFrame shown;  // the picture the window shows, when it came from one fill
};
RendererState R;
Batch* g_batch = nullptr;  // large (a whole fill of vertices): allocated once at init

GLuint BuildShader(GLenum kind, const char* source) {
  const GLuint shader = CreateShader(kind);
  ShaderSource(shader, 1, &source, nullptr);
  CompileShader(shader);
  GLint ok = GL_FALSE;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    GetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "crumbleguard: shader: %s\n", log);
    return 0;
  }
  return shader;
}

bool BuildProgram() {
  const GLuint vs = BuildShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = BuildShader(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs == 0 || fs == 0) return false;
  R.program = CreateProgram();
  AttachShader(R.program, vs);
  AttachShader(R.program, fs);
  BindAttribLocation(R.program, kAttribPosition, "a_position");
  BindAttribLocation(R.program, kAttribTexCoord, "a_texcoord");
  BindAttribLocation(R.program, kAttribColour, "a_colour");
  LinkProgram(R.program);
  GLint ok = GL_FALSE;
  GetProgramiv(R.program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    GetProgramInfoLog(R.program, sizeof log, nullptr, log);
    std::fprintf(stderr, "crumbleguard: shader program: %s\n", log);
    return false;
  }
  UseProgram(R.program);
  Uniform1i(GetUniformLocation(R.program, "u_texture"), 0);
  R.pixelUniform = GetUniformLocation(R.program, "u_pixel");
  return true;
}

void CreateTexture(Image& image) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  R.boundTexture = name;
  // Minified draws sample the nearest level bilinearly: blending two levels would double the
  // texture reads of a software rasteriser for a difference hardly seen at fixed draw scales.
  // The bias makes that the larger of the two nearest levels (kLodBias, image.h).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  image.levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, kLodBias);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, image.levels - 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const unsigned char* level = image.pixels.data();
  for (int n = 0; n < image.levels; ++n) {
    const int w = image.texWidth >> n, h = image.texHeight >> n;
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
    level += static_cast<size_t>(w) * h * 4;
  }
  image.white.texture = name;
  std::vector<unsigned char>().swap(image.pixels);  // the texture holds them now
}

// Uploads a fill once and draws its runs, changing texture and blend only between runs.
class GlSink final : public BatchSink {
 public:
  void Clear(uint32_t rgba) override {
    glClearColor(static_cast<float>(rgba & 0xff) / 255.0f,
                 static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
                 static_cast<float>((rgba >> 16) & 0xff) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void DrawFill(const Vertex* vertices, int quads, const Run* runs, int runCount) override {
    BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads) * 4 * sizeof(Vertex),
                  vertices);
    for (int i = 0; i < runCount; ++i) {
      const Run& run = runs[i];
      if (run.texture != R.boundTexture) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        R.boundTexture = run.texture;
      }
      if (run.blend != R.blend) {
        if (run.blend == kBlendReplace) {
          glDisable(GL_BLEND);
        } else {
          if (R.blend == kBlendReplace || R.blend < 0) glEnable(GL_BLEND);
          glBlendFunc(GL_ONE, run.blend == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        R.blend = run.blend;
      }
      glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(static_cast<size_t>(run.firstQuad) * 6 *
                                                   sizeof(GLushort)));
    }
  }
};
GlSink g_sink;

}  // namespace

// ============================================================================================
// [SECTION] Set-up
// ============================================================================================

bool RendererInit(GlLoader loader) {
  if (!GlLoad(loader) || !BuildProgram()) return false;

  GenBuffers(1, &R.vertexBuffer);
  BindBuffer(GL_ARRAY_BUFFER, R.vertexBuffer);
  BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kBatchVertices) * sizeof(Vertex), nullptr,
             GL_STREAM_DRAW);
  {
    std::vector<GLushort> indices(static_cast<size_t>(kBatchQuads) * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
      const auto base = static_cast<GLushort>(q * 4);
      GLushort* i = &indices[static_cast<size_t>(q) * 6];
      i[0] = base;
      i[1] = static_cast<GLushort>(base + 1);
      i[2] = static_cast<GLushort>(base + 2);
      i[3] = static_cast<GLushort>(base + 2);
      i[4] = static_cast<GLushort>(base + 3);
      i[5] = base;
    }
    GenBuffers(1, &R.indexBuffer);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, R.indexBuffer);
    BufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  }
  EnableVertexAttribArray(kAttribPosition);
  EnableVertexAttribArray(kAttribTexCoord);
  EnableVertexAttribArray(kAttribColour);
  VertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                      reinterpret_cast<const void*>(offsetof(Vertex, x)));
  VertexAttribPointer(kAttribTexCoord, 2, GL_UNSIGNED_SHORT, GL_TRUE, sizeof(Vertex),
                      reinterpret_cast<const void*>(offsetof(Vertex, u)));
  VertexAttribPointer(kAttribColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                      reinterpret_cast<const void*>(offsetof(Vertex, rgba)));

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  ActiveTexture(GL_TEXTURE0);

  const unsigned char white[4] = {255, 255, 255, 255};
  BuildImage(R.whiteImage, white, 1, 1, 1, 1, 1, 0);
  CreateTexture(R.whiteImage);

  if (g_batch == nullptr) g_batch = new Batch();
  R.pending.reserve(256);
  return glGetError() == GL_NO_ERROR;
}

// ============================================================================================
// [SECTION] Textures
// ============================================================================================

void QueueTexture(Image* image) {
  if (image != nullptr) R.pending.push_back(image);
}

void RetireTexture(Image* image) {
  R.pending.erase(std::remove(R.pending.begin(), R.pending.end(), image), R.pending.end());
  if (image->white.texture != 0) R.retired.push_back(image->white.texture);
}

namespace {
// Deletes the textures of pictures freed since the last render. A deleted texture that was bound
// leaves the binding at 0, so the cached binding is forgotten too.
void DeleteRetiredTextures() {
  if (R.retired.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(R.retired.size()), R.retired.data());
  R.retired.clear();
  R.boundTexture = 0;
}
}  // namespace

// ============================================================================================
// [SECTION] Frame
// ============================================================================================

void RendererBegin(int width, int height) {
  // A texture made or deleted can change what the same fill draws: the next frame is drawn.
  if (!R.retired.empty() || !R.pending.empty()) R.shown.Forget();
  DeleteRetiredTextures();
  for (Image* image : R.pending) CreateTexture(*image);
  R.pending.clear();

  if (width != R.width || height != R.height) {
    R.width = width;
    R.height = height;
    Uniform2f(R.pixelUniform, 2.0f / static_cast<float>(width > 0 ? width : 1),
              2.0f / static_cast<float>(height > 0 ? height : 1));
  }
  glViewport(0, 0, width, height);
  g_batch->Begin(&g_sink, R.whiteImage.white, width, height);  // the batch clears
  SetDrawingBatch(g_batch);
}

bool RendererEnd() {
  SetDrawingBatch(nullptr);
  if (R.shown.Repeats(*g_batch)) return false;  // the window shows this picture already
  R.shown.Keep(*g_batch);
  g_batch->Flush();
  return true;
}

void RendererForgetShown() { R.shown.Forget(); }

Batch& RenderBatch() { return *g_batch; }

}  // namespace platform::gl
