// Draws the four pictures of the menu and the authors screen procedurally and writes them as 24-bit BMP files;
// also draws the programs' icon as a PNG file, or as the pixels the programs give their window.
//
// Usage: makepictures <output folder>
//        makepictures --icon <size> <file.png>
//        makepictures --icon-pixels <size> <file>   the icon's RGBA bytes, rows top to bottom, written as the
//                                                    comma-separated numbers of a C++ array's initialiser
//        makepictures --windows-icon <file.ico>     the icon as a Windows icon file, in the sizes of kIcoSizes
// physics_1.bmp  150 x 150  single-slit diffraction pattern in the colour of 550 nm light
// physics_2.bmp  150 x 150  Talbot carpet of a ten-slit grating, one Talbot distance deep
// physics_3.bmp  200 x 280  circular wave fronts of two coherent point sources and their interference
// physics_4.bmp  200 x 280  spectrum of white light behind a diffraction grating, orders 0 to 2 on both sides
// the icon       size x size  the Talbot carpet of physics_2.bmp filling the square, in a thin frame

#include "tools/wavecarpet/PngImage.h"
#include "widgets/LightColour.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour operator*(Colour c, double s) { return {c.r * s, c.g * s, c.b * s}; }
Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour mix(Colour a, Colour b, double t) { return a * (1.0 - t) + b * t; }
std::uint8_t toByte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The menu's background, so the emblems' corners melt into it.
const Colour background{0.5, 0.5, 0.7};
const Colour frame{0.15, 0.15, 0.35};

// The colour of visible light of the wavelength in nanometres, as the screens show it.
Colour wavelengthColour(double nm) {
    const wd::Colour light = wd::wavelengthToColour(nm * 1e-9);
    return {light.r, light.g, light.b};
}

class Picture {
public:
    Picture(int width, int height) : width(width), height(height), pixels(std::size_t(width) * height) {}

    // row 0 is the bottom of the picture
    Colour& at(int x, int row) { return pixels[std::size_t(row) * width + x]; }

    void fill(const std::function<Colour(int, int)>& shade) {
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) at(x, row) = shade(x, row);
    }

    // A round emblem: the drawing inside a disc with a frame ring, the background outside.
    void roundOff() {
        const double cx = 0.5 * (width - 1), cy = 0.5 * (height - 1);
        const double outer = 0.5 * std::min(width, height) - 0.5;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                const double r = std::hypot(x - cx, row - cy);
                if (r > outer)
                    at(x, row) = mix(frame, background, std::min(1.0, r - outer));
                else if (r > outer - 4)
                    at(x, row) = frame;
            }
    }

    void border(int thickness) {
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                if (x < thickness || row < thickness || x >= width - thickness || row >= height - thickness)
                    at(x, row) = frame;
    }

    bool write(const std::filesystem::path& path) const {
        const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) / 4 * 4;
        const std::uint32_t imageSize = stride * std::uint32_t(height);
        std::vector<std::uint8_t> out;
        auto put = [&out](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        out.push_back('B');
        out.push_back('M');
        put(14 + 40 + imageSize, 4);
        put(0, 4);
        put(14 + 40, 4);
        put(40, 4);
        put(std::uint32_t(width), 4);
        put(std::uint32_t(height), 4); // positive: bottom-up
        put(1, 2);
        put(24, 2);
        put(0, 4); // no compression
        put(imageSize, 4);
        put(2835, 4); // 72 dpi
        put(2835, 4);
        put(0, 4);
        put(0, 4);
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < width; ++x) {
                const Colour& c = pixels[std::size_t(row) * width + x];
                out.push_back(toByte(c.b));
                out.push_back(toByte(c.g));
                out.push_back(toByte(c.r));
            }
            out.resize(out.size() + (stride - std::uint32_t(width) * 3), 0);
        }
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return bool(file);
    }

    wd::RgbImage toRgb() const {
        wd::RgbImage image;
        image.width = std::uint32_t(width);
        image.height = std::uint32_t(height);
        image.pixels.reserve(std::size_t(width) * height * 3);
        for (int row = height - 1; row >= 0; --row) // PNG rows run top to bottom
            for (int x = 0; x < width; ++x) {
                const Colour& c = pixels[std::size_t(row) * width + x];
                for (const double v : {c.r, c.g, c.b}) image.pixels.push_back(toByte(v));
            }
        return image;
    }

    int width;
    int height;

private:
    std::vector<Colour> pixels;
};

// The menu's emblems stand between the header lines and the faculty lines under them.
constexpr int emblemSize = 150;

double sincSquared(double u) {
    if (std::abs(u) < 1e-9) return 1.0;
    const double s = std::sin(u) / u;
    return s * s;
}

