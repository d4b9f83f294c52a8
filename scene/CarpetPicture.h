// The picture of a carpet, one point per sample and one pixel row per carpet row, kept ready as the pixels it gives.
#pragma once

#include "optics/CarpetFile.h"
#include "scene/CarpetRaster.h"
#include "scene/Drawing.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wd {

// How the points reach the driver.
enum class PointSubmission {
    // The finished pixel rows: an image filled once when a row arrives with exactly what its points give, kept
    // by the driver as a texture that takes each new row once and is drawn as one quad per run of rows (where
    // the frame has 8 bits per colour and the driver textures that large; else handed over in one call per run
    // of rows on every frame). A row whose points the image cannot place for certain is drawn point by point
    // instead.
    Image,
    // Immediate mode straight from the rows: one colour and one vertex call per point, every frame.
    OneByOne,
};

// The picture of one carpet table in one box, each point in its row's light colour times the sample, alpha 1.
// Main thread only, with the rendering context current. update and draw read only the rows below the count the caller
// took from the carpet, which never change while the worker appends further ones, so no lock is held while they run
// (scene/Screen.h).
//
// The image holds, for every held row, the pixel row its points give where the view shows one design unit per
// pixel: each pixel that a point covers in that point's colour (a later sample over an earlier one on the same
// pixel, as drawn in order), every other pixel left out. The colours are the points' own single-precision values,
// handed over as such, so the driver converts them to the frame's levels as it converts the points'. On a scaled
// view the image is zoomed by the scale.
//
// The texture lives in the rendering context current at the first update and is let go with the picture where a
// context is current then.
class CarpetPicture {
public:
    explicit CarpetPicture(Box area) : area(area) {}
    ~CarpetPicture() { release(); }
    CarpetPicture(const CarpetPicture&) = delete;
    CarpetPicture& operator=(const CarpetPicture&) = delete;

    // Takes in the rows [0, count) not held yet. A row that is not the one held at its index (a table loaded anew)
    // is taken in again with every row after it; rows beyond count are let go.
    void update(const CarpetTable& rows, std::uint32_t count);
    // Draws the rows [first, last), which update has taken in.
    void draw(const CarpetTable& rows, std::uint32_t first, std::uint32_t last) const;
    // Draws the rows [0, last) as draw does, and sets the depth of each row's pixels to its rowDepth and of the
    // other pixels along its pixel row to the far depth. Changes no other depth and keeps the GL state as it was.
    // Image form only; false, drawing nothing, in the other.
    bool drawAtRowDepths(const CarpetTable& rows, std::uint32_t last) const;

    std::uint32_t rowsHeld() const { return static_cast<std::uint32_t>(held.size()); }
    // Whether a held row is drawn from the image (in the Image form) rather than point by point.
    bool inImage(std::uint32_t row) const { return row < exact.size() && exact[row]; }
    // Lets go of the texture (where a context is current), so that the image is handed over from then on; the
    // program calls it before its context goes, as the driver does not free a texture that outlives it.
    void release();
    // Whether the driver keeps the image as a texture (known after the first update).
    bool textured() const { return texture != 0; }
    const Box& box() const { return area; }

    PointSubmission submission = PointSubmission::Image;
    // In the Image form, whether the texture is drawn where there is one; else the image is handed over on every
    // frame as where there is none.
    bool fromTexture = true;

private:
    // The image's layout on the grid of the rasteriser of the context current (scene/CarpetRaster.h).
    void findLayout();
    // The texture of the image where the frame and the driver allow it; none (0) otherwise.
    void makeTexture();
    // The quads of the rows [first, last) over the image's pixels, textured with their image rows; with
    // rowDepths, each row's quad at window depth rowDepth(i), else at depth 0 of the current matrices.
    void drawQuads(std::uint32_t first, std::uint32_t last, bool rowDepths) const;
    // Takes in the next row: its image row (rasterRow), and the texture's row where there is a texture.
    void append(const IntensityRow& row);
    // In the Image form, runs of rows from the image and the others point by point, each at its row's depth when
    // atRowDepths.
    void drawRuns(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const;
    void drawPoints(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const;
    // The colours, or the depths, of the rows [first, last) from the image; false where the image's corner lies
    // outside the view.
    bool drawImage(std::uint32_t first, std::uint32_t last, bool depths) const;

    Box area;
    std::optional<RasterLayout> layout;
    std::vector<const IntensityRow*> held;
    std::vector<bool> exact;   // per held row: its image row is what its points give
    std::vector<float> image;  // red, green, blue, alpha of every pixel, layout width per row, row 0 first
    std::vector<float> depths; // of every pixel: its row's depth where a point covers it, else the far depth
    unsigned texture = 0;      // the image's texture name, rows uploaded as they are taken in
    int textureWidth = 0, textureHeight = 0; // powers of two, so that OpenGL 1.1 takes them
};

} // namespace wd
