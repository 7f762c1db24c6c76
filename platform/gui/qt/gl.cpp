// Off-screen OpenGL through Qt: an offscreen surface, a compatibility
// context and a framebuffer object of colour and depth renderbuffers.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/gl.h"
#include "platform/gui/gui.h"

namespace gui {

namespace {
// Keeps a single off-screen OpenGL 2.1 target for the program and copies what was drawn there into
// an Image. Beginning builds the context, then a surface, then the framebuffer, and leaves the
// context current with the framebuffer bound, so drawing that follows lands in it. Grabbing reads
// that framebuffer back, and ending frees everything. They share one static state, so a new
// beginning replaces the former target.
struct GlState {
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  GLuint fbo = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int w = 0;
  int h = 0;
};
GlState& gl() {
  static GlState g;
  return g;
}
}  // namespace

bool gl_offscreen_begin(int width, int height) {
  if (!init()) return false;
  // Drops an earlier target first; the failure exits below use the same call to clear a half-built
  // one.
  gl_offscreen_end();
  GlState& g = gl();
  QSurfaceFormat fmt;
  fmt.setRenderableType(QSurfaceFormat::OpenGL);
  fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
  fmt.setVersion(2, 1);
  fmt.setDepthBufferSize(24);
  g.context = std::make_unique<QOpenGLContext>();
  g.context->setFormat(fmt);
  if (!g.context->create()) {
    gl_offscreen_end();
    return false;
  }
  g.surface = std::make_unique<QOffscreenSurface>();
  // Takes the format the context really got, which may differ from the one requested, so that the
  // two are compatible in makeCurrent.
  g.surface->setFormat(g.context->format());
  g.surface->create();
  if (!g.surface->isValid() || !g.context->makeCurrent(g.surface.get())) {
    gl_offscreen_end();
    return false;
  }
  QOpenGLFunctions* f = g.context->functions();
  g.w = std::max(1, width);
  g.h = std::max(1, height);
  f->glGenFramebuffers(1, &g.fbo);
  f->glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  f->glGenRenderbuffers(1, &g.colour);
  f->glBindRenderbuffer(GL_RENDERBUFFER, g.colour);
  f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, g.w, g.h);
  f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.colour);
  f->glGenRenderbuffers(1, &g.depth);
  f->glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  f->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.w, g.h);
  f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl_offscreen_end();
    return false;
  }
  f->glViewport(0, 0, g.w, g.h);
  return true;
}

// Reads the framebuffer bound in whichever context is current, not only the off-screen one;
// without a context or a positive size the Image comes back empty.
Image gl_read_pixels(int width, int height) {
  Image img;
  QOpenGLContext* c = QOpenGLContext::currentContext();
  if (!c || width <= 0 || height <= 0) return img;
  QOpenGLFunctions* f = c->functions();
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * height);
  // OpenGL's rows run from the bottom.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With width 4 and height 3, the pixel x = 1, y = 0 comes from row 2, at byte (2 * 4 + 1) *
      // 4 = 36.
      const unsigned char* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      // Packed as 0xRRGGBB with alpha dropped: 255, 128, 0 gives 0xFF8000.
      img.pixels[static_cast<std::size_t>(y) * width + x] =
          (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]);
    }
  return img;
}

Image gl_offscreen_grab() {
  GlState& g = gl();
  if (!g.context || !g.fbo) return Image{};
  // Drawing code may have bound another framebuffer since the beginning.
  g.context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  return gl_read_pixels(g.w, g.h);
}

void gl_offscreen_end() {
  GlState& g = gl();
  // The names can be deleted only while their context is current; a state with no context or
  // surface skips this and is simply reset.
  if (g.context && g.surface && g.context->makeCurrent(g.surface.get())) {
    QOpenGLFunctions* f = g.context->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (g.fbo) f->glDeleteFramebuffers(1, &g.fbo);
    if (g.colour) f->glDeleteRenderbuffers(1, &g.colour);
    if (g.depth) f->glDeleteRenderbuffers(1, &g.depth);
    g.context->doneCurrent();
  }
  g.fbo = g.colour = g.depth = 0;
  g.context.reset();
  g.surface.reset();
}

}  // namespace gui
