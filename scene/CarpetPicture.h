// The picture of a carpet, one point per sample and one pixel row per carpet row, kept ready as the pixels it gives.
#pragma once

#include "optics/CarpetFile.h"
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

// Where point k of carpet row i lies: at u = k/N across and v = i/600 up the box (N the row's sample count),
// so a box 600 pixels tall gives every carpet row one pixel row, the first at the bottom.
struct CarpetPoint {
    float x, y;
};
CarpetPoint carpetPoint(const Box& box, std::uint32_t row, std::uint32_t sample, std::uint32_t sampleCount);

// The pixel column (or row) that a point one pixel in size covers at window coordinate w: the rasteriser snaps w
// to the nearest step of its grid of 2^-subpixelBits of a pixel, and the point covers pixel floor(snapped w).
// Empty where w lies so near the rounding tie just below a pixel edge (within 2^-11 of a pixel, a few roundings of
// a single-precision coordinate) that the driver's own arithmetic decides between the two pixels, and for a grid
// finer than that margin.
std::optional<int> pointPixel(double w, int subpixelBits);

// Carpet rows told apart by depth, for marks drawn over some rows and not others: the pixels of row i lie at
// rowDepth(i) = 1 − (i + 1)/2048, nearer for later rows and all beyond the middle of the depth range, where the
// frame draws everything else, so later drawings pass the (less or equal) depth test over them as over the rest.
// A drawing at reachDepth(i), halfway to the next row's depth, passes it over rows 0 to i and the far depth (1),
// and fails over every later row.
double rowDepth(std::uint32_t row);
double reachDepth(std::uint32_t row);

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
    // The pixels of the image: the column of the box's left edge, the pixel row of carpet row 0, the width.
    struct Layout {
        int left = 0, bottom = 0, width = 0;
        int subpixelBits = 0;
        bool usable = false; // every carpet row on its own pixel row, bottom + i
    };
    void findLayout();
    // The texture of the image where the frame and the driver allow it; none (0) otherwise.
    void makeTexture();
    // The quads of the rows [first, last) over the image's pixels, textured with their image rows; with
    // rowDepths, each row's quad at window depth rowDepth(i), else at depth 0 of the current matrices.
    void drawQuads(std::uint32_t first, std::uint32_t last, bool rowDepths) const;
    void append(const IntensityRow& row);
    // In the Image form, runs of rows from the image and the others point by point, each at its row's depth when
    // atRowDepths.
    void drawRuns(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const;
    void drawPoints(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const;
    // The colours, or the depths, of the rows [first, last) from the image; false where the image's corner lies
    // outside the view.
    bool drawImage(std::uint32_t first, std::uint32_t last, bool depths) const;

    Box area;
    std::optional<Layout> layout;
    std::vector<const IntensityRow*> held;
    std::vector<bool> exact;   // per held row: its image row is what its points give
    std::vector<float> image;  // red, green, blue, alpha of every pixel, layout width per row, row 0 first
    std::vector<float> depths; // of every pixel: its row's depth where a point covers it, else the far depth
    unsigned texture = 0;      // the image's texture name, rows uploaded as they are taken in
    int textureWidth = 0, textureHeight = 0; // powers of two, so that OpenGL 1.1 takes them
};

} // namespace wd
