// The OpenGL 3.3 core functions, straight from the system's libOpenGL (no
// loader). Included only by the GL back end's sources.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
