// Off-screen OpenGL drawing for the 3-D views: a context of the fixed-
// function kind (OpenGL 1.1 calls, GLU quadrics, display lists) rendering
// into a framebuffer of w x h pixels. Between begin and end the caller
// issues its GL calls; grab reads the pixels back. Needs a display with
// OpenGL (on a server without one, under a virtual X server).
#pragma once

#include "platform/gui/graphics.h"

namespace gui {

// Makes the context current on a new framebuffer; false when the system
// offers no OpenGL.
bool gl_offscreen_begin(int width, int height);
// The framebuffer's pixels, top row first.
Image gl_offscreen_grab();
// Releases the framebuffer and the context.
void gl_offscreen_end();
// The pixels of the current context's bound framebuffer, width x height
// from its bottom-left corner, top row first (empty without a context).
Image gl_read_pixels(int width, int height);

}  // namespace gui
