// ============================================================================================
// gl_api.cpp — loads the OpenGL entry points named in gl_api.h.
// ============================================================================================
#include "platform/gl/gl_api.h"

#include <cstdio>

namespace platform::gl {

// Defines one pointer per entry in the list, each null until GlLoad assigns it.
#define CG_GL_DEFINE(type, name) type name = nullptr;
CG_GL_FUNCTIONS(CG_GL_DEFINE)
#undef CG_GL_DEFINE

bool GlLoad(GlLoader loader) {
  // Stays true only if every lookup succeeds; a missing function does not stop the loop, so each
  // missing name is reported.
  bool ok = true;
// String-literal pasting builds the full name the loader expects: for GenBuffers, "gl"
// "GenBuffers" becomes "glGenBuffers".
#define CG_GL_LOAD(type, name)                                                  \
  name = reinterpret_cast<type>(loader("gl" #name));                            \
  if (name == nullptr) {                                                        \
    std::fprintf(stderr, "crumbleguard: OpenGL function gl%s is missing\n", #name); \
    ok = false;                                                                 \
  }
  CG_GL_FUNCTIONS(CG_GL_LOAD)
#undef CG_GL_LOAD
  return ok;
}

}  // namespace platform::gl
