// ============================================================================================
// gl_api.h — the OpenGL entry points the renderer uses, loaded at run time.
//
// PURPOSE
//   Linux only promises the OpenGL 1.x functions as exported symbols; everything newer (buffers,
//   shaders) must be asked of the context. GlLoad() fetches them once, after the context exists.
//
// CONFIGURATION
//   OpenGL 2.1 with GLSL 1.20: Mesa's software rasteriser (llvmpipe) and every desktop driver
//   offer it in the default (compatibility) context.
//
// DEPENDENCIES
//   GL/gl.h and GL/glext.h for the types; a loader function (glfwGetProcAddress).
// ============================================================================================
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace platform::gl {

// Each name below is a function pointer filled by GlLoad().
#define CG_GL_FUNCTIONS(X)                                               \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                     \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                     \
  X(PFNGLBUFFERDATAPROC, BufferData)                                     \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                               \
  X(PFNGLCREATESHADERPROC, CreateShader)                                 \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                 \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                               \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                   \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                               \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                 \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                     \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                   \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                 \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                     \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                       \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                   \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)

#define CG_GL_DECLARE(type, name) extern type name;
CG_GL_FUNCTIONS(CG_GL_DECLARE)
#undef CG_GL_DECLARE

using GlProc = void (*)();
using GlLoader = GlProc (*)(const char* name);

// Loads every entry point through `loader`. False (with the missing name on standard error) when
// the context lacks one: the renderer cannot run there.
bool GlLoad(GlLoader loader);

}  // namespace platform::gl
