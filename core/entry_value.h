// What a number typed into a window stands for, and the stored value it gives: the one rule by which every
// window takes an entry typed in a unit other than the stored one, and by which whatever judges an entry
// against a bound reads it.
//
// A window reads its entry to six decimals of the unit it shows (a number printed with "%f"), so an entry
// stands for every number within half a unit of its sixth decimal. Converted to stored units (times the
// display factor, 25.4 for an inch) those numbers form the entry's span: an entry is taken when a number of
// its span lies within the range, as the nearest such stored value. An entry without a conversion (factor
// 1) and an entry of 0 stand for themselves: a value typed as it is stored is judged as typed, and 0 is 0
// in every unit.
#pragma once

#include <functional>

namespace morvell {

// Half a unit of the sixth decimal of the unit shown.
inline constexpr double kEntryHalfUnit = 5e-7;

// The stored value of an entry: the entry in display units times the unit factor, as a 32-bit float. An
// entry beyond the largest float is infinite, and so refused by every range.
float stored_value(double entry, float factor = 1.0f);

// The stored values an entry stands for, from the lowest to the highest (both the stored value itself for
// an entry without a conversion or of 0).
struct EntrySpan {
  float lowest;
  float highest;
};
EntrySpan entry_span(double entry, float factor);

// The stored value of an entry judged in the unit it is typed in: its stored value where that lies in the
// range `accepted`; else, where a number of its span lies inside, the nearest such stored value (the
// bound, as a 32-bit float): the lower bound of a range in um, typed in thou, is taken whatever the
// rounding of the conversion. NaN when no number the entry stands for lies in the range.
float stored_value_in_range(double entry, float factor, const std::function<bool(float)>& accepted);

// The stored value of an entry that a field holds against a range of its own (holding it at a bound or
// refusing it): the value stored_value_in_range gives where the entry stands for a number in the range
// `accepted`, else the plain stored value, which the field then holds or refuses as it does.
float stored_entry(double entry, float factor, const std::function<bool(float)>& accepted);

}  // namespace morvell
