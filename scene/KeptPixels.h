// A rectangle of the frame's pixels kept by the driver as a texture once drawn, put back unchanged on later frames.
#pragma once

namespace wd {

// Main thread only, with the rendering context current; the texture lives in the context current at the first
// keep and is let go with the object where a context is current then. The rectangle is taken in the current
// viewport's pixels, so putting it back on a frame of another viewport or anything drawn differently under it is
// the caller's to rule out.
class KeptPixels {
public:
    KeptPixels() = default;
    ~KeptPixels() { release(); }
    KeptPixels(const KeptPixels&) = delete;
    KeptPixels& operator=(const KeptPixels&) = delete;

    // Copies the pixels that the design-space rectangle [x0, x1] × [y0, y1] touches, widened to whole pixels and
    // cut to the viewport, from the frame drawn so far, under the current matrices of a plain 2D view (no
    // rotation). False, keeping nothing, where the driver cannot hold them.
    bool keep(double x0, double y0, double x1, double y1);
    // Puts them back where they were taken, pixel for pixel, replacing what is there (no blending, depth or alpha
    // test; depths left as they are); false where nothing is kept.
    bool putBack() const;
    void forget() { held = false; }
    // Lets go of the texture (where a context is current) and of what it held.
    void release();
    bool kept() const { return held; }

private:
    unsigned texture = 0;
    int textureWidth = 0, textureHeight = 0;
    // The rectangle in the viewport's pixels from its lower left corner, and the viewport it was taken in.
    int left = 0, bottom = 0, width = 0, height = 0;
    int viewport[4] = {0, 0, 0, 0};
    bool held = false;
};

} // namespace wd
