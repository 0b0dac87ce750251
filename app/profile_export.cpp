#include "profile_export.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "numeric.h"
#include "report_file.h"
#include "tooth_profile.h"

namespace morvell {

namespace {

constexpr const char* kEol = "\r\n";

// Appends printf-style text of any length.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n) + 1);
    std::vsnprintf(out.data() + at, std::size_t(n) + 1, format, args);
    out.resize(at + std::size_t(n));
  }
  va_end(args);
}

void line(std::string& out, const char* text) {
  out += text;
  out += kEol;
}

const char* layer_of(int gear, bool nominal) {
  if (gear == 0) return nominal ? "PINNOM" : "PINFIN";
  return nominal ? "WHENOM" : "WHEFIN";
}

// --- co-ordinate list ---

void text_outline(std::string& out, DesignData& d, const OutlineSource& source, int gear, bool nominal) {
  source(d, gear, nominal);
  const char* title = gear == 0 ? (nominal ? "Pinion (nominal profile) " : "Pinion (finished profile) ")
                                : (nominal ? "Wheel (nominal profile) " : "Wheel (finished profile) ");
  line(out, title);
  line(out, "  x         y ");
  for (const ProfilePoint& p : d.profile_points.points) {
    appendf(out, "%10.5f %10.5f", double(p.x), double(p.y));
    out += kEol;
  }
}

// --- DXF ---

void dxf_pair(std::string& out, const char* code, const char* value) {
  line(out, code);
  line(out, value);
}

void dxf_section_start(std::string& out) {
  dxf_pair(out, "0", "SECTION");
  dxf_pair(out, "2", "ENTITIES");
}

void dxf_section_end(std::string& out) {
  dxf_pair(out, "0", "ENDSEC");
  dxf_pair(out, "0", "EOF");
}

void dxf_polyline_start(std::string& out, const char* layer) {
  dxf_pair(out, "0", "POLYLINE");
  dxf_pair(out, "8", layer);
  dxf_pair(out, "66", "1");  // vertices follow
}

// A vertex as written: hundred-thousandths of a millimetre.
struct WrittenVertex {
  int64_t x, y;
  bool operator==(const WrittenVertex&) const = default;
};

// Sign of the turn from a -> b to a -> c, exactly.
int turn_sign(WrittenVertex a, WrittenVertex b, WrittenVertex c) {
  const __int128 cross = __int128(b.x - a.x) * (c.y - a.y) - __int128(b.y - a.y) * (c.x - a.x);
  return (cross > 0) - (cross < 0);
}

// Whether the segments a b and c d have a point in common.
bool segments_share_a_point(WrittenVertex a, WrittenVertex b, WrittenVertex c, WrittenVertex d) {
  auto within = [](WrittenVertex p, WrittenVertex q, WrittenVertex r) {  // r on the line p q: on the segment?
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const int t1 = turn_sign(a, b, c), t2 = turn_sign(a, b, d), t3 = turn_sign(c, d, a), t4 = turn_sign(c, d, b);
  if (t1 * t2 < 0 && t3 * t4 < 0) return true;
  return (t1 == 0 && within(a, b, c)) || (t2 == 0 && within(a, b, d)) || (t3 == 0 && within(c, d, a)) ||
         (t4 == 0 && within(c, d, b));
}

// Whether a line through the vertices crosses or touches itself: two of its segments share a point
// other than the vertex between neighbours (the last and the first segment of a closed line are
// neighbours too), or it turns straight back on itself at a vertex. Segments in the order of their
// least x, each tested against those that start before it ends.
bool line_crosses_itself(const std::vector<WrittenVertex>& v) {
  const std::size_t n = v.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const WrittenVertex a = v[i - 1], b = v[i], c = v[i + 1];
    const __int128 along = __int128(b.x - a.x) * (c.x - b.x) + __int128(b.y - a.y) * (c.y - b.y);
    if (turn_sign(a, b, c) == 0 && along < 0) return true;
  }
  if (n < 4) return false;
  const bool closed = v.front() == v.back();
  const std::size_t segments = n - 1;
  std::vector<std::size_t> order(segments);
  for (std::size_t i = 0; i < segments; ++i) order[i] = i;
  auto lo = [&v](std::size_t i) { return std::min(v[i].x, v[i + 1].x); };
  auto hi = [&v](std::size_t i) { return std::max(v[i].x, v[i + 1].x); };
  std::sort(order.begin(), order.end(), [&lo](std::size_t a, std::size_t b) { return lo(a) < lo(b); });
  for (std::size_t k = 0; k < segments; ++k) {
    for (std::size_t l = k + 1; l < segments && lo(order[l]) <= hi(order[k]); ++l) {
      const std::size_t i = std::min(order[k], order[l]), j = std::max(order[k], order[l]);
      if (j == i + 1 || (closed && i == 0 && j == segments - 1)) continue;
      if (segments_share_a_point(v[i], v[i + 1], v[j], v[j + 1])) return true;
    }
  }
  return false;
}

