// A picture from a BMP file, drawn as a textured rectangle of its own pixel size.
#pragma once

#include "widgets/Control.h"

#include <cstdint>
#include <string>

namespace wd {

class Image : public Control {
public:
    Image(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // Loads the file and uploads it as a texture; needs the rendering context current. A picture wider or
    // taller than the driver's largest texture is refused as too large. On failure (after the loader's
    // message box) the picture stays empty, draws nothing, and false is returned.
    bool loadPicture(const std::wstring& path);

    Rect bounds() override;
    void draw() override;

    std::uint32_t texture = 0; // 0: no picture
    double imageWidth = 0.0;
    double imageHeight = 0.0;
};

} // namespace wd
