/*
 * Turns an entry typed in display units into its stored float and judges it against a range.
 * stored_value scales the entry and maps overflow to infinity; entry_span widens the entry by half
 * a sixth-decimal unit each side; stored_value_in_range bisects from the refused value toward an
 * accepted end of that span, landing on the bound.
 */
#include "entry_value.h"

#include <cmath>
#include <limits>

#include "numeric.h"

namespace morvell {

float stored_value(double entry, float factor) {
  const ld v = static_cast<ld>(entry) * static_cast<ld>(factor);
  const ld largest = std::numeric_limits<float>::max();
  // Out-of-range products become infinite rather than rounding to the largest float, so every
  // range refuses them.
  if (v > largest) return std::numeric_limits<float>::infinity();
  if (v < -largest) return -std::numeric_limits<float>::infinity();
  return to_float(v);
}

EntrySpan entry_span(double entry, float factor) {
  if (factor == 1.0f || entry == 0.0) {
    const float v = stored_value(entry, factor);
    return {v, v};
  }
  const float a = stored_value(entry - kEntryHalfUnit, factor), b = stored_value(entry + kEntryHalfUnit, factor);
  // A negative factor reverses the ends, so they are ordered here.
  return a <= b ? EntrySpan{a, b} : EntrySpan{b, a};
}

float stored_value_in_range(double entry, float factor, const std::function<bool(float)>& accepted) {
  const float value = stored_value(entry, factor);
  if (accepted(value)) return value;
  const EntrySpan span = entry_span(entry, factor);
  for (float in : {span.highest, span.lowest}) {
    if (in == value || !accepted(in)) continue;
    // The bound lies between the refused value and `in`: the accepted end of the bracket comes to it.
    float out = value;
    for (int step = 0; step < 200; ++step) {
      const float mid = to_float((static_cast<ld>(in) + out) / 2);
      // A midpoint equal to an end means the two are adjacent floats: `in` is the accepted float
      // nearest the bound.
      if (mid == in || mid == out) break;
      (accepted(mid) ? in : out) = mid;
    }
    return in;
  }
  // Neither end of the span is accepted.
  return std::numeric_limits<float>::quiet_NaN();
}

float stored_entry(double entry, float factor, const std::function<bool(float)>& accepted) {
  const float in_range = stored_value_in_range(entry, factor, accepted);
  return std::isnan(in_range) ? stored_value(entry, factor) : in_range;
}

}  // namespace morvell
