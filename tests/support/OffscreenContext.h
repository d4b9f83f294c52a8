// A 1024 x 768 OpenGL context without a window, for tests that draw and read pixels back.
#pragma once

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <vector>

namespace wd::test {

class OffscreenContext {
public:
    OffscreenContext(int width = 1024, int height = 768) : width(width), height(height), buffer(width * height * 4) {
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        if (context) current = OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height);
    }
    ~OffscreenContext() {
        // Drawing still queued when the context goes can crash the renderer's teardown.
        if (current) glFinish();
        if (context) OSMesaDestroyContext(context);
    }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ready() const { return context != nullptr && current; }

    struct Pixel {
        int r, g, b;
    };
    // (x, y) with the origin at the lower left, as the drawing space has it.
    Pixel at(int x, int y) {
        glFinish();
        unsigned char p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    const int width;
    const int height;

private:
    std::vector<unsigned char> buffer;
    OSMesaContext context = nullptr;
    bool current = false;
};

} // namespace wd::test
