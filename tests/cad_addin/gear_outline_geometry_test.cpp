// The gear the dialog draws, checked by plane geometry on what the host receives: flank points on the
// involute of the base circle, the tooth thickness on the reference circle, every arc's ends on its
// circle with the sweep the tooth form gives it, fillets tangent where they join, and a closed
// outline that never crosses itself. Gears that cannot be drawn are refused with their reason.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "addin_app.h"
#include "gear_dialog.h"
#include "gear_profile.h"
#include "property.h"
#include "recording_host.h"
#include "sketch_checks.h"
#include "test_support.h"

namespace tandrel {
namespace {

using host::SketchEntity;
using K = SketchEntity::Kind;

struct Xy {
  double x, y;
};
Xy Mm(const Point& p) { return {p.x * 1000.0, p.y * 1000.0}; }  // host metres to millimetres
double Dist(Xy a, Xy b) { return std::hypot(a.x - b.x, a.y - b.y); }
double Cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }
Xy Sub(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }

double Wrap(double a, double period) {  // into [-period/2, period/2)
  return a - period * std::floor(a / period + 0.5);
}

// The outline as straight pieces: arcs cut into pieces of at most two degrees.
std::vector<std::pair<Xy, Xy>> Pieces(const std::vector<SketchEntity>& sketch) {
  std::vector<std::pair<Xy, Xy>> out;
  for (const SketchEntity& e : sketch) {
    if (e.kind == K::Line) out.push_back({Mm(e.a), Mm(e.b)});
    if (e.kind != K::Arc) continue;
    const Xy c = Mm(e.a), s = Mm(e.b);
    const double r = Dist(s, c), a0 = std::atan2(s.y - c.y, s.x - c.x), sweep = test::ArcSweep(e);
    const int steps = std::max(1, int(std::ceil(sweep / (2.0 * M_PI / 180.0))));
    Xy prev = s;
    for (int i = 1; i <= steps; ++i) {
      const double a = a0 + (e.count < 0 ? -1.0 : 1.0) * sweep * i / steps;
      const Xy next = i == steps ? Mm(e.c) : Xy{c.x + r * std::cos(a), c.y + r * std::sin(a)};
      out.push_back({prev, next});
      prev = next;
    }
  }
  return out;
}

// Pairs of pieces that cross, not counting pieces that meet at an end.
int Crossings(const std::vector<std::pair<Xy, Xy>>& pieces) {
  std::vector<size_t> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto lo = [&](size_t i) { return std::min(pieces[i].first.x, pieces[i].second.x); };
  auto hi = [&](size_t i) { return std::max(pieces[i].first.x, pieces[i].second.x); };
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
  const double touch = 1e-9;
  int crossings = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& [p1, p2] = pieces[order[i]];
    for (size_t j = i + 1; j < order.size() && lo(order[j]) <= hi(order[i]); ++j) {
      const auto& [q1, q2] = pieces[order[j]];
      if (Dist(p1, q1) < touch || Dist(p1, q2) < touch || Dist(p2, q1) < touch || Dist(p2, q2) < touch) continue;
      const double d1 = Cross(Sub(p2, p1), Sub(q1, p1)), d2 = Cross(Sub(p2, p1), Sub(q2, p1));
      const double d3 = Cross(Sub(q2, q1), Sub(p1, q1)), d4 = Cross(Sub(q2, q1), Sub(p2, q1));
      if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0)
        ++crossings;
    }
  }
  return crossings;
}

TEST(OutlineChecks, CrossingsAreFound) {
  // A figure eight: the second and fourth sides cross.
  const std::vector<std::pair<Xy, Xy>> eight = {
      {{0, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 1}}, {{1, 1}, {0, 0}}};
  EXPECT_EQ(Crossings(eight), 1);
}

struct Gear {
  int z;
  double m, alpha, x, bl, crk, crt;
};

std::string Describe(const Gear& g, int LT, double tol) {
  char text[200];
  std::snprintf(text, sizeof text, "z %d m %.17g alpha %.17g x %.17g bl %.17g crk %.17g crt %.17g LT %d tol %g", g.z, g.m, g.alpha, g.x,
                g.bl, g.crk, g.crt, LT, tol);
  return text;
}

constexpr double kTol = 0.001;

// The tooth form of a standard gear drawn with a tooth on +y, from the involute itself: every flank
// is an involute of the base circle, turned so that the tooth is thinned by the backlash along the
// reference circle.
struct ToothForm {
  explicit ToothForm(const Gear& g) : g(g) {
    const double alpha = g.alpha * M_PI / 180.0;
    r_ref = g.z * g.m / 2.0;
    r_b = r_ref * std::cos(alpha);
    r_a = r_ref + g.m;
    r_f = g.z <= 6 ? r_ref - g.m * (1.0 - 0.2 * (6 - g.z)) : r_ref - 1.25 * g.m;
    pitch = 2.0 * M_PI / g.z;
    s_ref = g.m * (M_PI / 2.0 + 2.0 * g.x * std::tan(alpha));
    // Half the tooth as an angle at the base circle, before and after the backlash.
    psi_b = s_ref / (2.0 * r_ref) + (std::tan(alpha) - alpha);
    half_b = psi_b - std::fabs(g.bl) / (2.0 * r_ref);
  }
  double Inv(double r) const {  // the involute function of the pressure angle at radius r
    const double a = std::acos(std::min(1.0, r_b / r));
    return std::tan(a) - a;
  }
  double Roll(double r) const { return std::sqrt(std::max(r * r - r_b * r_b, 0.0)) / r_b; }
  // Half the drawn tooth as an angle at radius r (on or outside the base circle).
  double Half(double r) const { return half_b - Inv(r); }
  // The distance of p from the nearest flank of a drawn tooth: two involutes of one base circle turned
  // by an angle lie that angle times r_b apart along their common normals.
  double OffFlank(Xy p) const {
    const double r = std::hypot(p.x, p.y), theta = std::atan2(p.y, p.x) - M_PI / 2.0;
    return r_b * std::min(std::fabs(Wrap(theta - Half(r), pitch)), std::fabs(Wrap(theta + Half(r), pitch)));
  }
  Gear g;
  double r_ref, r_b, r_a, r_f, pitch, s_ref, psi_b, half_b;
};

