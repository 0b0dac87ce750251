/*
 * Helpers that the rating windows share. set_locked switches an edit between a writable input and
 * a read-only derived value by its read-only flag and background colour. bind_calculate_boxes
 * turns a group of check boxes into a one-of choice of the calculated quantity.
 * keep_load_case_count_valid brings the design's load-case count into its usable range.
 */
#include "rating_form_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <limits>

#include "field_events.h"
#include "load_relations.h"
#include "numeric.h"

namespace morvell {

void set_locked(QLineEdit* edit, bool locked) {
  edit->setReadOnly(locked);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, locked ? kMenuColour : kWindowColour);
  edit->setPalette(palette);
}

void bind_calculate_boxes(const std::vector<CalculatedQuantity>& group) {
  for (const CalculatedQuantity& q : group) {
    // The handler captures its own copy of the group, so the vector passed in need not outlive
    // this call, and each box's handler can reach every box of the group.
    forms::on_click(q.box, [group, clicked = q.box] {
      if (!clicked->isChecked()) return;
      for (const CalculatedQuantity& c : group)
        if (c.box != clicked) c.box->setChecked(false);
      for (const CalculatedQuantity& c : group) {
        const bool calculated = c.box == clicked;
        for (QLineEdit* e : c.edits) set_locked(e, calculated);
        c.label->setVisible(calculated);
      }
    });
  }
}

void keep_load_case_count_valid(DesignData& d) {
  if (d.load_case_count > kLoadCasesUsable) d.load_case_count = kLoadCasesUsable;
  // A count of 0 or less stores the current inputs as case 0 and sets the count to 1; a count
  // above kLoadCasesUsable is cut to it.
  if (d.load_case_count < 1) {
    store_inputs_into_case(d, 0);
    if (d.load_case_fixed_for[0] != 2) d.load_case_fixed_for[0] = 1;
    d.load_case_count = 1;
  }
}

}  // namespace morvell
