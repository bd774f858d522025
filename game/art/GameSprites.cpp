/*
 * Draws the game's sprites from vector shapes. AddGameSprites passes the atlas to one function per
 * group, and each registers a name, a pixel size and a painting lambda for its sprites. Ships come
 * from a table of outlines drawn by PaintShip, while the bosses and the grey enemies hand a
 * distance function to PaintBody for a common look. Painting goes from back to front, so the order
 * of calls in a lambda decides what covers what. A lambda that changes the blend mode sets it back
 * to Over when done.
 */
#include "game/art/GameSprites.h"

#include <cmath>
#include <string>
#include <vector>

namespace nf {

namespace {

using Points = std::vector<Vec2>;

Color Grey(float v, float a = 1.0f) { return {v, v, v, a}; }
Color Rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// A symmetric outline from its right half (x from the centre line, y down),
// listed nose to tail; the left half is mirrored in reverse.
Points Mirror(const Points& half, float cx) {
    Points out;
    for (Vec2 p : half) out.push_back({cx + p.x, p.y});
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
        // A point on the centre line is its own mirror image and would appear twice. With cx = 64
        // the half (0, 6), (9, 30), (7, 118) becomes (64, 6), (73, 30), (71, 118), (57, 118), (55,
        // 30).
        if (it->x != 0) out.push_back({cx - it->x, it->y});
    }
    return out;
}

// Corners lie on a circle of radius r. Since y runs down, angles turn clockwise on screen: 0
// points right, 90 down, -90 up. A hexagon started at 30 therefore has corners at top and bottom;
// started at 0, it has them left and right.
Points Regular(Vec2 c, float r, int n, float startDeg) {
    Points pts;
    for (int i = 0; i < n; ++i) {
        float a = (startDeg + 360.0f * i / n) * kDeg2Rad;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// Places 2n points, the even ones on the outer radius. For n = 5 they are 36 degrees apart, and a
// start of -90 puts an outer tip straight up.
Points Star(Vec2 c, float rOut, float rIn, int n, float startDeg) {
    Points pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = (startDeg + 180.0f * i / n) * kDeg2Rad;
        float r = i % 2 == 0 ? rOut : rIn;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// Light from the top-left: bright face, darker toward the bottom.
Paint BodyShade(float top, float bottom, float size) {
    return Paint::Linear({size * 0.3f, 0}, Grey(top), {size * 0.7f, size}, Grey(bottom));
}

// ---- ships ---------------------------------------------------------------

struct ShipDesign {
    // Coordinates are pixels of the 128 by 128 ship sprite, with x measured from the centre line.
    // PaintShip reads the second and the last body point for the spine highlight, so a body needs
    // at least two.
    Points body;    // half outlines (x >= 0, y down), nose first
    // Drawn as two separate shapes, one per side. It must not be empty: the variant anchors its
    // pods and stripes on the first point and the one at size() / 2, so adding or reordering
    // points moves them.
    Points wing;
    Points tail;    // optional
    float cockpitY, cockpitRx, cockpitRy;
    // An x of 0 stands for a single nozzle in the middle, another x for a pair.
    std::vector<Vec2> engines; // half: x offsets (mirrored) and y of the nozzles
};

// A design's index becomes its sprite name in AddGameSprites, so reordering the designs changes
// which ship a name shows.
std::vector<ShipDesign> ShipDesigns() {
    std::vector<ShipDesign> d(6);
    // 0: dart
    d[0].body = {{0, 6}, {9, 30}, {13, 70}, {12, 108}, {7, 118}};
    d[0].wing = {{8, 52}, {56, 92}, {57, 104}, {10, 98}};
    d[0].tail = {{6, 96}, {22, 116}, {20, 122}, {6, 114}};
    d[0].cockpitY = 44; d[0].cockpitRx = 6; d[0].cockpitRy = 13;
    d[0].engines = {{0, 118}};
    // 1: delta
    d[1].body = {{0, 8}, {14, 52}, {18, 104}, {12, 116}};
    d[1].wing = {{6, 34}, {58, 106}, {54, 116}, {10, 112}};
    d[1].cockpitY = 56; d[1].cockpitRx = 8; d[1].cockpitRy = 14;
    d[1].engines = {{8, 116}};
    // 2: twin hull
    d[2].body = {{0, 14}, {8, 36}, {9, 100}, {5, 110}};
    d[2].wing = {{6, 58}, {30, 50}, {40, 24}, {46, 24}, {48, 112}, {38, 118}, {32, 86}, {6, 86}};
    d[2].cockpitY = 50; d[2].cockpitRx = 5; d[2].cockpitRy = 12;
    d[2].engines = {{43, 116}};
    // 3: forward-swept
    d[3].body = {{0, 10}, {10, 34}, {14, 96}, {10, 114}};
    d[3].wing = {{10, 88}, {52, 44}, {60, 50}, {54, 66}, {14, 108}};
    d[3].tail = {{8, 100}, {28, 118}, {26, 124}, {8, 118}};
    d[3].cockpitY = 46; d[3].cockpitRx = 7; d[3].cockpitRy = 14;
    d[3].engines = {{5, 116}};
    // 4: heavy gunship
    d[4].body = {{0, 12}, {16, 22}, {22, 54}, {22, 108}, {14, 118}};
    d[4].wing = {{18, 56}, {50, 64}, {58, 78}, {58, 100}, {46, 108}, {18, 100}};
    d[4].cockpitY = 40; d[4].cockpitRx = 10; d[4].cockpitRy = 12;
    d[4].engines = {{10, 118}, {40, 108}};
    // 5: x-wing star
    d[5].body = {{0, 8}, {8, 26}, {12, 80}, {10, 112}};
    d[5].wing = {{8, 40}, {58, 8}, {62, 16}, {14, 62}, {14, 74}, {60, 110}, {54, 118}, {8, 92}};
    d[5].cockpitY = 52; d[5].cockpitRx = 6; d[5].cockpitRy = 12;
    d[5].engines = {{0, 112}};
    return d;
}

// Layers run glow, wings, tail, the variant's extras, hull, cockpit. The hull covers the inner
// ends of the wings, so their outlines may run under it. The variant adds pods and stripes but
// keeps the outlines.
void PaintShip(Painter& p, const ShipDesign& d, bool variant) {
    const float s = static_cast<float>(p.width());
    const float cx = s * 0.5f;
    // Engine glow under the hull.
    for (Vec2 e : d.engines) {
        for (float side : {1.0f, -1.0f}) {
            // The middle nozzle has no twin; painting its translucent glow twice in one place
            // would make it brighter than the side ones.
            if (e.x == 0 && side < 0) continue;
            // Keeps the glow of radius 11 on the canvas: a nozzle at y = 118 would give 120, but
            // the cap is 128 - 12 = 116, so the glow ends at 127.
            Vec2 c{cx + e.x * side, std::min(e.y + 2, s - 12)};
            p.FillCircle(c, 11, Paint::Radial(c, 11, Grey(1, 0.9f), Grey(1, 0)));
        }
    }
    const Color rim = Grey(0.42f);
    // The mirrored wing halves are separate shapes when they do not touch the centre line.
    Points wingL, wingR;
    for (Vec2 v : d.wing) { wingR.push_back({cx + v.x, v.y}); wingL.push_back({cx - v.x, v.y}); }
    for (const Points* w : {&wingR, &wingL}) {
        // The dark shape is drawn larger (3) and then mostly covered by the lighter one (1), which
        // leaves a thin rim. Tail and hull repeat the pair in the same order.
        p.FillPolygon(*w, Paint::Solid(rim), 3.0f);
        p.FillPolygon(*w, Paint::Linear({0, 20}, Grey(0.95f), {0, s}, Grey(0.7f)), 1.0f);
    }
    if (!d.tail.empty()) {
        Points tr, tl;
        for (Vec2 v : d.tail) { tr.push_back({cx + v.x, v.y}); tl.push_back({cx - v.x, v.y}); }
        for (const Points* t : {&tr, &tl}) {
            p.FillPolygon(*t, Paint::Solid(rim), 3.0f);
            p.FillPolygon(*t, Paint::Solid(Grey(0.78f)), 1.0f);
        }
    }
    if (variant) {
        // Wing pods and stripes.
        for (float side : {1.0f, -1.0f}) {
            // For ship 0 this is (57, 104), so the right pod is centred on x = 64 + 53 = 117 and
            // spans y from 84 to 118.
            Vec2 tip = d.wing[d.wing.size() / 2];
            float x = cx + side * (tip.x - 4);
            p.FillRoundedRect(x - 5, tip.y - 20, 10, 34, 5, Paint::Solid(rim));
            p.FillRoundedRect(x - 3.5f, tip.y - 18.5f, 7, 31, 3.5f, Paint::Linear({0, tip.y - 20}, Grey(1), {0, tip.y + 14}, Grey(0.75f)));
        }
        // Inside confines the stripes to what is already painted, so they cannot stick out past
        // the wing. Over has to return before the hull, or the hull would be cut to the pixels
        // painted so far.
        p.SetBlend(BlendMode::Inside);
        Vec2 a = d.wing.front(), b = d.wing[d.wing.size() / 2];
        for (float side : {1.0f, -1.0f}) {
            p.StrokeLine({cx + side * (a.x + 4), a.y + 10}, {cx + side * (b.x - 10), b.y + 2}, 4, Paint::Solid(Grey(0.45f)));
        }
        p.SetBlend(BlendMode::Over);
    }
    Points body = Mirror(d.body, cx);
    p.FillPolygon(body, Paint::Solid(rim), 3.0f);
    p.FillPolygon(body, Paint::Linear({cx - 14, 0}, Grey(1.0f), {cx + 18, 0}, Grey(0.78f)), 1.0f);
    // Spine highlight and cockpit.
    p.StrokeLine({cx - 3, d.body[1].y + 4}, {cx - 3, d.body.back().y - 10}, 2, Paint::Solid(Grey(1, 0.55f)));
    Vec2 ck{cx, d.cockpitY};
    p.FillEllipse(ck, d.cockpitRx + 2, d.cockpitRy + 2, Paint::Solid(Grey(0.35f)));
    p.FillEllipse(ck, d.cockpitRx, d.cockpitRy,
                  Paint::Linear({cx, ck.y - d.cockpitRy}, Rgb(40, 60, 90), {cx, ck.y + d.cockpitRy}, Rgb(10, 16, 30)));
    p.FillEllipse({ck.x - d.cockpitRx * 0.35f, ck.y - d.cockpitRy * 0.35f}, d.cockpitRx * 0.3f, d.cockpitRy * 0.35f,
                  Paint::Solid(Grey(1, 0.7f)));
}

// ---- enemies ---------------------------------------------------------------

// Fills a body given by a distance function with the standard enemy look:
// dark rim, shaded face, soft inner glow at the bottom, glossy highlight.
void PaintBody(Painter& p, const DistanceFn& shape) {
    // The width serves for both directions in the shading below, so the sprite is taken to be
    // square.
    const float s = static_cast<float>(p.width());
    PixelRect all{0, 0, p.width(), p.height()};
    p.Fill(shape, all, Paint::Solid(Grey(0.38f)));
    // Adding to a distance that is negative inside shrinks the shape by that many pixels, so shape
    // has to measure in pixels. For a circle of radius 46 the rim reaches 46, this face 42 and the
    // glow below 36.
    p.Fill([&](Vec2 q) { return shape(q) + 4.0f; }, all, BodyShade(1.0f, 0.74f, s));
    p.SetBlend(BlendMode::Inside);
    p.Fill([&](Vec2 q) { return shape(q) + 10.0f; }, all,
           Paint::Radial({s * 0.5f, s * 0.95f}, s * 0.7f, Grey(0.62f, 0.5f), Grey(0.62f, 0.0f)));
    p.SetBlend(BlendMode::Over);
    // Gloss: an ellipse near the top-left, clipped to the face.
    p.SetBlend(BlendMode::Inside);
    p.FillEllipse({s * 0.36f, s * 0.28f}, s * 0.18f, s * 0.1f, Paint::Solid(Grey(1, 0.55f)));
    p.SetBlend(BlendMode::Over);
}

void AddEnemies(SpriteAtlas& a) {
    const int S = 100;
    const float c = S * 0.5f;
    a.Add("enemy_round", S, S, [=](Painter& p) {
        PaintBody(p, [=](Vec2 q) { return Painter::CircleDistance(q, {c, c}, 46); });
    });
    a.Add("enemy_square", S, S, [=](Painter& p) {
        PaintBody(p, [=](Vec2 q) { return Painter::RoundedRectDistance(q, 5, 5, 90, 90, 22); });
    });
    a.Add("enemy_hex", S, S, [=](Painter& p) {
        Points hex = Regular({c, c}, 40, 6, 30);
        // Subtracting from the distance grows the shape and rounds its corners: the hexagon's
        // corners at 40 become arcs reaching 47, within the half size of 50. The triangle, diamond
        // and octagon do the same with 10, 6 and 4.
        PaintBody(p, [hex](Vec2 q) { return Painter::PolygonDistance(q, hex) - 7; });
    });
    a.Add("enemy_triangle", S, S, [=](Painter& p) {
        Points tri = {{c, 16}, {86, 80}, {14, 80}};
        PaintBody(p, [tri](Vec2 q) { return Painter::PolygonDistance(q, tri) - 10; });
    });
    a.Add("enemy_diamond", S, S, [=](Painter& p) {
        Points dia = {{c, 10}, {88, c}, {c, 90}, {12, c}};
        PaintBody(p, [dia](Vec2 q) { return Painter::PolygonDistance(q, dia) - 6; });
    });
    a.Add("enemy_octagon", S, S, [=](Painter& p) {
        Points oct = Regular({c, c}, 42, 8, 22.5f);
        PaintBody(p, [oct](Vec2 q) { return Painter::PolygonDistance(q, oct) - 4; });
    });
    a.Add("enemy_blob", S, S, [=](Painter& p) {
        // A soft four-lobed body: union of circles, smoothly blended.
        PaintBody(p, [=](Vec2 q) {
            // Starts from the core and merges in one lobe at a time. Lobe centres lie 28 from the
            // middle with radius 20, so they reach 48 of the 50 available.
            float d = Painter::CircleDistance(q, {c, c}, 30);
            const Vec2 lobes[4] = {{c, 22}, {78, c}, {c, 78}, {22, c}};
            for (Vec2 l : lobes) {
                float e = Painter::CircleDistance(q, l, 20);
                // h is 0 when the lobe is nearer by 10 or more, 1 when it is farther by 10 or
                // more, and in between across the seam.
                float h = mathf::Clamp01(0.5f + 0.5f * (e - d) / 10.0f);
                // At h = 0 this gives e and at h = 1 it gives d, with the last term zero, so away
                // from a seam it is the plain minimum. Where e equals d, h is 0.5 and the result
                // is d - 2.5, which fills the crease.
                d = mathf::LerpUnclamped(e, d, h) - 10.0f * h * (1 - h);
            }
            return d;
        });
    });
    a.Add("enemy_bonus", S, S, [=](Painter& p) {
        Points st = Star({c, c}, 46, 34, 10, -90);
        PixelRect all{0, 0, S, S};
        // PaintBody works in greys, so the golden bonus paints its own rim and face. The dark star
        // is grown by 2 and the golden one shrunk by 3, which leaves an edge of 5.
        p.Fill([st](Vec2 q) { return Painter::PolygonDistance(q, st) - 2; }, all, Paint::Solid(Rgb(150, 90, 10)));
        p.Fill([st](Vec2 q) { return Painter::PolygonDistance(q, st) + 3; }, all,
               Paint::Linear({30, 0}, Rgb(255, 236, 120), {70, 100}, Rgb(240, 160, 20)));
        p.FillCircle({c, c}, 24, Paint::Solid(Rgb(190, 120, 10)));
        p.FillCircle({c, c}, 20, Paint::Linear({c, 30}, Rgb(255, 220, 90), {c, 70}, Rgb(235, 150, 20)));
        p.SetBlend(BlendMode::Inside);
        p.FillEllipse({36, 28}, 16, 8, Paint::Solid(Grey(1, 0.5f)));
        p.SetBlend(BlendMode::Over);
    });
}

void AddBosses(SpriteAtlas& a) {
    const int S = 256;
    const float c = S * 0.5f;
    a.Add("boss_0", S, S, [=](Painter& p) {
        // The disc painted afterwards has radius 92, the star's inner radius, so just the twelve
        // tips, out to 120, show as spikes.
        Points spikes = Star({c, c}, 120, 92, 12, -90);
        p.FillPolygon(spikes, Paint::Solid(Grey(0.36f)), 4);
        p.FillPolygon(spikes, BodyShade(0.92f, 0.62f, S), -2);
        PaintBody(p, [=](Vec2 q) { return Painter::CircleDistance(q, {c, c}, 92); });
        // Menacing eyes.
        for (float side : {-1.0f, 1.0f}) {
            Points eye = {{c + side * 16, 112}, {c + side * 58, 96}, {c + side * 52, 124}, {c + side * 22, 130}};
            p.FillPolygon(eye, Paint::Solid(Grey(0.12f)), 3);
            p.FillCircle({c + side * 38, 116}, 6, Paint::Solid(Grey(1)));
        }
        p.FillRoundedRect(c - 40, 160, 80, 14, 7, Paint::Solid(Grey(0.2f)));
    });
    a.Add("boss_1", S, S, [=](Painter& p) {
        // Horned hexagon.
        for (float side : {-1.0f, 1.0f}) {
            // Horns come before the hexagon so that it covers their lower ends; their tips at y =
            // 10 rise above its top edge near y = 39.
            Points horn = {{c + side * 50, 70}, {c + side * 110, 10}, {c + side * 84, 84}};
            p.FillPolygon(horn, Paint::Solid(Grey(0.36f)), 5);
            p.FillPolygon(horn, Paint::Solid(Grey(0.85f)), 1);
        }
        Points hex = Regular({c, c + 10}, 100, 6, 0);
        PaintBody(p, [hex](Vec2 q) { return Painter::PolygonDistance(q, hex) - 12; });
        p.FillCircle({c, c + 10}, 38, Paint::Solid(Grey(0.15f)));
        p.FillCircle({c, c + 10}, 26, Paint::Radial({c, c + 10}, 26, Grey(1), Grey(0.6f)));
        p.FillCircle({c, c + 10}, 10, Paint::Solid(Grey(0.1f)));
    });
    a.Add("boss_2", S, S, [=](Painter& p) {
        // Crab-like: wide shell with claws.
        for (float side : {-1.0f, 1.0f}) {
            Vec2 cc{c + side * 92, 70};
            // Widths 22 and 14 on the same arc leave 4 of dark edge on either side.
            p.StrokeArc(cc, 30, 22, side > 0 ? 100 : -100, side > 0 ? 330 : 150, Paint::Solid(Grey(0.36f)));
            p.StrokeArc(cc, 30, 14, side > 0 ? 100 : -100, side > 0 ? 330 : 150, Paint::Solid(Grey(0.86f)));
        }
        PaintBody(p, [=](Vec2 q) {
            // An ellipse with radii 118 and 80, its distance approximated: k is 1 on the outline,
            // and k - 1 is scaled by the shorter radius. That is exact straight up and down but
            // too small sideways, so PaintBody's offset of 4 gives a rim of 4 at the top and about
            // 5.9 (4 * 118 / 80) at the sides.
            float dx = (q.x - c) / 118.0f, dy = (q.y - 150) / 80.0f;
            float k = std::sqrt(dx * dx + dy * dy);
            return (k - 1.0f) * 80.0f;
        });
        for (float side : {-1.0f, 1.0f}) {
            p.FillCircle({c + side * 36, 128}, 14, Paint::Solid(Grey(0.12f)));
            p.FillCircle({c + side * 32, 124}, 5, Paint::Solid(Grey(1)));
        }
    });
}

// ---- projectiles and pickups ---------------------------------------------

void AddProjectiles(SpriteAtlas& a) {
    a.Add("bullet", 24, 48, [](Painter& p) {
        p.FillRoundedRect(2, 2, 20, 44, 10, Paint::Radial({12, 20}, 24, Rgb(255, 210, 80, 0.9f), Rgb(255, 120, 20, 0.0f)));
        p.FillRoundedRect(7, 6, 10, 34, 5, Paint::Linear({0, 6}, Grey(1), {0, 40}, Rgb(255, 230, 140)));
    });
    a.Add("rocket", 40, 100, [](Painter& p) {
        // Flame.
        p.FillEllipse({20, 86}, 9, 13, Paint::Radial({20, 80}, 18, Rgb(255, 250, 200), Rgb(255, 110, 20, 0.0f)));
        // Fins.
        Points finR = {{26, 52}, {38, 72}, {38, 80}, {26, 74}};
        // Mirrors the right fin as 40 - x, 40 being the sprite's width. The roots at 14 and 26 lie
        // under the body, which spans 11 to 29 and is painted next.
        Points finL = {{14, 52}, {2, 72}, {2, 80}, {14, 74}};
        for (const Points* f : {&finR, &finL}) p.FillPolygon(*f, Paint::Solid(Rgb(200, 40, 50)), 1.5f);
        // Body and nose cone.
        p.FillRoundedRect(11, 14, 18, 62, 6, Paint::Linear({11, 0}, Grey(1), {29, 0}, Grey(0.7f)));
        Points nose = {{20, 2}, {29, 22}, {11, 22}};
        p.FillPolygon(nose, Paint::Linear({11, 0}, Rgb(255, 90, 90), {29, 0}, Rgb(190, 30, 40)), 1);
        p.FillRoundedRect(11, 60, 18, 6, 2, Paint::Solid(Rgb(200, 40, 50)));
        p.FillCircle({20, 36}, 4.5f, Paint::Solid(Rgb(40, 70, 110)));
    });
    a.Add("missile", 28, 72, [](Painter& p) {
        p.FillEllipse({14, 62}, 6, 9, Paint::Radial({14, 58}, 12, Rgb(220, 255, 255), Rgb(40, 200, 255, 0.0f)));
        Points finR = {{18, 40}, {26, 54}, {26, 58}, {18, 54}};
        Points finL = {{10, 40}, {2, 54}, {2, 58}, {10, 54}};
        for (const Points* f : {&finR, &finL}) p.FillPolygon(*f, Paint::Solid(Rgb(40, 160, 90)), 1);
        p.FillRoundedRect(9, 10, 10, 46, 5, Paint::Linear({9, 0}, Grey(1), {19, 0}, Grey(0.68f)));
        p.FillCircle({14, 12}, 5, Paint::Solid(Rgb(60, 220, 120)));
        p.FillRoundedRect(9, 44, 10, 4, 1, Paint::Solid(Rgb(40, 160, 90)));
    });
    a.Add("boomerang", 96, 96, [](Painter& p) {
        Points arms = {{14, 22}, {48, 70}, {82, 22}};
        p.StrokePolyline(arms, 24, false, Paint::Solid(Rgb(150, 70, 10)));
        p.StrokePolyline(arms, 18, false, Paint::Linear({0, 20}, Rgb(255, 200, 60), {0, 80}, Rgb(240, 120, 20)));
        p.StrokePolyline({{18, 24}, {48, 64}, {78, 24}}, 3, false, Paint::Solid(Grey(1, 0.6f)));
    });
    a.Add("blackhole_closed", 96, 96, [](Painter& p) {
        p.FillCircle({48, 48}, 44, Paint::Radial({48, 48}, 44, Rgb(200, 110, 255, 0.9f), Rgb(120, 40, 220, 0.0f)));
        p.FillCircle({48, 48}, 30, Paint::Solid(Rgb(170, 90, 255)));
        p.FillCircle({48, 48}, 26, Paint::Radial({42, 42}, 30, Rgb(60, 20, 90), Rgb(8, 2, 16)));
        p.FillEllipse({40, 38}, 8, 4, Paint::Solid(Grey(1, 0.35f)));
    });
    a.Add("blackhole_open", 160, 160, [](Painter& p) {
        const Vec2 c{80, 80};
        p.FillCircle(c, 78, Paint::Radial(c, 78, Rgb(170, 80, 255, 0.55f), Rgb(90, 20, 200, 0.0f)));
        // Swirling arms.
        for (int i = 0; i < 4; ++i) {
            // Outer arms sweep 70 of each 90 degrees, leaving gaps of 20. The inner arms run from
            // 45 to 110 past the same start, so they bridge those gaps.
            float start = i * 90.0f;
            p.StrokeArc(c, 58, 10, start, start + 70, Paint::Solid(Rgb(230, 150, 255, 0.85f)));
            p.StrokeArc(c, 42, 7, start + 45, start + 110, Paint::Solid(Rgb(255, 120, 220, 0.8f)));
        }
        p.StrokeCircle(c, 30, 5, Paint::Solid(Rgb(255, 220, 255)));
        p.FillCircle(c, 28, Paint::Radial(c, 28, Rgb(0, 0, 0), Rgb(40, 10, 60)));
    });
    a.Add("coin", 48, 48, [](Painter& p) {
        p.FillCircle({24, 24}, 22, Paint::Solid(Rgb(170, 100, 10)));
        p.FillCircle({24, 24}, 19, Paint::Linear({10, 6}, Rgb(255, 240, 130), {38, 44}, Rgb(240, 160, 20)));
        p.StrokeCircle({24, 24}, 13, 2.5f, Paint::Solid(Rgb(200, 120, 10, 0.8f)));
        Points st = Star({24, 24}, 8, 3.5f, 5, -90);
        p.FillPolygon(st, Paint::Solid(Rgb(255, 250, 210)), 0.5f);
        p.SetBlend(BlendMode::Inside);
        p.FillEllipse({17, 14}, 8, 4, Paint::Solid(Grey(1, 0.5f)));
        p.SetBlend(BlendMode::Over);
    });
    a.Add("shop", 128, 128, [](Painter& p) {
        // Balloon, ropes, and a little stall with a striped awning.
        p.FillCircle({64, 30}, 27, Paint::Solid(Rgb(140, 20, 60)));
        p.FillCircle({64, 30}, 24, Paint::Radial({56, 20}, 34, Rgb(255, 120, 170), Rgb(220, 30, 90)));
        p.StrokeLine({44, 46}, {30, 70}, 2, Paint::Solid(Grey(0.85f)));
        p.StrokeLine({84, 46}, {98, 70}, 2, Paint::Solid(Grey(0.85f)));
        p.FillRoundedRect(24, 84, 80, 38, 6, Paint::Solid(Rgb(90, 50, 20)));
        p.FillRoundedRect(27, 87, 74, 32, 4, Paint::Linear({0, 87}, Rgb(220, 150, 80), {0, 119}, Rgb(170, 100, 50)));
        p.FillRoundedRect(40, 94, 48, 18, 3, Paint::Solid(Rgb(40, 30, 40)));
        for (int i = 0; i < 6; ++i) {
            Color col = i % 2 == 0 ? Rgb(240, 60, 70) : Grey(0.98f);
            // Six strips of 14.67 cover 88, from 20 to 108, and overhang the stall (24 to 104) by
            // 4 on both sides. Each scallop is a circle of half a strip's width, centred on the
            // strip's lower edge at 68 + 14 = 82.
            float x = 20.0f + i * 14.67f;
            p.FillRoundedRect(x, 68, 14.67f, 14, 0, Paint::Solid(col));
            p.FillCircle({x + 7.33f, 82}, 7.33f, Paint::Solid(col));
        }
        p.FillCircle({64, 103}, 7, Paint::Solid(Rgb(255, 210, 60)));
        p.FillCircle({64, 103}, 4, Paint::Solid(Rgb(240, 160, 20)));
    });
}

// ---- icons and interface ---------------------------------------------------

void AddIcons(SpriteAtlas& a) {
    const Paint white = Paint::Solid(Grey(1));
    a.Add("icon_upgrade", 64, 64, [=](Painter& p) {
        Points arrow = {{32, 6}, {58, 32}, {42, 32}, {42, 58}, {22, 58}, {22, 32}, {6, 32}};
        p.FillPolygon(arrow, white, 2);
    });
    a.Add("icon_lock", 64, 64, [=](Painter& p) {
        // From 180 to 360 the arc passes over the top, since 270 points up. Its ends at x = 32 -
        // 14 = 18 and 32 + 14 = 46 are carried on by the two lines, which reach below the body's
        // top at 30.
        p.StrokeArc({32, 28}, 14, 7, 180, 360, white);
        p.StrokeLine({18, 28}, {18, 32}, 7, white);
        p.StrokeLine({46, 28}, {46, 32}, 7, white);
        p.FillRoundedRect(10, 30, 44, 30, 6, white);
        p.SetBlend(BlendMode::Erase);
        p.FillCircle({32, 42}, 5, white);
        p.StrokeLine({32, 44}, {32, 52}, 4, white);
        p.SetBlend(BlendMode::Over);
    });
    a.Add("icon_pause", 64, 64, [=](Painter& p) {
        p.FillRoundedRect(14, 10, 13, 44, 4, white);
        p.FillRoundedRect(37, 10, 13, 44, 4, white);
    });
    // Shared by both sound icons, which capture a copy of it and add waves or a cross to the right
    // of the cone.
    auto speaker = [=](Painter& p) {
        Points body = {{8, 24}, {20, 24}, {34, 10}, {34, 54}, {20, 40}, {8, 40}};
        p.FillPolygon(body, white, 2);
    };
    a.Add("icon_sound", 64, 64, [=](Painter& p) {
        speaker(p);
        p.StrokeArc({34, 32}, 10, 5, -45, 45, white);
        p.StrokeArc({34, 32}, 20, 5, -50, 50, white);
    });
    a.Add("icon_sound_off", 64, 64, [=](Painter& p) {
        speaker(p);
        p.StrokeLine({42, 22}, {58, 42}, 5, white);
        p.StrokeLine({58, 22}, {42, 42}, 5, white);
    });
    a.Add("icon_coin", 64, 64, [=](Painter& p) {
        p.FillCircle({32, 32}, 28, white);
        p.SetBlend(BlendMode::Erase);
        p.StrokeCircle({32, 32}, 19, 4, white);
        p.SetBlend(BlendMode::Over);
        p.FillPolygon(Star({32, 32}, 11, 5, 5, -90), white, 0.5f);
    });
    a.Add("icon_power", 64, 64, [=](Painter& p) {
        Points bolt = {{38, 4}, {14, 36}, {30, 36}, {24, 60}, {50, 26}, {34, 26}};
        p.FillPolygon(bolt, white, 1.5f);
    });
    // Radius 54 with width 16 covers 46 to 62, the same outer edge as the thinner "ring" sprite
    // (50 to 62).
    a.Add("gauge_ring", 128, 128, [=](Painter& p) { p.StrokeCircle({64, 64}, 54, 16, white); });
}

void AddInterfaceAndEffects(SpriteAtlas& a) {
    // The rectangle overshoots the 8 by 8 canvas by 2 on all sides, so no edge of the shape falls
    // on it.
    a.Add("white", 8, 8, [](Painter& p) { p.FillRoundedRect(-2, -2, 12, 12, 0, Paint::Solid(Grey(1))); });
    a.Add("circle", 64, 64, [](Painter& p) { p.FillCircle({32, 32}, 31, Paint::Solid(Grey(1))); });
    a.Add("rounded_rect", 64, 64, [](Painter& p) { p.FillRoundedRect(1, 1, 62, 62, 16, Paint::Solid(Grey(1))); });
    a.Add("ring", 128, 128, [](Painter& p) { p.StrokeCircle({64, 64}, 56, 12, Paint::Solid(Grey(1))); });
    a.Add("particle", 64, 64, [](Painter& p) {
        // Soft dot: a solid core inside a halo that fades to nothing at the edge.
        p.FillCircle({32, 32}, 31, Paint::Radial({32, 32}, 31, Grey(1, 0.95f), Grey(1, 0)));
        p.FillCircle({32, 32}, 13, Paint::Radial({32, 32}, 13, Grey(1, 1), Grey(1, 0.6f)));
    });
    a.Add("spark", 64, 16, [](Painter& p) {
        p.FillEllipse({32, 8}, 31, 7, Paint::Radial({32, 8}, 32, Grey(1, 0.9f), Grey(1, 0.05f)));
        p.FillEllipse({32, 8}, 26, 3.5f, Paint::Solid(Grey(1)));
    });
    a.Add("square_particle", 16, 16, [](Painter& p) { p.FillRoundedRect(1, 1, 14, 14, 3, Paint::Solid(Grey(1))); });
    a.Add("star_particle", 32, 32, [](Painter& p) { p.FillPolygon(Star({16, 16}, 15, 6, 5, -90), Paint::Solid(Grey(1)), 0.5f); });
    a.Add("smoke", 64, 64, [](Painter& p) {
        // The puffs overlap around the middle, where their translucent centres add up. Each fades
        // to nothing at 18, and together they stay between 4 and 58 on the 64 canvas.
        const Vec2 puffs[4] = {{26, 30}, {40, 28}, {32, 40}, {34, 22}};
        for (Vec2 c : puffs) p.FillCircle(c, 18, Paint::Radial(c, 18, Grey(1, 0.5f), Grey(1, 0)));
    });
    a.Add("finger", 64, 64, [](Painter& p) {
        p.FillCircle({32, 32}, 26, Paint::Solid(Grey(1, 0.35f)));
        p.StrokeCircle({32, 32}, 26, 4, Paint::Solid(Grey(1, 0.9f)));
        p.FillCircle({32, 32}, 10, Paint::Solid(Grey(1, 0.9f)));
    });
}

} // namespace

void AddGameSprites(SpriteAtlas& atlas) {
    std::vector<ShipDesign> ships = ShipDesigns();
    for (std::size_t i = 0; i < ships.size(); ++i) {
        // Both lambdas capture this design by value, because ships is gone once the function
        // returns and the atlas is built later.
        ShipDesign d = ships[i];
        atlas.Add("ship_" + std::to_string(i), 128, 128, [d](Painter& p) { PaintShip(p, d, false); });
        atlas.Add("ship_" + std::to_string(i) + "_b", 128, 128, [d](Painter& p) { PaintShip(p, d, true); });
    }
    AddEnemies(atlas);
    AddBosses(atlas);
    AddProjectiles(atlas);
    AddIcons(atlas);
    AddInterfaceAndEffects(atlas);
}

} // namespace nf