// --- The gear as exact geometry: what it must be drawn as, or the state that names its refusal ---

// Whether a gear is in a state: from how far into it the gear lies (depth > 0: in it) and the band
// about its border within which the drawing's chord approximation may decide either way.
enum class Answer { No, Maybe, Yes };
Answer Holds(double depth, double band) {
  if (!(depth <= band)) return Answer::Yes;  // NaN too: no sound gear
  return depth < -band ? Answer::No : Answer::Maybe;
}

// The outcomes a gear allows: refused with the message of a state it is in, taken in the order the
// states are judged (the first state it is surely in ends the list), or drawn when it is surely in none.
struct Verdict {
  std::vector<std::u16string> messages;
  bool must_refuse = false;
  std::string states;
  void State(Answer a, const std::u16string& message, const char* name) {
    if (must_refuse || a == Answer::No) return;
    messages.push_back(message);
    states += std::string(a == Answer::Yes ? "" : "maybe ") + name + "; ";
    must_refuse = a == Answer::Yes;
  }
  bool Names(const std::u16string& message) const {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
  }
};

// Where a point is nearest to one side of a tooth.
enum class Nearest { Flank, FlankFoot, FlankTop, RadialLine };

// One side of a tooth as exact geometry, in the frame of the tooth centre line: the point at radius r
// and angle phi from that line toward the side is (r sin phi, r cos phi). Above the base circle the
// side is the involute at Half(r), from its foot (the base or the root circle) to its top (the tip
// circle or the tip fillet); below the base circle, when the root circle lies inside it, the radial
// line: the line parallel to the centre line through the base point before the backlash, turned about
// the gear centre with the flank. Fillets are circles rolled along the side to the root or the tip
// circle; nothing shorter than the shortest entity is drawn, a fillet that small is a sharp corner.
struct ExactSide : ToothForm {
  ExactSide(const Gear& g, double tol) : ToothForm(g), tol(tol) {
    turn = std::fabs(g.bl) / (2.0 * r_ref);
    shortest_tip = std::max(0.01 * tol, 1e-10 * r_a);
    shortest_root = std::max(0.01 * tol, 1e-10 * r_f);
    tip_fillet = g.crk >= shortest_tip;
    root_fillet = g.crt >= shortest_root;
    radial = r_b > r_f;
    rho_lo = radial ? 0.0 : std::sqrt(r_f * r_f - r_b * r_b);
    rho_hi = std::sqrt(r_a * r_a - r_b * r_b);
    const double h = r_b * std::sin(psi_b);
    base_end = Turned({h, r_b * std::cos(psi_b)});
    root_end = Turned({h, std::sqrt(std::max(r_f * r_f - h * h, 0.0))});
  }
  Xy Turned(Xy p) const {  // toward the centre line by the backlash's turn
    return {p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)};
  }
  static Xy At(double r, double phi) { return {r * std::sin(phi), r * std::cos(phi)}; }
  double Half0(double r) const { return psi_b - Inv(r); }  // before the backlash
  Xy Involute(double rho) const {
    const double r = std::hypot(r_b, rho);
    return At(r, Half(r));
  }

  // The distance of c from the side (the flank between its foot and top, the radial line) and where.
  double SideDistance(Xy c, Nearest* where = nullptr, double* foot_roll = nullptr) const {
    double best = 1e300;
    Nearest at = Nearest::Flank;
    const double r = std::hypot(c.x, c.y);
    // Involutes of one base circle turned by an angle lie that angle times r_b apart along their common
    // normals, the base circle's tangents: the foot on the flank lies that much farther in or out.
    if (r > r_b) {
      const double delta = std::atan2(c.x, c.y) - Half(r);
      const double roll = std::sqrt(r * r - r_b * r_b) - r_b * delta;
      if (foot_roll) *foot_roll = roll;
      if (roll >= rho_lo && roll <= rho_hi) best = std::fabs(r_b * delta);
    }
    const double to_foot = Dist(c, Involute(rho_lo)), to_top = Dist(c, Involute(rho_hi));
    if (to_foot < best) best = to_foot, at = Nearest::FlankFoot;
    if (to_top < best) best = to_top, at = Nearest::FlankTop;
    if (radial) {
      const Xy d = Sub(root_end, base_end), v = Sub(c, base_end);
      const double s = std::clamp((v.x * d.x + v.y * d.y) / (d.x * d.x + d.y * d.y), 0.0, 1.0);
      const double to_line = Dist(c, {base_end.x + s * d.x, base_end.y + s * d.y});
      if (to_line < best) best = to_line, at = Nearest::RadialLine;
    }
    if (where) *where = at;
    return best;
  }

  // How far a drawn point (millimetres, the tooth on +y) lies outside the nearest tooth, into its space:
  // negative inside it.
  double Outside(Xy p) const {
    const double r = std::hypot(p.x, p.y), phi = std::fabs(Wrap(std::atan2(p.x, p.y), pitch));
    if (r >= r_b || !radial) return r_b * (phi - Half(std::max(r, r_b)));
    // Beside the radial line, on the side away from the gear centre.
    const Xy d = Sub(root_end, base_end);
    const double side = Cross(d, Sub(At(r, phi), base_end)) / std::hypot(d.x, d.y);
    return Cross(d, Sub({0.0, 0.0}, base_end)) > 0.0 ? -side : side;
  }

  Verdict Judge() {
    Verdict v;
    // The flank: reached, resolvable, held in the store. The walk needs about sqrt(r_b / 8 tol) 2/3
    // t^(3/2) chords of its tolerance up to the roll angle t.
    const double reach = r_b * std::sqrt(1.0 + M_PI * M_PI / 4.0);
    v.State(Holds((r_a - reach) / r_a, 1e-6), FlankStoreFullMessage(), "an involute that never reaches the tip circle");
    v.State(Holds(1e-8 - (r_a - std::max(r_b, r_f)), 1e-14), GearTooSmallMessage(), "a flank lower than the walk's step");
    const double chords =
        std::sqrt(r_b / (8.0 * tol)) * 2.0 / 3.0 * (std::pow(rho_hi / r_b, 1.5) - std::pow(rho_lo / r_b, 1.5));
    v.State(chords > 20000 ? Answer::Yes : chords > 2000 ? Answer::Maybe : Answer::No, FlankStoreFullMessage(),
            "a flank of more points than the store holds");
    // The tooth's width at its tip and at its foot. The flank's ends are where its chords cross the
    // circles, within the tolerance of the involute.
    const double arc_band = 2.0 * tol * r_a / r_b;
    v.State(Holds(-Half0(r_a), 1e-12), PointedToothMessage(), "flanks meeting below the tip circle");
    v.State(Holds(Half(std::max(r_b, r_f)) - pitch / 2.0, 1e-12), TeethOverlapAtRootMessage(),
            "teeth overlapping at the foot of the flank");
    v.State(Holds(shortest_tip / 2.0 - r_a * Half0(r_a), arc_band), PointedToothMessage(),
            "a tip narrower than the shortest entity");
    v.State(Holds(shortest_tip / 2.0 - r_a * Half(r_a), arc_band), BacklashTooLargeMessage(),
            "no tip left after the backlash");
    if (radial)
      v.State(Holds(r_b * std::sin(psi_b) - r_f, 1e-12 * r_f), TeethOverlapAtRootMessage(),
              "a radial line that misses the root circle");
    const double root_angle = radial ? std::atan2(root_end.x, root_end.y) : Half(r_f);
    v.State(Holds(r_f * (root_angle - pitch / 2.0) + shortest_root / 2.0, radial ? 1e-12 * r_f : arc_band),
            TeethOverlapAtRootMessage(), "a tooth reaching the middle of the space at the root circle");

    // The tip fillet: inside the tooth, its centre on the circle of radius r_a - crk, at crk from the
    // flank: on the involute turned in by crk / r_b, whose closest point to the base circle lies
    // sqrt(r_b^2 + (foot roll - crk)^2) from the centre.
    if (tip_fillet) {
      v.State(Holds(g.crk - r_a, 1e-12 * r_a), TipFilletOutOfRangeMessage(), "a tip fillet beyond the tip radius");
      const double ring = r_a - g.crk;
      const double lowest = std::hypot(r_b, std::max(rho_lo - g.crk, 0.0));
      v.State(Holds(lowest - ring, 2.0 * tol), TipFilletTooLargeMessage(), "a tip fillet below the flank");
      if (ring > r_b) {
        tip_phi = Half(ring) - g.crk / r_b;
        v.State(Holds(shortest_tip / 2.0 - r_a * tip_phi, arc_band), TipFilletTooLargeMessage(),
                "a tip fillet across the tooth centre line");
        rho_hi = std::min(rho_hi, std::sqrt(ring * ring - r_b * r_b) + g.crk);
      }
    }
    // The root fillet: in the space, its centre on the circle of radius r_f + crt where the distance
    // from the side first reaches crt going from the side toward the middle of the space.
    if (root_fillet && !v.must_refuse) {
      const double ring = r_f + g.crt;
      double from = Half(std::max(ring, r_b));
      if (ring < r_b) {  // the radial line's angle at the ring
        const Xy d = Sub(root_end, base_end);
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 200; ++i) {
          const double s = (lo + hi) / 2.0;
          (std::hypot(base_end.x + s * d.x, base_end.y + s * d.y) > ring ? lo : hi) = s;
        }
        from = std::atan2(base_end.x + lo * d.x, base_end.y + lo * d.y);
      }
      const double to = pitch / 2.0 - shortest_root / 2.0 / r_f;
      if (ring >= r_a - 4.0 * tol) {
        v.State(Answer::Maybe, RootFilletTooLargeMessage(), "a root fillet reaching the tip circle");
      } else if (!(from < to)) {
        v.State(Answer::Yes, RootFilletTooLargeMessage(), "a root fillet with no room beside the tooth");
      } else {
        const double room = SideDistance(At(ring, to));
        v.State(Holds(g.crt - room, 2.0 * tol), RootFilletTooLargeMessage(), "a root fillet past the middle of the space");
        if (room >= g.crt) {
          double lo = from, hi = to;
          for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2.0;
            (SideDistance(At(ring, mid)) < g.crt ? lo : hi) = mid;
          }
          root_phi = hi;
          Nearest where;
          double roll = 0.0;
          SideDistance(At(ring, hi), &where, &roll);
          if (where == Nearest::FlankTop)
            v.State(Holds(roll - rho_hi, 2.0 * tol), RootFilletTooLargeMessage(), "a root fillet above the flank");
        }
      }
    }
    return v;
  }

  double tol, turn, shortest_tip, shortest_root, rho_lo, rho_hi;
  bool tip_fillet, root_fillet, radial;
  Xy base_end, root_end;
  double tip_phi = NAN, root_phi = NAN;  // the exact fillets' centres as angles from the centre line
};