// Fraunhofer pattern of a slit across the emblem, brightest in the middle, fading up and down.
Picture singleSlit() {
    Picture p(emblemSize, emblemSize);
    const Colour light = wavelengthColour(550);
    const double centre = (emblemSize - 1) / 2.0;
    p.fill([&](int x, int row) {
        const double u = (x - centre) / centre * 5.5 * pi;
        const double v = (row - centre) / (30.0 * emblemSize / 160.0);
        // The weak side maxima are lifted by a square root so they show next to the central one.
        const double intensity = std::sqrt(sincSquared(u)) * std::exp(-v * v);
        return mix(Colour{0.02, 0.02, 0.08}, light, intensity);
    });
    p.roundOff();
    return p;
}

// Near field of a ten-slit grating by a direct sum of spherical waves from point sources in the slits;
// the grating lies along the bottom edge, distance grows upwards to one Talbot distance.
Picture talbotCarpet(int size) {
    Picture p(size, size);
    const double period = 1.0;
    const double wavelength = 0.05;
    const double talbot = 2 * period * period / wavelength;
    const double k = 2 * pi / wavelength;
    const int slits = 10;
    const int pointsPerSlit = 12;
    const double slitWidth = 0.25 * period;
    std::vector<double> sources;
    for (int s = 0; s < slits; ++s)
        for (int i = 0; i < pointsPerSlit; ++i)
            sources.push_back((s - 0.5 * (slits - 1)) * period + ((i + 0.5) / pointsPerSlit - 0.5) * slitWidth);

    std::vector<double> intensity(std::size_t(p.width) * p.height);
    double peak = 0.0;
    for (int row = 0; row < p.height; ++row) {
        const double z = talbot * (0.03 + 0.97 * row / (p.height - 1.0));
        for (int x = 0; x < p.width; ++x) {
            const double across = (x - (p.width - 1) / 2.0) / (p.width / 2.0) * period; // the middle two periods
            std::complex<double> field = 0.0;
            for (const double s : sources) {
                const double r = std::hypot(across - s, z);
                field += std::polar(1.0 / std::sqrt(r), k * r);
            }
            const double i = std::norm(field);
            intensity[std::size_t(row) * p.width + x] = i;
            peak = std::max(peak, i);
        }
    }
    const Colour light = wavelengthColour(633);
    p.fill([&](int x, int row) {
        const double i = std::pow(intensity[std::size_t(row) * p.width + x] / peak, 0.6);
        return mix(Colour{0.0, 0.0, 0.05}, light + Colour{0.0, 0.6, 0.3} * (i * i), i);
    });
    return p;
}

Picture talbotEmblem() {
    Picture p = talbotCarpet(emblemSize);
    p.roundOff();
    return p;
}

// A square icon reads best at small sizes when the pattern fills it; the frame keeps its edge on light panels.
Picture icon(int size) {
    Picture p = talbotCarpet(size);
    p.border(std::max(1, size / 32));
    return p;
}

// The icon's pixels as numbers of an array initialiser, fully opaque, 16 bytes (4 pixels) a line.
bool writeIconPixels(const std::string& file, const wd::RgbImage& image) {
    std::ofstream out(file, std::ios::trunc);
    for (std::size_t pixel = 0; pixel * 3 < image.pixels.size(); ++pixel) {
        for (std::size_t channel = 0; channel < 3; ++channel) out << int(image.pixels[pixel * 3 + channel]) << ',';
        out << (pixel % 4 == 3 ? "255,\n" : "255, ");
    }
    out << '\n';
    return bool(out);
}

// The sizes a Windows icon file holds: the task bar's and the title bar's, Explorer's lists and the Start menu's.
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64};

// One image of a Windows icon file: a device-independent bitmap of 32 bits a pixel, its rows bottom to top and its
// height written doubled for the opacity mask that follows it (all opaque: zero bits, rows of whole 32-bit words).
std::vector<std::uint8_t> icoImage(int size) {
    const wd::RgbImage image = icon(size).toRgb();
    const std::uint32_t maskRow = (std::uint32_t(size) + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(40, 4);
    put(std::uint32_t(size), 4);
    put(std::uint32_t(2 * size), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4); // no compression
    put(std::uint32_t(size * size * 4) + maskRow * std::uint32_t(size), 4);
    for (int i = 0; i < 4; ++i) put(0, 4);
    for (int row = size - 1; row >= 0; --row)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* rgb = image.pixels.data() + (std::size_t(row) * size + x) * 3;
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 255});
        }
    out.resize(out.size() + maskRow * std::uint32_t(size), 0);
    return out;
}

