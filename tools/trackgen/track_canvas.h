#pragma once
// A picture of the ground plane for the track pictures (track_plot.h, track_preview.h): world
// metres mapped onto pixels (x right, z up), filled polygons and discs, written as PNG.

#include <string>
#include <vector>

#include "tools/trackgen/track_layout.h"

namespace trackgen {

struct Rgb {
    unsigned char r, g, b;
};

class Canvas {
public:
    /// `w` x `h` pixels showing the box [x0, x1] x [z0, z1] (m), centred, scaled to fit.
    Canvas(double x0, double z0, double x1, double z1, int w, int h, Rgb background);
    /// Sized to the track's bounds (plus a margin), its longer side `maxSize` pixels.
    Canvas(const TrackLayout& t, int maxSize);

    double px(P2 p) const { return (p.x - x0_) * scale_ + ox_; }
    double py(P2 p) const { return (z1_ - p.z) * scale_ + oy_; }
    /// The world point at the centre of pixel (x, y).
    P2 world(int x, int y) const;
    double scale() const { return scale_; }
    int width() const { return w_; }
    int height() const { return h_; }

    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }
    void fillPolygon(const std::vector<P2>& poly, Rgb c);
    void dot(P2 p, double radiusPx, Rgb c);
    void box(const Box& b, Rgb c);
    /// Every `k` x `k` block averaged into one pixel (anti-aliasing a picture drawn large).
    Canvas shrunk(int k) const;
    bool write(const std::string& path, std::string& error) const;

private:
    Canvas() = default;
    double x0_ = 0, z1_ = 0, scale_ = 1, ox_ = 0, oy_ = 0;
    int w_ = 1, h_ = 1;
    std::vector<Rgb> px_;
};

}  // namespace trackgen