class GearOutlineTest : public test::AddinDocumentTest {
 protected:
  // Draws the gear through the dialog, with the base and root diameters typed in their override boxes
  // when they are given; the sketch it sent (empty when it refused).
  std::vector<SketchEntity> Draw(const Gear& g, int LT, double tol = kTol, double base = 0.0, double root = 0.0) {
    doc->sketch.clear();
    services.messages.clear();
    GearDialog dialog(GearDialog::Language::Chinese);
    dialog.LT = LT;
    dialog.UpdateData(false);
    auto set = [&](int id, double v) {
      qobject_cast<QLineEdit*>(dialog.control(id))->setText(QString::number(v, 'g', 17));
    };
    set(1003, g.z), set(1006, g.m), set(1007, g.alpha), set(1008, g.x), set(1032, g.bl), set(1010, g.crk);
    set(1011, g.crt), set(1009, tol), set(1018, base), set(1020, root);
    qobject_cast<QPushButton*>(dialog.control(1001))->click();
    return doc->sketch;
  }

  // Draws the gear and checks the sketch against its tooth form: a closed outline that never crosses
  // itself; every arc's ends on its circle, each arc sweeping what the tooth form gives it; every flank
  // point on the turned involute within the tolerance (to rounding where two flank entities meet); the
  // tooth thickness on the reference circle thinned by the backlash; fillets tangent where they join.
  void DrawsTrue(const Gear& g, int LT, double tol, double base = 0.0, double root = 0.0) {
    char overrides[80];
    std::snprintf(overrides, sizeof overrides, " base %.17g root %.17g", base, root);
    const std::string what = Describe(g, LT, tol) + overrides;
    const ToothForm form(g);
    const auto sketch = Draw(g, LT, tol, base, root);
    ASSERT_FALSE(sketch.empty()) << what;
    EXPECT_TRUE(services.messages.empty()) << what;
    const auto summary = test::Summarise(sketch, 1e-12);
    EXPECT_EQ(summary.open_ends, 0) << what;
    EXPECT_EQ(summary.crowded_ends, 0) << what;
    EXPECT_EQ(Crossings(Pieces(sketch)), 0) << what;

    std::map<std::pair<long long, long long>, std::vector<const SketchEntity*>> at;
    auto key = [](Xy p) { return std::make_pair(std::llround(p.x * 1e9), std::llround(p.y * 1e9)); };
    auto on_origin = [](const SketchEntity& e) { return std::hypot(Mm(e.a).x, Mm(e.a).y) < 1e-9; };
    auto fillet = [&](const SketchEntity& e) {
      const double r = Dist(Mm(e.b), Mm(e.a));
      return std::fabs(r - g.crk) < 1e-9 || std::fabs(r - g.crt) < 1e-9;
    };
    auto flank = [&](const SketchEntity& e) {  // lines outside the base circle, arcs of the flank
      if (e.kind == K::Line) return std::hypot(Mm(e.a).x, Mm(e.a).y) >= form.r_b * (1.0 - 1e-12) &&
                                    std::hypot(Mm(e.b).x, Mm(e.b).y) >= form.r_b * (1.0 - 1e-12);
      return e.kind == K::Arc && !on_origin(e) && !fillet(e);
    };
    for (const SketchEntity& e : sketch) {
      if (e.kind != K::Line && e.kind != K::Arc) continue;
      at[key(Mm(e.kind == K::Line ? e.a : e.b))].push_back(&e);
      at[key(Mm(e.kind == K::Line ? e.b : e.c))].push_back(&e);
    }
    int flank_entities = 0;
    for (const SketchEntity& e : sketch) {
      if (e.kind != K::Line && e.kind != K::Arc) continue;
      const Xy s = Mm(e.kind == K::Line ? e.a : e.b), t = Mm(e.kind == K::Line ? e.b : e.c);
      Xy middle{(s.x + t.x) / 2.0, (s.y + t.y) / 2.0};
      if (e.kind == K::Arc) {
        const Xy c = Mm(e.a);
        const double r = Dist(s, c);
        EXPECT_NEAR(r, Dist(t, c), 1e-9) << what << ": arc ends off its circle";
        const double sweep = test::ArcSweep(e);
        const double a = std::atan2(s.y - c.y, s.x - c.x) + (e.count < 0 ? -0.5 : 0.5) * sweep;
        middle = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
        if (on_origin(e)) {
          EXPECT_LT(sweep, form.pitch) << what << ": tip or root arc";
          if (std::fabs(r - form.r_a) < 1e-9 && g.crk == 0.0) {  // its ends on the flanks, within the tolerance
            EXPECT_NEAR(sweep, 2.0 * form.Half(form.r_a), 2.0 * tol / form.r_b) << what << ": tip arc";
          }
        } else if (fillet(e)) {
          EXPECT_LT(sweep, M_PI / 2.0 + 0.2) << what << ": fillet arc";
        } else {  // a flank arc turns about as the involute's tangent does between its ends (by 3/4 of
                  // that on the first arc from the base circle, where the involute starts as a cusp)
          const double roll = std::fabs(form.Roll(std::hypot(t.x, t.y)) - form.Roll(std::hypot(s.x, s.y)));
          EXPECT_GT(sweep, 0.7 * roll - 1e-9) << what << ": flank arc at r " << std::hypot(s.x, s.y);
          EXPECT_LT(sweep, 1.1 * roll + 1e-9) << what << ": flank arc at r " << std::hypot(s.x, s.y);
        }
      }
      if (!flank(e)) continue;
      ++flank_entities;
      EXPECT_LE(form.OffFlank(middle), tol)
          << what << ": flank between its points at r " << std::hypot(middle.x, middle.y);
      for (Xy p : {s, t}) {
        const auto& meeting = at[key(p)];
        const bool inner = meeting.size() == 2 && flank(*meeting[0]) && flank(*meeting[1]);
        // A flank end on a circle or a fillet lies on a chord: within what the chord reaches (see
        // DrawnTrueOrRefusedForItsState).
        EXPECT_LE(form.OffFlank(p), inner ? 1e-9 : 1.02 * tol) << what << ": flank point at r " << std::hypot(p.x, p.y);
      }
    }
    EXPECT_GT(flank_entities, 0) << what;
    if (LT != 1) return;

    // Fillets (the arcs off the gear centre among lines) are tangent to what they join. A fillet that
    // touches the flank at one of its points (on the involute itself), where two lines of the flank
    // meet, turns into the line after it by no more than the involute turns along that line: the
    // involute's tangent turns by the roll angle.
    for (const SketchEntity& e : sketch) {
      if (e.kind != K::Arc || on_origin(e)) continue;
      for (const Point* end : {&e.b, &e.c}) {
        const Xy p = Mm(*end), radius = Sub(p, Mm(e.a));
        for (const SketchEntity* other : at[key(p)]) {
          if (other == &e) continue;
          Xy along;
          double kink = 0.0;
          if (other->kind == K::Line) {
            along = Sub(Mm(other->b), Mm(other->a));
            const Xy far = Dist(Mm(other->a), p) > Dist(Mm(other->b), p) ? Mm(other->a) : Mm(other->b);
            if (flank(*other) && form.OffFlank(p) <= 1e-9 * form.r_a)
              kink = std::sin(std::fabs(form.Roll(std::hypot(far.x, far.y)) - form.Roll(std::hypot(p.x, p.y))));
          } else {  // tangent to a circle about the other arc's centre: the radii are in line
            const Xy r2 = Sub(p, Mm(other->a));
            along = {-r2.y, r2.x};
          }
          const double dot = (radius.x * along.x + radius.y * along.y) / (std::hypot(radius.x, radius.y) *
                                                                           std::hypot(along.x, along.y));
          EXPECT_LT(std::fabs(dot), kink + 1e-6) << what << ": fillet not tangent at (" << p.x << ", " << p.y << ")";
        }
      }
    }

    // Tooth thickness on the reference circle, between the flanks of the tooth on +y.
    std::vector<double> crossings;
    for (const SketchEntity& e : sketch) {
      if (e.kind != K::Line) continue;
      const Xy a = Mm(e.a), b = Mm(e.b);
      const double ra = std::hypot(a.x, a.y), rb = std::hypot(b.x, b.y);
      if ((ra - form.r_ref) * (rb - form.r_ref) > 0.0 || ra == rb) continue;
      const double f = (form.r_ref - ra) / (rb - ra);  // close enough on a piece this short
      const Xy q{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
      const double angle = std::atan2(q.y, q.x) - M_PI / 2.0;
      if (std::fabs(angle) < form.pitch / 2.0) crossings.push_back(angle);
    }
    ASSERT_EQ(crossings.size(), 2u) << what;
    const double thickness = form.r_ref * std::fabs(crossings[0] - crossings[1]);
    EXPECT_NEAR(thickness, form.s_ref - std::fabs(g.bl), 2.0 * tol + 1e-9) << what;
  }

  // Draws the gear and holds the outcome to the exact geometry: refused with one message, that of a
  // state the gear is in; or drawn finite, closed, never crossing itself, between the root and tip
  // circles, every flank entity (its ends and its middle) within the tolerance of the involute, the
  // radial lines on theirs, every fillet on its side of the tooth within the tolerance and where the
  // exact fillet lies. Returns whether it was drawn.
  bool DrawnTrueOrRefusedForItsState(const Gear& g, int LT, double tol, const std::string& where) {
    ExactSide exact(g, tol);
    const Verdict verdict = exact.Judge();
    const std::string what = where + ": " + Describe(g, LT, tol) + " [" + verdict.states + "]";
    const auto sketch = Draw(g, LT, tol);
    if (sketch.empty()) {
      EXPECT_EQ(services.messages.size(), 1u) << what << ": refused without saying why";
      for (const auto& m : services.messages)
        EXPECT_TRUE(verdict.Names(m)) << what << ": refused with \"" << registry::ToUtf8(m) << "\", a state it is not in";
      return false;
    }
    EXPECT_FALSE(verdict.must_refuse) << what << ": drawn";
    EXPECT_TRUE(services.messages.empty()) << what;
    const auto summary = test::Summarise(sketch, 1e-12);
    EXPECT_GE(summary.min_radius * 1000.0, exact.r_f * (1 - 1e-9)) << what;
    EXPECT_LE(summary.max_radius * 1000.0, exact.r_a * (1 + 1e-9)) << what;
    EXPECT_EQ(summary.open_ends, 0) << what;
    EXPECT_EQ(summary.crowded_ends, 0) << what;
    EXPECT_EQ(Crossings(Pieces(sketch)), 0) << what;
    const double rounding = 1e-9 * exact.r_a;
    // The walk measures a chord's deviation between the involute's point at the middle of its parameter
    // and the chord's middle; the chord's farthest point from the involute may lie a little beyond that:
    // on the first chord from the base circle, where the involute's curvature changes fastest, by up to
    // about one per cent. A point on a chord (a fillet's tangency, a flank end on a circle) is held to
    // that, a fillet beside it too.
    const double reach = 1.02 * tol + rounding;
    for (const SketchEntity& e : sketch) {
      for (const Point* p : {&e.a, &e.b, &e.c}) EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y)) << what;
      if (e.kind != K::Line && e.kind != K::Arc) continue;
      const Xy s = Mm(e.kind == K::Line ? e.a : e.b), t = Mm(e.kind == K::Line ? e.b : e.c);
      const Xy c = Mm(e.a);
      const double rc = std::hypot(c.x, c.y);
      if (e.kind == K::Arc && rc < rounding) continue;  // the tip and root arcs
      if (e.kind == K::Arc) {
        const double radius = Dist(s, c);
        EXPECT_GT(radius, 1e-6 * exact.r_a) << what << ": an arc whose centre meets its ends";
        EXPECT_NEAR(radius, Dist(t, c), 1e-9) << what << ": arc ends off its circle";
        const bool root = exact.root_fillet && std::fabs(radius - g.crt) < rounding &&
                          std::fabs(rc - (exact.r_f + g.crt)) < rounding;
        const bool tip = exact.tip_fillet && std::fabs(radius - g.crk) < rounding &&
                         std::fabs(rc - (exact.r_a - g.crk)) < rounding;
        if (root || tip) {
          // On its side of the tooth along its whole sweep, its end on the circle where the exact one's is.
          const double sweep = test::ArcSweep(e), a0 = std::atan2(s.y - c.y, s.x - c.x);
          for (int k = 0; k <= 16; ++k) {
            const double a = a0 + (e.count < 0 ? -1.0 : 1.0) * sweep * k / 16;
            const double out = exact.Outside({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
            if (root) {
              EXPECT_GE(out, -reach) << what << ": the root fillet cuts into the tooth";
            } else {
              EXPECT_LE(out, reach) << what << ": the tip fillet stands out of the tooth";
            }
          }
          const double phi = std::fabs(Wrap(std::atan2(c.x, c.y), exact.pitch));
          const double exact_phi = root ? exact.root_phi : exact.tip_phi;
          if (std::isfinite(exact_phi)) {
            EXPECT_NEAR(phi * rc, exact_phi * rc, 3.0 * tol) << what << (root ? ": root" : ": tip") << " fillet";
          }
          continue;
        }
      }
      // A flank entity, or a radial line below the base circle: its ends and its middle on the tooth.
      Xy middle{(s.x + t.x) / 2.0, (s.y + t.y) / 2.0};
      if (e.kind == K::Arc) {
        const double sweep = test::ArcSweep(e), radius = Dist(s, c);
        const double a = std::atan2(s.y - c.y, s.x - c.x) + (e.count < 0 ? -0.5 : 0.5) * sweep;
        middle = {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
      }
      const bool radial_line = e.kind == K::Line && std::min(std::hypot(s.x, s.y), std::hypot(t.x, t.y)) <
                                                        exact.r_b * (1.0 - 1e-12);
      for (Xy p : {s, middle, t}) {
        if (radial_line)
          EXPECT_NEAR(exact.Outside(p), 0.0, rounding) << what << ": radial line point at r " << std::hypot(p.x, p.y);
        else
          EXPECT_LE(exact.OffFlank(p), reach) << what << ": flank point at r " << std::hypot(p.x, p.y);
      }
    }
    return true;
  }
};

TEST_F(GearOutlineTest, EveryAcceptedGearIsATrueClosedOutline) {
  const struct {
    Gear gear;
    double tol;
  } drawings[] = {
      {{16, 0.5, 20, 0, 0, 0, 0}, kTol},          {{8, 2, 20, 0.5, 0, 0, 0}, kTol},
      {{6, 1, 20, 0.65, 0, 0, 0}, kTol},          {{50, 1, 30, 0.2, 0, 0, 0}, kTol},
      {{100, 5, 20, 0, 0.2, 0.5, 1.5}, kTol},     {{20, 1, 20, 0, 0.1, 0.02, 0}, kTol},
      {{20, 1, 20, 0, 0.1, 0.02, 0.02}, kTol},    {{60, 1, 20, 0, 0, 0.1, 0.3}, kTol},
      {{40, 3, 25, -0.3, 0.05, 0.3, 0.6}, kTol},  {{3, 2, 20, 0, 0, 0, 0}, kTol},
      {{12, 1, 14.5, 0.4, 0.05, 0.1, 0.2}, kTol}, {{24, 2, 20, 0.3, 0, 0.2, 0.5}, kTol},
      // With backlash, every flank an involute of the base circle at every tolerance. Thinned by the
      // old chord along each point's circle, these flanks left the involute by up to 14 um and 0.2 mm,
      // and the first gear's arcs at the base circle ran almost all the way round.
      {{6, 1, 30, 0.461, 0.1, 0, 0}, 1e-6},       {{6, 1, 30, 0.461, 0.1, 0, 0}, 1e-5},
      {{14, 3, 14.5, 0, 0.3, 0, 0}, kTol},        {{20, 50, 20, 0, 5, 0, 0}, kTol},
      {{12, 1, 20, 0.2, 0.05, 0.1, 0.2}, 1e-6},   {{30, 2, 20, 0, 0.2, 0, 0.4}, 1e-5},
      {{16, 0.5, 20, 0, 0.02, 0, 0}, 1e-4},       {{9, 1, 25, 0.3, 0.08, 0.05, 0}, 1e-6},
      // A negative backlash thins the tooth as its absolute value does.
      {{16, 0.5, 20, 0, -0.05, 0, 0}, 1e-4},      {{24, 2, 20, 0.3, -0.1, 0.2, 0.5}, 1e-5},
      {{50, 1, 30, 0, -0.02, 0, 0.1}, 1e-6},
  };
  for (const auto& d : drawings)
    for (int LT : {1, 0}) DrawsTrue(d.gear, LT, d.tol);
}

// The largest backlash a tooth takes leaves it no thickness at its tip circle, whatever its sign. Within
// it the gear is drawn true; beyond it, far beyond, and read back from the settings, it is refused with
// the backlash message and nothing is sent.
TEST_F(GearOutlineTest, BacklashBeyondWhatTheToothTakesIsRefused) {
  const double tol = 1e-5;
  const Gear gears[] = {
      {16, 0.5, 20, 0, 0, 0, 0},  // the dialog's first gear: a radial line below the base circle
      {50, 1, 30, 0, 0, 0, 0},    // the base circle inside the root circle
  };
  for (const Gear& g : gears) {
    const ToothForm form(g);
    const double thinnest = 2.0 * form.r_ref * form.Half(form.r_a);
    ASSERT_GT(thinnest, 0.0);
    for (double bl : {thinnest * 0.999, -thinnest * 0.999}) {
      Gear drawn = g;
      drawn.bl = bl;
      for (int LT : {1, 0}) DrawsTrue(drawn, LT, tol);
    }
    for (double bl : {thinnest * 1.001, -thinnest * 1.001, 20.0, 100.0, -100.0, 1e30, -1e30, 3e38}) {
      Gear refused = g;
      refused.bl = bl;
      const std::string what = Describe(refused, 0, tol);
      EXPECT_TRUE(Draw(refused, 0, tol).empty()) << what;
      ASSERT_EQ(services.messages.size(), 1u) << what;
      EXPECT_EQ(services.messages[0], BacklashTooLargeMessage()) << what;
    }
  }

  // Read back from the settings: a backlash beyond the tooth is refused, one that is no number leaves
  // the dialog's 0 and the gear is drawn.
  const struct {
    const char16_t* text;
    bool refused;
  } stored[] = {{u"1e30", true}, {u"-1e30", true}, {u"nan", false}, {u"inf", false}};
  for (const auto& s : stored) {
    WriteGearSetting(u"bl", s.text);
    doc->sketch.clear();
    services.messages.clear();
    GearDialog dialog(GearDialog::Language::Chinese);
    qobject_cast<QPushButton*>(dialog.control(1001))->click();
    EXPECT_EQ(doc->sketch.empty(), s.refused) << registry::ToUtf8(s.text);
    EXPECT_EQ(services.messages, s.refused ? std::vector<std::u16string>{BacklashTooLargeMessage()}
                                           : std::vector<std::u16string>{})
        << registry::ToUtf8(s.text);
  }
}

// A root circle on the base circle, typed as the base diameter the dialog shows or as the same diameter
// in both override boxes, or a rounding step either side of it: the flank starts on the root circle
// and the gear is drawn true, never with its first flank entity running across the gear, never refused.
// A root circle a rounding step inside the base circle sends no radial line of that length.
TEST_F(GearOutlineTest, ARootCircleOnTheBaseCircleIsDrawnTrue) {
  const struct {
    Gear gear;
    double base, root;  // typed into the override boxes (0: none)
    int radial_lines;   // per tooth and tolerance 0.001
  } cases[] = {
      {{40, 2, 20, 0, 0, 0, 0}, 0, 75.1754096628727, 0},
      {{40, 2, 20, 0, 0, 0, 0}, 75.1754096628727, 75.1754096628727, 0},
      {{40, 2, 20, 0, 0.1, 0, 0}, 0, 75.1754096628727, 0},
      {{40, 2, 20, 0, 0.1, 0.2, 0}, 0, 75.1754096628727, 0},
      {{20, 1, 20, 0, 0, 0, 0}, 0, 18.793852, 0},  // the shown base diameter, 2e-7 mm inside it
      {{20, 1, 20, 0, 0, 0, 0}, 0, 18.79, 2},
  };
  for (const auto& c : cases) {
    for (int LT : {0, 1}) DrawsTrue(c.gear, LT, kTol, c.base, c.root);
    int lines = 0;
    for (const SketchEntity& e : Draw(c.gear, 0, kTol, c.base, c.root)) lines += e.kind == K::Line;
    EXPECT_EQ(lines, c.radial_lines * c.gear.z) << c.root;
  }
  // The base diameter as the dialog derives it, and the doubles next to it.
  for (const Gear& g : {Gear{20, 1, 20, 0, 0, 0, 0}, Gear{40, 2, 20, 0, 0, 0, 0}, Gear{12, 1, 14.5, 0.4, 0.05, 0, 0}}) {
    const double base = g.z * g.m * std::cos(g.alpha * kDegreesToRadians);
    double below = base, above = base;
    for (int ulps = 0; ulps < 3; ++ulps) {
      for (double root : {below, above}) {
        for (int LT : {0, 1}) DrawsTrue(g, LT, kTol, 0.0, root);
        std::vector<SketchEntity> sketch = Draw(g, 0, kTol, 0.0, root);
        for (const SketchEntity& e : sketch) {
          const Point& a = e.kind == K::Line ? e.a : e.b;
          const Point& b = e.kind == K::Line ? e.b : e.c;
          if (e.kind == K::Line || e.kind == K::Arc) {
            EXPECT_GE(Dist(Mm(a), Mm(b)), 0.01 * kTol) << "an entity far shorter than the tolerance, root " << root;
          }
        }
      }
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e9);
    }
  }
}

TEST_F(GearOutlineTest, TeethOverlappingAtTheRootAreRefused) {
  const Gear gears[] = {
      {8, 2, 20, 0.8, 0, 0, 0},    // the root end lies past the middle of the space
      {6, 1, 20, 0.75, 0, 0, 0},
      {50, 1, 30, 0.25, 0, 0, 0},  // the base circle inside the root circle
      {8, 2, 20, 0.8, 0, 0, 0.2},  // with a root fillet the reason stays the overlap
  };
  for (const Gear& g : gears) {
    EXPECT_TRUE(Draw(g, 0).empty()) << Describe(g, 0, kTol);
    ASSERT_EQ(services.messages.size(), 1u) << Describe(g, 0, kTol);
    EXPECT_EQ(services.messages[0], TeethOverlapAtRootMessage()) << Describe(g, 0, kTol);
  }
}

TEST_F(GearOutlineTest, DegenerateGearsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    Gear gear;
    std::u16string message;
  } cases[] = {
      {"a module of 1e-300", {16, 1e-300, 20, 0, 0, 0, 0}, GearTooSmallMessage()},
      {"a module of 1e-12", {16, 1e-12, 20, 0, 0, 0, 0}, GearTooSmallMessage()},
      {"a tooth that comes to a point", {30, 1, 20, -1.2, 0, 0, 0}, PointedToothMessage()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Draw(c.gear, 0).empty()) << c.what;
    ASSERT_EQ(services.messages.size(), 1u) << c.what;
    EXPECT_EQ(services.messages[0], c.message) << c.what;
  }
}

