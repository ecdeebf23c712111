#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace eng::ui {

using render::CanvasVertex;

// Collects one element's triangles in local space and sends them as one batch; kept by the
// renderer so its buffers are reused from element to element and frame to frame.
struct UiRenderer::Mesh {
    std::vector<CanvasVertex> v;
    std::vector<uint16_t> idx;
    Affine2 toScreen;
    float screenH = 0;
    render::Color32 color;

    uint16_t vertex(Vec2 local, Vec2 uv) {
        Vec2 s = toScreen.apply(local);
        v.push_back({{s.x, screenH - s.y}, uv, color});
        return static_cast<uint16_t>(v.size() - 1);
    }
    void quad(Box b, render::Rect uv) {
        if (b.max.x <= b.min.x || b.max.y <= b.min.y) return;
        uint16_t a = vertex({b.min.x, b.max.y}, {uv.x, uv.y});
        uint16_t c = vertex({b.max.x, b.max.y}, {uv.right(), uv.y});
        uint16_t d = vertex({b.max.x, b.min.y}, {uv.right(), uv.bottom()});
        uint16_t e = vertex({b.min.x, b.min.y}, {uv.x, uv.bottom()});
        idx.insert(idx.end(), {a, c, d, a, d, e});
    }
    void flush(render::CanvasRenderer& out, render::TextureId tex) {
        if (!idx.empty()) out.drawTriangles(v, idx, tex);
        v.clear();
        idx.clear();
    }
};

