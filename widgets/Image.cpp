#include "widgets/Image.h"

#include "widgets/BitmapLoader.h"

#include <GL/gl.h>

#include <algorithm>

namespace wd {

Image::Image(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor) {}

bool Image::loadPicture(const std::wstring& path) {
    // A picture wider or taller than the driver's largest texture would upload as nothing and draw as a
    // white rectangle, so it is refused like any other oversized picture.
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    BitmapLimits limits;
    if (largestTexture > 0) limits.side = std::min<std::int64_t>(limits.side, largestTexture);
    std::optional<BitmapImage> img = loadBitmap(path, limits);
    if (!img) return false;

    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed, which the default 4-byte alignment only matches when 3 * width is a multiple of 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, img->width, img->height, 0, GL_RGB, GL_UNSIGNED_BYTE, img->pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    imageWidth = img->width;
    imageHeight = img->height;
    glDisable(GL_TEXTURE_2D);
    return true;
}

Rect Image::bounds() { return anchoredRect(x, y, horizontalAnchor, verticalAnchor, imageWidth, imageHeight); }

void Image::draw() {
    if (texture == 0) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    const Rect r = bounds();
    const auto left = static_cast<float>(r.x);
    const auto bottom = static_cast<float>(r.y);
    const auto right = static_cast<float>(r.x + r.width);
    const auto top = static_cast<float>(r.y + r.height);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, top);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

} // namespace wd