TEST_F(GearOutlineTest, AFineToleranceOnALargeGearIsDrawnOrRefusedAtOnce) {
  // A tolerance of 1e-8 mm over a module-50 flank needs more points than the store holds: the
  // 6000-point message comes without stepping through billions of trial points.
  EXPECT_TRUE(Draw({200, 50, 20, 0, 0, 0, 0}, 0, 1e-8).empty());
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0], FlankStoreFullMessage());
  // On a small gear the same tolerance fits the store and draws.
  EXPECT_FALSE(Draw({16, 0.5, 20, 0, 0, 0, 0}, 0, 1e-6).empty());
  EXPECT_TRUE(services.messages.empty());
}

// Seeded random gears over the entries the dialog accepts, with the edges that once drew wrong: fillet
// radii far below the tolerance, profile shifts near a whole turn of the tooth (x near pi z / tan a),
// fillets large enough to reach past the flank. Each is drawn true or refused for the state it is in
// (DrawnTrueOrRefusedForItsState). MORVELL_TANDREL_PROPERTY_CASES sets the number of gears (the fuzzing script
// runs more), MORVELL_PROPERTY_SEED the seed.
TEST_F(GearOutlineTest, RandomAcceptedEntriesAreDrawnTrueOrRefused) {
  morvell::property::Run run("TandrelOutlineProperty", "MORVELL_TANDREL_PROPERTY_CASES", 80, 4611);
  int drawn = 0, refused = 0;
  for (int i = 0; i < run.cases(); ++i) {
    if (!run.wanted(i)) continue;
    std::mt19937_64 rng = run.rng(i);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto chance = [&](double p) { return uniform(0.0, 1.0) < p; };
    auto fillet = [&](double m, double most) {
      if (chance(0.35)) return 0.0;
      if (chance(0.25)) return std::pow(10.0, uniform(-17.0, -12.0));  // far below any tolerance
      return uniform(0.0, most * m);
    };
    Gear g;
    g.z = std::uniform_int_distribution<int>(3, 80)(rng);
    g.m = std::pow(10.0, uniform(-0.7, 1.0));
    g.alpha = uniform(12.0, 32.0);
    const double turn_shift = M_PI * g.z / std::tan(g.alpha * M_PI / 180.0);
    g.x = chance(0.15) ? turn_shift * (chance(0.5) ? 1 : -1) + uniform(-0.3, 0.3) : uniform(-1.0, 1.2);
    g.bl = chance(0.5) ? 0.0 : uniform(-0.1, 0.1) * g.m;
    g.crk = fillet(g.m, 0.4);
    g.crt = fillet(g.m, 0.5);
    const int LT = chance(0.5) ? 1 : 0;
    const double tol = chance(0.5) ? kTol : 1e-4;
    (DrawnTrueOrRefusedForItsState(g, LT, tol, run.where(i)) ? drawn : refused)++;
    run.checked();
  }
  // Both outcomes occur among the cases, so that neither side of the property goes untested.
  if (run.run_count() >= 80) {
    EXPECT_GT(drawn, run.run_count() / 4);
    EXPECT_GT(refused, 0);
  }
}