// The vertices of one polyline, written when it is complete. Outline points that are one point of the
// outline give one vertex: points that coincide by construction (where the fillet leaves the root
// circle, the tip corner at the end of the flank, where one tooth's outline ends and the next one's
// begins) but differ by the rounding of the single-precision outline, and points closer than a few
// units of the five decimals written. Written both, they would make a segment of no length, or one
// that steps back and crosses the outline at that scale.
struct DxfPolyline {
  const char* layer;
  double same;  // points closer than this are one point
  std::vector<std::pair<double, double>> points;

  void vertex(double x, double y) { points.emplace_back(x, y); }

  // Writes the vertices; a closed polyline ends on its first vertex again. Returns whether the line
  // written crosses or touches itself.
  bool write(std::string& out, bool closed) const {
    std::vector<std::pair<double, double>> kept;
    auto apart = [this](const std::pair<double, double>& a, const std::pair<double, double>& b) {
      return !(std::hypot(a.first - b.first, a.second - b.second) <= same);
    };
    for (const auto& p : points)
      if (kept.empty() || apart(p, kept.back())) kept.push_back(p);
    if (closed && kept.size() > 1) {
      if (apart(kept.back(), kept.front()))
        kept.push_back(kept.front());
      else
        kept.back() = kept.front();
    }
    std::string last;  // the co-ordinates of the vertex written last, as written
    std::vector<WrittenVertex> written;
    for (auto [x, y] : kept) {
      // A co-ordinate that rounds to zero is written as 0, never as -0: a mirrored point on the centre
      // line is the same vertex.
      if (std::fabs(x) < 5e-6) x = 0.0;
      if (std::fabs(y) < 5e-6) y = 0.0;
      std::string sx, sy;
      appendf(sx, "%-10.5f", x);
      appendf(sy, "%-10.5f", y);
      std::string xy = sx + kEol + "20" + kEol + sy + kEol;
      if (xy == last) continue;
      dxf_pair(out, "0", "VERTEX");
      dxf_pair(out, "8", layer);
      line(out, "10");
      out += xy;
      last = std::move(xy);
      // What was written, read back in units of its last decimal (a point that is no number crosses
      // nothing: such an outline is not written at all).
      const double wx = std::strtod(sx.c_str(), nullptr), wy = std::strtod(sy.c_str(), nullptr);
      if (std::fabs(wx) < 1e12 && std::fabs(wy) < 1e12) written.push_back({std::llround(wx * 1e5), std::llround(wy * 1e5)});
    }
    return line_crosses_itself(written);
  }
};

// The distance below which two points of an outline are one point: some sixteen units in the last place
// of its single-precision co-ordinates at its largest distance from the gear centre, and at least two
// units of the last decimal written.
double outline_rounding(const ToothProfile& profile) {
  double largest = 0.0;
  for (const ProfilePoint& p : profile.points) {
    const double r = std::hypot(double(p.x), double(p.y));
    if (r > largest) largest = r;  // a NaN is passed over: such an outline is not written
  }
  return std::max(1e-6 * largest, 2e-5);
}

void dxf_polyline_end(std::string& out, const char* layer) {
  dxf_pair(out, "0", "SEQEND");
  dxf_pair(out, "8", layer);
}

void dxf_single_outline(std::string& out, DesignData& d, const OutlineSource& source, int gear, bool nominal,
                        bool& crosses) {
  source(d, gear, nominal);
  const char* layer = layer_of(gear, nominal);
  dxf_polyline_start(out, layer);
  DxfPolyline polyline{layer, outline_rounding(d.profile_points), {}};
  for (const ProfilePoint& p : d.profile_points.points) polyline.vertex(double(p.x), double(p.y));
  crosses = polyline.write(out, false) || crosses;
  dxf_polyline_end(out, layer);
}

