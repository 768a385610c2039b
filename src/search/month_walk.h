// The walk over the months of a search's range, in calendar order.
#pragma once

#include "settings/settings.h"

// Calls visit(year, month) for each month from start to end, both included,
// in order, while it returns true; false when it stopped the walk. A start
// after the end visits nothing.
template <class Visit>
bool for_each_month(const Month& start, const Month& end, Visit visit) {
  for (int year = start.year; year <= end.year; ++year) {
    const int first = year == start.year ? start.month : 1;
    const int last = year == end.year ? end.month : 12;
    for (int month = first; month <= last; ++month) {
      if (!visit(year, month)) return false;
    }
  }
  return true;
}