namespace {

using Mesh = UiRenderer::Mesh;

// The uv of a local point for an image filling `b` with `uv`.
Vec2 uvAt(Vec2 p, const Box& b, const render::Rect& uv) {
    Vec2 s = b.size();
    float fx = s.x > 0 ? (p.x - b.min.x) / s.x : 0, fy = s.y > 0 ? (b.max.y - p.y) / s.y : 0;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// Where a ray from `c` (inside or on `b`) at `deg` leaves the box.
Vec2 boxExit(Vec2 c, float deg, const Box& b) {
    float r = deg * kDeg2Rad;
    Vec2 d{std::cos(r), std::sin(r)};
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (b.max.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (b.min.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (b.max.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (b.min.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * t;
}

// Triangle fan of the part of `b` swept from `start` by `sweep` degrees around `c`.
void radialFan(Mesh& m, Vec2 c, float start, float sweep, const Box& b, const render::Rect& uv) {
    if (std::fabs(sweep) < 1e-4f) return;
    std::vector<float> angles{start};
    const Vec2 corners[4] = {b.min, {b.max.x, b.min.y}, b.max, {b.min.x, b.max.y}};
    float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> inner;
    for (const Vec2& k : corners) {
        Vec2 d = k - c;
        if (d.length() < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        for (float w = a - 720; w <= hi; w += 360)
            if (w > lo && w < hi) inner.push_back(w);
    }
    std::sort(inner.begin(), inner.end());
    if (sweep < 0) std::reverse(inner.begin(), inner.end());
    angles.insert(angles.end(), inner.begin(), inner.end());
    angles.push_back(start + sweep);
    uint16_t centre = m.vertex(c, uvAt(c, b, uv));
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 p = boxExit(c, angles[i], b), q = boxExit(c, angles[i + 1], b);
        uint16_t a = m.vertex(p, uvAt(p, b, uv)), e = m.vertex(q, uvAt(q, b, uv));
        m.idx.insert(m.idx.end(), {centre, a, e});
    }
}

void filled(Mesh& m, const Image& img, Box b, const render::Rect& uv) {
    float f = img.fillAmount();
    if (f <= 0) return;
    Box full = b;
    auto sub = [&](Box part) {
        Vec2 t0 = uvAt({part.min.x, part.max.y}, full, uv), t1 = uvAt({part.max.x, part.min.y}, full, uv);
        m.quad(part, {t0.x, t0.y, t1.x - t0.x, t1.y - t0.y});
    };
    Vec2 s = b.size();
    int o = img.fillOrigin;
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal:
            if (o == 1) b.min.x = b.max.x - s.x * f;
            else b.max.x = b.min.x + s.x * f;
            sub(b);
            return;
        case Image::FillMethod::Vertical:
            if (o == 1) b.min.y = b.max.y - s.y * f;
            else b.max.y = b.min.y + s.y * f;
            sub(b);
            return;
        case Image::FillMethod::Radial90: {
            const Vec2 centres[4] = {b.min, {b.min.x, b.max.y}, b.max, {b.max.x, b.min.y}};
            const float ccwStart[4] = {0, 270, 180, 90};
            int k = std::clamp(o, 0, 3);
            float start = img.fillClockwise ? ccwStart[k] + 90 : ccwStart[k];
            radialFan(m, centres[k], start, (img.fillClockwise ? -90.0f : 90.0f) * f, b, uv);
            return;
        }
        case Image::FillMethod::Radial180: {
            Vec2 mid = (b.min + b.max) * 0.5f;
            const Vec2 centres[4] = {{mid.x, b.min.y}, {b.min.x, mid.y}, {mid.x, b.max.y}, {b.max.x, mid.y}};
            const float ccwStart[4] = {0, 270, 180, 90};
            int k = std::clamp(o, 0, 3);
            float start = img.fillClockwise ? ccwStart[k] + 180 : ccwStart[k];
            radialFan(m, centres[k], start, (img.fillClockwise ? -180.0f : 180.0f) * f, b, uv);
            return;
        }
        case Image::FillMethod::Radial360: {
            float start = -90.0f + 90.0f * static_cast<float>(std::clamp(o, 0, 3));
            radialFan(m, (b.min + b.max) * 0.5f, start, (img.fillClockwise ? -360.0f : 360.0f) * f, b, uv);
            return;
        }
    }
}

void sliced(Mesh& m, const Sprite& sp, Box b, const render::Rect& uv) {
    Vec2 s = b.size();
    float l = sp.border[0], bo = sp.border[1], r = sp.border[2], t = sp.border[3];
    float sx = (l + r) > s.x && (l + r) > 0 ? s.x / (l + r) : 1.0f;
    float sy = (t + bo) > s.y && (t + bo) > 0 ? s.y / (t + bo) : 1.0f;
    float xs[4] = {b.min.x, b.min.x + l * sx, b.max.x - r * sx, b.max.x};
    float ys[4] = {b.min.y, b.min.y + bo * sy, b.max.y - t * sy, b.max.y};
    float us[4] = {uv.x, uv.x + uv.width * l / sp.size.x, uv.right() - uv.width * r / sp.size.x, uv.right()};
    float vs[4] = {uv.bottom(), uv.bottom() - uv.height * bo / sp.size.y, uv.y + uv.height * t / sp.size.y, uv.y};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
            m.quad({{xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}},
                   {us[xi], vs[yi + 1], us[xi + 1] - us[xi], vs[yi] - vs[yi + 1]});
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UiRenderer::UiRenderer(render::Renderer& renderer) : renderer_(renderer), mesh_(std::make_unique<Mesh>()) {}

UiRenderer::~UiRenderer() = default;

void UiRenderer::draw(const std::vector<Canvas*>& canvases, const Node* focus) {
    std::vector<Canvas*> order = canvases;
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    render::CanvasRenderer& out = renderer_.canvas();
    Vec2 screen{static_cast<float>(out.width()), static_cast<float>(out.height())};
    std::erase_if(order, [](Canvas* c) { return !c->enabled || !c->root().active(); });
    for (Canvas* c : order) c->setScreenSize(screen);
    // First every text is laid out, which puts new glyphs in the atlas, and the pages that got
    // any go up to their textures once; only then is anything recorded with a page's texture.
    for (Canvas* c : order) layOutTexts(c->root(), c->root().toScreen(), c->root().size(), 1.0f, c->scaleFactor());
    for (Font* f : fontsUsed_) f->upload(renderer_);
    fontsUsed_.clear();
    for (Canvas* c : order) {
        const Node& root = c->root();
        drawNode(root, root.toScreen(), root.size(), 1.0f, out, c->scaleFactor(), screen.y);
    }
    if (focus && focus->activeInHierarchy() && focus->canvas() && focus->canvas()->enabled) drawFocusRing(*focus, out);
}

void UiRenderer::drawFocusRing(const Node& n, render::CanvasRenderer& out) {
    // An amber band between two dark lines, a little outside the widget: it reads on dark and
    // light panels alike, and its widths follow the canvas scale so it holds up on a phone.
    float ppu = n.canvas()->scaleFactor();
    auto px = [&](float units, float least) { return std::max(least, std::round(units * ppu)); };
    float gap = px(3, 2), line = px(1.5f, 1), band = px(4, 2);
    Box b = FocusNavigator::screenBox(n);
    float h = static_cast<float>(out.height());
    // Top-left pixel rectangle of the widget's box grown by `grow`.
    auto grown = [&](float grow) {
        return render::Rect{b.min.x - grow, h - b.max.y - grow, b.size().x + 2 * grow, b.size().y + 2 * grow};
    };
    auto frame = [&](render::Rect r, float t, Color c) {
        out.drawRect({r.x, r.y, r.width, t}, c);
        out.drawRect({r.x, r.bottom() - t, r.width, t}, c);
        out.drawRect({r.x, r.y + t, t, r.height - 2 * t}, c);
        out.drawRect({r.right() - t, r.y + t, t, r.height - 2 * t}, c);
    };
    const Color dark{0.05f, 0.05f, 0.08f, 0.9f}, amber{1.0f, 0.78f, 0.1f, 1.0f};
    frame(grown(gap + line), line, dark);
    frame(grown(gap + line + band), band, amber);
    frame(grown(gap + 2 * line + band), line, dark);
}

namespace {

// The scale glyphs are rasterised at: the canvas's pixels per unit times the element's own
// scale, the latter to the nearest half octave (x1.41). A label growing or shrinking in an
// animation (a countdown digit that grows as it fades) then needs one or two sizes of its
// glyphs, not one for every frame (each new size is new glyphs in the atlas); the quads still
// come out at the exact size, at most 19 % larger or smaller than their glyphs.
float rasterScale(float scale, float ppu) {
    if (!(scale > 0) || !(ppu > 0)) return ppu > 0 ? ppu : 1.0f;
    float own = scale / ppu;
    if (std::fabs(own - 1) < 1e-3f) return ppu;
    return ppu * std::exp2(std::round(std::log2(own) * 2) / 2);
}

Box boxOf(const Node& n, Vec2 size) {
    return {{-n.rect.pivot.x * size.x, -n.rect.pivot.y * size.y},
            {(1 - n.rect.pivot.x) * size.x, (1 - n.rect.pivot.y) * size.y}};
}

}  // namespace

bool UiRenderer::textToDraw(const Node& n, const Affine2& xf, float alpha, float ppu, Font*& font, float& px) {
    if (!n.text || !n.text->enabled || n.text->text.empty() || !(alpha > 0)) return false;
    const Text& t = *n.text;
    font = t.font ? t.font.get() : (defaultFont ? defaultFont.get() : Font::defaultFont().get());
    if (!font) return false;
    // Glyphs are rasterised at screen size: the element's own scale counts too.
    px = rasterScale(std::sqrt(std::fabs(xf.a * xf.d - xf.b * xf.c)), ppu);
    if (!n.textLayout) n.textLayout = std::make_unique<TextLayoutCache>();
    return true;
}

void UiRenderer::layOutTexts(const Node& n, const Affine2& xf, Vec2 size, float alpha, float ppu) {
    alpha *= n.alpha;
    Font* font = nullptr;
    float px = 0;
    if (textToDraw(n, xf, alpha, ppu, font, px)) {
        const Text& t = *n.text;
        if (t.outline && t.outlineColor.a > 0) n.textLayout->get(*font, t, boxOf(n, size), px, true);
        n.textLayout->get(*font, t, boxOf(n, size), px, false);
        if (std::find(fontsUsed_.begin(), fontsUsed_.end(), font) == fontsUsed_.end()) fontsUsed_.push_back(font);
    }
    for (const Node* c : n.children())
        if (c->active()) layOutTexts(*c, xf * c->toParent(size, n.rect.pivot), c->rect.size(size), alpha, ppu);
}

void UiRenderer::drawNode(const Node& n, const Affine2& xf, Vec2 size, float alpha, render::CanvasRenderer& out,
                          float ppu, float screenH) {
    alpha *= n.alpha;
    Box box = boxOf(n, size);
    mesh_->toScreen = xf;
    mesh_->screenH = screenH;

    if (n.image && n.image->enabled && alpha > 0) {
        const Image& img = *n.image;
        Color c = img.color;
        if (n.widget && !n.widget->targetGraphic) c = times(c, n.widget->tint());
        c.a *= alpha;
        mesh_->color = render::toColor32(c);
        const Sprite* sp = img.sprite.get();
        render::Rect uv = sp ? sp->uv : render::Rect{0, 0, 1, 1};
        render::TextureId tex = sp ? sp->texture : render::TextureId{};
        Box b = box;
        if (img.preserveAspect && sp && sp->size.x > 0 && sp->size.y > 0) {
            Vec2 s = b.size(), mid = (b.min + b.max) * 0.5f;
            float k = std::min(s.x / sp->size.x, s.y / sp->size.y);
            Vec2 half = sp->size * (k * 0.5f);
            b = {mid - half, mid + half};
        }
        if (img.type == Image::Type::Filled) filled(*mesh_, img, b, uv);
        else if (img.type == Image::Type::Sliced && sp) sliced(*mesh_, *sp, b, uv);
        else mesh_->quad(b, uv);
        mesh_->flush(out, tex);
    }

    Font* font = nullptr;
    float px = 0;
    if (textToDraw(n, xf, alpha, ppu, font, px)) {
        const Text& t = *n.text;
        // One batch per atlas page the glyphs sit on (nearly always one).
        int page = -1;
        auto emit = [&](bool outlinePass, Color c) {
            const auto& quads = n.textLayout->get(*font, t, box, px, outlinePass);
            c.a *= alpha;
            mesh_->color = render::toColor32(c);
            for (const auto& q : quads) {
                if (q.page != page) {
                    if (page >= 0) mesh_->flush(out, font->texture(renderer_, page));
                    page = q.page;
                }
                mesh_->quad(q.box, q.uv);
            }
        };
        if (t.outline && t.outlineColor.a > 0) emit(true, t.outlineColor);
        emit(false, t.color);
        if (page >= 0) mesh_->flush(out, font->texture(renderer_, page));
    }

    if (n.clipChildren) {
        Vec2 p[4] = {xf.apply(box.min), xf.apply({box.max.x, box.min.y}), xf.apply(box.max), xf.apply({box.min.x, box.max.y})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        out.pushClip({x0, screenH - y1, x1 - x0, y1 - y0});
    }
    for (const Node* c : n.children()) {
        if (!c->active()) continue;
        drawNode(*c, xf * c->toParent(size, n.rect.pivot), c->rect.size(size), alpha, out, ppu, screenH);
    }
    if (n.clipChildren) out.popClip();
}

}  // namespace eng::ui
