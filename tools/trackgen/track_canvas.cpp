/*
 * Draws shapes given in world metres into an RGB pixel buffer and saves it as PNG. The
 * constructors fix one scale and offset, and the drawing methods convert through px() and py(), so
 * callers need not deal with pixels except for radii. Shapes are clipped to the picture, and later
 * ones overwrite earlier ones without blending. Smooth edges come from drawing large and calling
 * shrunk() before write().
 */
#include "tools/trackgen/track_canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trackgen {

Canvas::Canvas(double x0, double z0, double x1, double z1, int w, int h, Rgb background) : x0_(x0), z1_(z1), w_(w), h_(h) {
    // The smaller ratio makes the whole box fit, and the offsets centre it. A box of 100 x 50 m in
    // 200 x 200 pixels gets scale 2, ox_ 0 and oy_ 50.
    scale_ = std::min(w / (x1 - x0), h / (z1 - z0));
    ox_ = (w - (x1 - x0) * scale_) * 0.5;
    oy_ = (h - (z1 - z0) * scale_) * 0.5;
    px_.assign(static_cast<size_t>(w_ * h_), background);
}

Canvas::Canvas(const TrackLayout& t, int maxSize) {
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (P2 p : t.line.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    const double margin = 60;
    // The margin is added before the scale is worked out, so it is part of the requested size.
    minX -= margin, minZ -= margin, maxX += margin, maxZ += margin;
    const double s = maxSize / std::max(maxX - minX, maxZ - minZ);
    *this = Canvas(minX, minZ, maxX, maxZ, static_cast<int>((maxX - minX) * s) + 1, static_cast<int>((maxZ - minZ) * s) + 1, {70, 120, 55});
}

// Inverse of px() and py(), taken at the pixel's centre. Rows count downwards while z grows
// upwards, hence the subtraction from z1_.
P2 Canvas::world(int x, int y) const { return {(x + 0.5 - ox_) / scale_ + x0_, z1_ - (y + 0.5 - oy_) / scale_}; }

// Fills by the even-odd rule, testing pixel centres inside the clipped bounding box. Concave
// outlines work, and an empty list leaves the bounds inverted, so nothing is drawn.
void Canvas::fillPolygon(const std::vector<P2>& poly, Rgb c) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    std::vector<std::pair<double, double>> q;
    for (P2 p : poly) {
        q.push_back({px(p), py(p)});
        x0 = std::min(x0, q.back().first), x1 = std::max(x1, q.back().first);
        y0 = std::min(y0, q.back().second), y1 = std::max(y1, q.back().second);
    }
    for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(h_ - 1, static_cast<int>(y1) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(w_ - 1, static_cast<int>(x1) + 1); ++x) {
            double fx = x + 0.5, fy = y + 0.5;
            bool in = false;
            for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
                // Only edges with ends on opposite sides of the row are counted. That rules out
                // horizontal edges, so the division below never has a zero divisor.
                if ((q[i].second > fy) != (q[j].second > fy) &&
                    fx < (q[j].first - q[i].first) * (fy - q[i].second) / (q[j].second - q[i].second) + q[i].first)
                    in = !in;
            }
            if (in) at(x, y) = c;
        }
}

void Canvas::dot(P2 p, double radiusPx, Rgb c) {
    const double cx = px(p), cy = py(p);
    const int r = static_cast<int>(std::ceil(radiusPx));
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x)
            if (x >= 0 && y >= 0 && x < w_ && y < h_ && (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= radiusPx * radiusPx)
                at(x, y) = c;
}

void Canvas::box(const Box& b, Rgb c) {
    // Degrees to radians. Yaw 0 faces +z and yaw 90 faces +x.
    double a = b.pose.yaw / 57.29577951308232;
    P2 fwd{std::sin(a), std::cos(a)}, right = rightOf(fwd);
    P2 o = b.pose.pos;
    P2 hx = right * (b.sizeX * 0.5), hz = fwd * (b.sizeZ * 0.5);
    // The corners go round the outline; another order would make the edges cross and leave gaps in
    // the fill.
    fillPolygon({o - hx - hz, o + hx - hz, o + hx + hz, o - hx + hz}, c);
}

Canvas Canvas::shrunk(int k) const {
    Canvas out;
    // Integer division drops leftover columns and rows: 805 pixels at k = 4 give 201. The scale
    // and offsets are divided by k as well, so world positions still map correctly.
    out.w_ = w_ / k, out.h_ = h_ / k;
    out.x0_ = x0_, out.z1_ = z1_, out.scale_ = scale_ / k, out.ox_ = ox_ / k, out.oy_ = oy_ / k;
    out.px_.resize(static_cast<size_t>(out.w_ * out.h_));
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const Rgb& p = px_[static_cast<size_t>((y * k + dy) * w_ + x * k + dx)];
                    r += p.r, g += p.g, b += p.b;
                }
            // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
            const int n = k * k;
            out.px_[static_cast<size_t>(y * out.w_ + x)] = {static_cast<unsigned char>((r + n / 2) / n), static_cast<unsigned char>((g + n / 2) / n),
                                                            static_cast<unsigned char>((b + n / 2) / n)};
        }
    return out;
}

bool Canvas::write(const std::string& path, std::string& error) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this has to be set up before the calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are passed straight from the buffer, which relies on Rgb being exactly three bytes in
    // red, green, blue order.
    for (int y = 0; y < h_; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(&px_[static_cast<size_t>(y * w_)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace trackgen