// Gears the property found drawn wrong, each drawn true now or refused for the state it is in.
TEST_F(GearOutlineTest, GearsOnceFoundDrawnWrongAreDrawnTrueOrRefused) {
  const struct {
    Gear gear;
    int LT;
    double tol;
  } found[] = {
      // The root fillet's centre was sought up to where the lines of the offset chords met: the fillet
      // touched the line of a chord beyond the chord, 1 um off the involute, and the radial line it
      // should have touched was dropped, so the fillet cut 0.3 mm into the tooth.
      {{3, 5.5785329105829327, 15.77391220249268, 0.51377837017143202, 0, 0, 2.7726521645114972}, 1, 1e-4},
      // The same with a large module, with a tip fillet, with backlash (cutting 0.05 mm into the
      // tooth), and a z 3 gear whose root fillet reached past the middle of the space.
      {{34, 9.940166790713203, 19.405765833321936, 0.37052360563786424, 0, 0, 2.9727982538437834}, 1, 1e-4},
      {{27, 1.6462527049086451, 19.782922448724083, -0.20106357869634495, 0, 0.43840118930301442,
        0.81680355301134777},
       0,
       1e-4},
      {{3, 3.9394097729536171, 19.964740069627595, 0.59817043933753, -0.13118113342902735, 0.67489415633728,
        1.7812945683746684},
       0,
       1e-4},
      {{3, 2.1635975112243302, 18.35520565591586, 0.86360281795636151, 0, 0.28872547344697475, 1.0195924583299316},
       1,
       1e-4},
      // Its root fillet touches the first chord from the base circle 1.0007 tolerances off the involute:
      // within what that chord reaches.
      {{67, 2.9304991433742553, 13.965646079369622, 0.69302378678094301, 0, 6.3998504354797007e-13,
        0.87395096797197847},
       0,
       1e-3},
  };
  for (const auto& f : found) {
    for (int LT : {f.LT, 1 - f.LT}) {
      // Drawn with lines also each fillet tangent to the line it joins, the tooth of its thickness.
      if (DrawnTrueOrRefusedForItsState(f.gear, LT, f.tol, "found") && LT == 1) DrawsTrue(f.gear, LT, f.tol);
    }
  }
}