// A Windows icon file: its directory (the count, then per image its size, colour depth, length and place), then
// the images.
bool writeWindowsIcon(const std::string& file) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kIcoSizes) images.push_back(icoImage(size));
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(0, 2);
    put(1, 2); // an icon
    put(std::uint32_t(images.size()), 2);
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        put(std::uint32_t(kIcoSizes[i]), 1);
        put(std::uint32_t(kIcoSizes[i]), 1);
        put(0, 1); // no palette
        put(0, 1);
        put(1, 2);  // planes
        put(32, 2); // bits a pixel
        put(std::uint32_t(images[i].size()), 4);
        put(offset, 4);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream written(file, std::ios::binary | std::ios::trunc);
    written.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(written);
}

int writeIcon(const char* sizeText, const char* file, bool asPixels) {
    char* end = nullptr;
    const long size = std::strtol(sizeText, &end, 10);
    if (end == sizeText || *end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "makepictures: the icon size must be 16 to 1024 pixels, not '%s'\n", sizeText);
        return 2;
    }
    const wd::RgbImage image = icon(int(size)).toRgb();
    const std::string problem =
        asPixels ? (writeIconPixels(file, image) ? std::string() : std::strerror(errno)) : wd::savePng(file, image).why;
    if (!problem.empty()) {
        std::fprintf(stderr, "makepictures: cannot write %s: %s\n", file, problem.c_str());
        return 1;
    }
    return 0;
}

// Two coherent point sources near the bottom: rings of their wave fronts and the hyperbolas where they cancel.
Picture waveFronts() {
    Picture p(200, 280);
    const double wavelength = 14.0;
    const double k = 2 * pi / wavelength;
    const double sx1 = 75.0, sx2 = 125.0, sy = 30.0;
    p.fill([&](int x, int row) {
        const double r1 = std::hypot(x - sx1, row - sy);
        const double r2 = std::hypot(x - sx2, row - sy);
        const double a = (std::cos(k * r1) + std::cos(k * r2)) / 2.0;
        const double envelope = std::abs(std::cos(k * (r1 - r2) / 2.0));
        const double t = 0.5 + 0.5 * a;
        const Colour deep{0.02, 0.05, 0.25};
        const Colour crest{0.55, 0.85, 1.0};
        return mix(deep, crest, t * (0.25 + 0.75 * envelope));
    });
    for (const double sx : {sx1, sx2})
        for (int row = 0; row < p.height; ++row)
            for (int x = 0; x < p.width; ++x)
                if (std::hypot(x - sx, row - sy) < 4.0) p.at(x, row) = Colour{1.0, 1.0, 0.8};
    p.border(3);
    return p;
}

// White light behind a grating of 8 slits: the white zeroth order in the middle and coloured orders above and
// below, each spread from violet nearest the middle to red farthest out.
Picture gratingSpectrum() {
    Picture p(200, 280);
    const int slits = 8;
    const double period = 2400.0; // nm
    p.fill([&](int x, int row) {
        const double sinTheta = (row - 139.5) / 139.5 * 0.62;
        Colour c{0, 0, 0};
        double weight = 0.0;
        for (double nm = 390; nm <= 750; nm += 5) {
            const double phase = pi * period * sinTheta / nm;
            const double s = std::sin(phase);
            const double grating = std::abs(s) < 1e-9 ? 1.0 : std::pow(std::sin(slits * phase) / (slits * s), 2.0);
            c = c + wavelengthColour(nm) * grating;
            weight += 1.0;
        }
        c = c * (3.0 / weight);
        const double v = (x - 99.5) / 60.0;
        return Colour{0.01, 0.01, 0.03} + c * std::exp(-v * v * v * v);
    });
    p.border(3);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icon") return writeIcon(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "--icon-pixels") return writeIcon(argv[2], argv[3], true);
    if (argc == 3 && std::string(argv[1]) == "--windows-icon") {
        if (writeWindowsIcon(argv[2])) return 0;
        std::fprintf(stderr, "makepictures: cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures <output folder>\n"
                             "       makepictures --icon <size> <file.png>\n"
                             "       makepictures --icon-pixels <size> <file>\n"
                             "       makepictures --windows-icon <file.ico>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::pair<const char*, Picture> pictures[] = {
        {"physics_1.bmp", singleSlit()},
        {"physics_2.bmp", talbotEmblem()},
        {"physics_3.bmp", waveFronts()},
        {"physics_4.bmp", gratingSpectrum()},
    };
    for (const auto& [name, picture] : pictures) {
        if (!picture.write(folder / name)) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", (folder / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