// Every tooth of one gear as one closed polyline of 40 points a tooth: the reference tooth turned about
// the gear centre by one pitch per tooth, from +y towards -x. In the mesh the wheel is turned by half a
// turn and half a pitch and its centre lies at (0, a), so that a tooth space faces the pinion's
// reference tooth. A tooth's outline ends on the middle of the tooth space where the next one's begins:
// that join is one vertex, and the last tooth ends on the first vertex.
void dxf_all_teeth(std::string& out, DesignData& d, const OutlineSource& source, int gear, bool in_mesh,
                   bool& crosses) {
  source(d, gear, false);
  ProfilePoint sample[kProfileSamplePoints];
  sample_profile_points(d.profile_points, sample);
  const char* layer = layer_of(gear, false);
  const int32_t z = d.teeth[gear];
  const ld pi = kPi;
  const ld turn = in_mesh ? pi + pi / ld(z) : 0.0L;
  const ld centre_y = in_mesh ? ld(d.centre_distance) : 0.0L;
  dxf_polyline_start(out, layer);
  DxfPolyline polyline{layer, outline_rounding(d.profile_points), {}};
  for (int32_t t = 0; t < z; ++t) {
    for (const ProfilePoint& p : sample) {
      const ld x = p.x;
      const ld y = p.y;
      const ld r = std::sqrt(x * x + y * y);
      const ld gamma = std::atan(x / y);  // polar angle from +y towards +x
      const ld gamma_t = gamma - 2.0L * pi * ld(t) / ld(z) - turn;
      polyline.vertex(double(r * std::sin(gamma_t)), double(r * std::cos(gamma_t) + centre_y));
    }
  }
  crosses = polyline.write(out, true) || crosses;
  dxf_polyline_end(out, layer);
}

}  // namespace

bool export_is_text(int32_t export_type) {
  return export_type == kExportPinionText || export_type == kExportWheelText;
}

const char* default_export_file_name(int32_t export_type) {
  return export_is_text(export_type) ? "profile.dat" : "profile.dxf";
}

std::string profile_export_bytes(DesignData& d, const OutlineSource& source, bool* crosses_itself) {
  std::string out;
  bool crosses = false;
  const int32_t type = d.export_type;
  const int32_t outline = d.export_profile_type;
  const bool finished = outline == kExportFinished || outline == kExportFinishedAndNominal;
  const bool nominal = outline == kExportNominal || outline == kExportFinishedAndNominal;

  switch (type) {
    case kExportPinionText:
    case kExportWheelText: {
      const int gear = type == kExportPinionText ? 0 : 1;
      if (finished) text_outline(out, d, source, gear, false);
      if (nominal) text_outline(out, d, source, gear, true);
      break;
    }
    case kExportPinionDxf:
    case kExportWheelDxf: {
      const int gear = type == kExportPinionDxf ? 0 : 1;
      dxf_section_start(out);
      if (finished) dxf_single_outline(out, d, source, gear, false, crosses);
      if (nominal) dxf_single_outline(out, d, source, gear, true, crosses);
      dxf_section_end(out);
      break;
    }
    case kExportPinionAllDxf:
    case kExportWheelAllDxf:
    case kExportMeshDxf:
      // Only the finished outline is drawn for all teeth; the dialog forces it for these types.
      dxf_section_start(out);
      if (outline == kExportFinished) {
        if (type != kExportWheelAllDxf) dxf_all_teeth(out, d, source, 0, false, crosses);
        if (type != kExportPinionAllDxf) dxf_all_teeth(out, d, source, 1, type == kExportMeshDxf, crosses);
      }
      dxf_section_end(out);
      break;
    default:
      break;
  }
  if (crosses_itself) *crosses_itself = crosses;
  return out;
}

bool write_profile_export(DesignData& d, const std::string& path, std::string* error) {
  // An outline the generator could not work out (a thickness or diameter that is not a number) would
  // put "nan" into the file, which no CAD system reads: nothing is written then.
  bool finite = true, within = true;
  const auto checked_outline = [&finite, &within](DesignData& dd, int gear, bool nominal) {
    generate_gear_outline(dd, gear, nominal);
    // Nor is an outline written that leaves the band between its root and tip circles: its shape has
    // left the rules it is built from (a fillet or protuberance the rack cannot cut).
    const ld root = ld(dd.root_diameter[gear]) / 2, tip = ld(dd.tip_diameter[gear]) / 2;
    const ld slack = 1e-4L * (1 + tip);
    for (const ProfilePoint& p : dd.profile_points.points) {
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      const ld r = std::hypot(ld(p.x), ld(p.y));
      within = within && !(r < root - slack || r > tip + slack);
    }
  };
  bool crosses = false;
  const std::string bytes = profile_export_bytes(d, checked_outline, &crosses);
  if (!finite) {
    if (error)
      *error = "The tooth outline cannot be worked out for this design (a thickness or diameter is not a "
               "number), so \"" + path + "\" was not written.";
    return false;
  }
  if (!within) {
    if (error)
      *error = "The tooth outline of this design runs outside its root and tip circles, so \"" + path +
               "\" was not written.";
    return false;
  }
  // Nor an outline drawn as a line that crosses itself (a tooth whose fillets undercut it through its
  // centre line, or one without a flank): no CAD system makes a shape of it.
  if (crosses) {
    if (error)
      *error = "The tooth outline of this design crosses itself, so \"" + path + "\" was not written.";
    return false;
  }
  return write_text_file(path, bytes, error);
}

}  // namespace morvell