// A profile shift of one whole turn of the tooth (z 12, alpha 20: x = 12 pi / tan 20 = 103.58) once drew
// the unshifted gear as success; fillets of 1e-17 to 3e-15 mm drew arcs whose centre and ends coincide.
TEST_F(GearOutlineTest, EdgesOfTheEntriesDrawTrueOrAreRefused) {
  const double turn_shift = 12 * M_PI / std::tan(20 * M_PI / 180);
  for (double x : {turn_shift, turn_shift - 0.05, -turn_shift}) {
    const Gear g{12, 2, 20, x, 0, 0, 0};
    EXPECT_TRUE(Draw(g, 0).empty()) << Describe(g, 0, kTol);
    EXPECT_EQ(services.messages.size(), 1u) << Describe(g, 0, kTol);
  }
  for (double radius : {6e-16, 1e-17, 3e-15, 1e-9}) {
    const Gear g{12, 2, 25, 0, 0, radius, radius};
    for (int LT : {0, 1}) {
      const auto sketch = Draw(g, LT);
      ASSERT_FALSE(sketch.empty()) << Describe(g, LT, kTol);
      for (const SketchEntity& e : sketch)
        if (e.kind == K::Arc) {
          EXPECT_GT(Dist(Mm(e.b), Mm(e.a)), 1e-3) << Describe(g, LT, kTol);
        }
      DrawsTrue(g, LT, kTol);
    }
  }
}

}  // namespace
}  // namespace tandrel
