#include "tools/trackgen/track_plot.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace trackgen {

namespace {

struct Rgb {
    unsigned char r, g, b;
};

class Canvas {
public:
    Canvas(const TrackLayout& t, int maxSize) {
        for (P2 p : t.line.points) {
            minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
            minZ_ = std::min(minZ_, p.z), maxZ_ = std::max(maxZ_, p.z);
        }
        const double margin = 60;
        minX_ -= margin, minZ_ -= margin, maxX_ += margin, maxZ_ += margin;
        scale_ = maxSize / std::max(maxX_ - minX_, maxZ_ - minZ_);
        w_ = static_cast<int>((maxX_ - minX_) * scale_) + 1;
        h_ = static_cast<int>((maxZ_ - minZ_) * scale_) + 1;
        px_.assign(static_cast<size_t>(w_ * h_), Rgb{70, 120, 55});
    }
    // World to pixel: x right, z up.
    double px(P2 p) const { return (p.x - minX_) * scale_; }
    double py(P2 p) const { return (maxZ_ - p.z) * scale_; }

    void fillPolygon(const std::vector<P2>& poly, Rgb c) {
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
                    if ((q[i].second > fy) != (q[j].second > fy) &&
                        fx < (q[j].first - q[i].first) * (fy - q[i].second) / (q[j].second - q[i].second) + q[i].first)
                        in = !in;
                }
                if (in) px_[static_cast<size_t>(y * w_ + x)] = c;
            }
    }
    void dot(P2 p, double radiusPx, Rgb c) {
        int cx = static_cast<int>(px(p)), cy = static_cast<int>(py(p)), r = static_cast<int>(std::ceil(radiusPx));
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < w_ && y < h_ && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radiusPx * radiusPx)
                    px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    void box(const Box& b, Rgb c) {
        double a = b.pose.yaw / 57.29577951308232;
        P2 fwd{std::sin(a), std::cos(a)}, right = rightOf(fwd);
        P2 o = b.pose.pos;
        P2 hx = right * (b.sizeX * 0.5), hz = fwd * (b.sizeZ * 0.5);
        fillPolygon({o - hx - hz, o + hx - hz, o + hx + hz, o - hx + hz}, c);
    }
    bool write(const std::string& path, std::string& error) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            error = "cannot write " + path;
            return false;
        }
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            error = "libpng failed on " + path;
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h_; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(&px_[static_cast<size_t>(y * w_)]));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return true;
    }
    double scale() const { return scale_; }

private:
    double minX_ = 1e9, maxX_ = -1e9, minZ_ = 1e9, maxZ_ = -1e9, scale_ = 1;
    int w_ = 1, h_ = 1;
    std::vector<Rgb> px_;
};

}  // namespace

bool plotTrack(const TrackLayout& t, const std::string& pngPath, std::string& error) {
    Canvas cv(t, 1400);
    const Centreline& c = t.line;
    const int n = c.size();
    const double hw = t.halfRoad();
    // One band between two offsets (negative = left) on every segment.
    auto band = [&](auto from, auto to, Rgb col) {
        for (int i = 0; i < n; ++i) {
            int j = c.wrap(i + 1);
            P2 ri = rightOf(c.directions[static_cast<size_t>(i)]), rj = rightOf(c.directions[static_cast<size_t>(j)]);
            P2 pi = c.points[static_cast<size_t>(i)], pj = c.points[static_cast<size_t>(j)];
            cv.fillPolygon({pi + ri * from(i), pj + rj * from(j), pj + rj * to(j), pi + ri * to(i)}, col);
        }
    };
    auto k = [](double v) { return [v](int) { return v; }; };
    const double verge = hw + kKerbWidth + kVergeWidth;
    band([&](int i) { return -t.barrierLeft(i) - kBarrierThickness; }, [&](int i) { return -t.barrierLeft(i); }, {235, 235, 235});
    band([&](int i) { return t.barrierRight(i); }, [&](int i) { return t.barrierRight(i) + kBarrierThickness; }, {235, 235, 235});
    band([&](int i) { return -t.barrierLeft(i); }, k(-verge), {214, 190, 130});
    band(k(verge), [&](int i) { return t.barrierRight(i); }, {214, 190, 130});
    band(k(-verge), k(verge), {96, 160, 70});
    band(k(-hw - kKerbWidth), k(hw + kKerbWidth), {200, 40, 40});
    band(k(-hw), k(hw), {90, 90, 95});
    for (const BrakeZone& z : t.brakeZones)
        for (const Box& b : z.boxes) cv.box(b, {150, 60, 60});
    for (const Box& b : t.nitroTriggers) cv.box(b, {40, 90, 230});
    for (const CheckpointMark& m : t.checkpoints) cv.box(m.box, m.timeCheckpoint ? Rgb{40, 220, 220} : Rgb{230, 40, 230});
    cv.box(t.finishPoint, {255, 150, 0});
    cv.box(t.finishLine, {255, 255, 255});
    const double s = cv.scale();
    for (int w : t.waypoints) cv.dot(c.points[static_cast<size_t>(w)], std::max(1.5, 1.2 * s), {255, 230, 0});
    for (const Pose& g : t.grid) cv.dot(g.pos, std::max(2.0, 1.5 * s), {30, 30, 220});
    cv.dot(t.timeTrialStart.pos, std::max(2.0, 1.5 * s), {0, 0, 0});
    for (const Pose& p : t.nitroPickups) cv.dot(p.pos, std::max(2.0, 1.5 * s), {0, 200, 255});
    for (const Prop& p : t.props) {
        Rgb col = p.kind == "Tree" ? Rgb{20, 70, 20} : p.kind == "Rock" ? Rgb{120, 120, 120}
                : p.kind == "Grandstand" ? Rgb{140, 80, 30} : p.kind == "ArrowBoard" ? Rgb{255, 220, 0} : Rgb{20, 20, 20};
        double r = p.kind == "Grandstand" ? 7 : p.kind == "Tree" ? 2.5 * p.scale : 1.5;
        cv.dot(p.pose.pos, std::max(1.0, r * s), col);
    }
    return cv.write(pngPath, error);
}

}  // namespace trackgen
