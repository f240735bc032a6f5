/* Saves the whole screen of the X server as a PNG file, so a smoke test's steps can be
 * looked at afterwards; with a rectangle, only that part of the screen, so a step can
 * compare one widget.
 *
 *   screenshot FILE.png [X Y WIDTH HEIGHT]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

static unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return (unsigned)(((pixel >> shift) & mask) * 255 / mask);
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    fprintf(stderr, "usage: screenshot FILE.png [X Y WIDTH HEIGHT]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "screenshot: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  int left = 0, top = 0, width = attributes.width, height = attributes.height;
  if (argc == 6) {
    left = atoi(argv[2]);
    top = atoi(argv[3]);
    width = atoi(argv[4]);
    height = atoi(argv[5]);
  }
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > attributes.width ||
      top + height > attributes.height) {
    fprintf(stderr, "screenshot: the rectangle is not on the screen\n");
    XCloseDisplay(display);
    return 2;
  }
  XImage* image = XGetImage(display, root, left, top, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  if (image == NULL) {
    fprintf(stderr, "screenshot: cannot read the screen\n");
    XCloseDisplay(display);
    return 1;
  }
  unsigned char* rgb = malloc((size_t)width * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      unsigned char* out = rgb + ((size_t)y * width + x) * 3;
      out[0] = (unsigned char)channel(pixel, image->red_mask);
      out[1] = (unsigned char)channel(pixel, image->green_mask);
      out[2] = (unsigned char)channel(pixel, image->blue_mask);
    }
  const int written = stbi_write_png(argv[1], width, height, 3, rgb, width * 3);
  free(rgb);
  XDestroyImage(image);
  XCloseDisplay(display);
  return written ? 0 : 1;
}
