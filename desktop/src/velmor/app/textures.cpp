/*
 * Turns rendered figure images into OpenGL textures handed out as shared pointers. upload_figures
 * walks the figures in order and loads one texture per image through a WindowTextures load
 * function; gl_textures supplies the OpenGL loader, and upload_gl_figures joins the two for the
 * window. Each texture's deleter calls glDeleteTextures when its last handle goes, so handles must
 * be released while the context is still current.
 */
#include "velmor/app/textures.hpp"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <utility>

namespace app {
namespace {

constexpr GLenum texture_identifier = 0x1702;  // GL_TEXTURE, for object labels
using ObjectLabel = void (*)(GLenum identifier, GLuint name, GLsizei length, const char* label);

// Debuggers show the texture's name where the driver keeps labels.
void label_texture(GLuint id, const std::string& name) {
  // Looked up at run time; where the driver lacks it, the texture simply stays unlabelled.
  const auto object_label = reinterpret_cast<ObjectLabel>(glfwGetProcAddress("glObjectLabel"));
  if (object_label != nullptr) object_label(texture_identifier, id, static_cast<GLsizei>(name.size()), name.c_str());
}

std::shared_ptr<const state::FigureTexture> load_gl_texture(std::string name, const compute::FigureImage& image,
                                                            TextureSampling sampling) {
  // The current binding is saved and restored at the end, so the toolkit's own bound texture is
  // left as it was.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const GLint filter = sampling.linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  const GLint wrap = sampling.clamp_to_edge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // With only level 0, the texture is complete without any mipmap levels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // figures never get mipmaps
  // RGBA rows of 4-byte pixels need no padding at alignment 4, and row length 0 reads rows exactly
  // width pixels long.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  label_texture(id, name);
  return std::shared_ptr<const state::FigureTexture>(
      new state::FigureTexture{id, std::move(name), image.width, image.height},
      [](const state::FigureTexture* texture) {
        const auto gl_id = static_cast<GLuint>(texture->id);
        glDeleteTextures(1, &gl_id);
        delete texture;
      });
}

}  // namespace

std::vector<state::ShownFigure> upload_figures(const WindowTextures& window, compute::Figures figures) {
  std::vector<state::ShownFigure> shown;
  shown.reserve(figures.size());
  for (compute::RenderedFigure& figure : figures) {
    std::shared_ptr<const state::FigureTexture> texture;
    // A figure without an image keeps a null texture.
    if (figure.image) texture = window.load("fig-" + figure.slug, *figure.image, TextureSampling{});
    shown.push_back(state::ShownFigure{std::move(texture), std::move(figure)});
  }
  return shown;
}

const WindowTextures& gl_textures() {
  // Built once on first use and shared by every later call.
  static const WindowTextures textures{&load_gl_texture};
  return textures;
}

std::vector<state::ShownFigure> upload_gl_figures(compute::Figures figures) {
  return upload_figures(gl_textures(), std::move(figures));
}

}  // namespace app
