#include "aquon32/AQFLD/tinterp/list_edit.h"

#include <algorithm>
#include <cassert>

namespace tinterp {

void edit_lists(TriangulationLists& t, int last_node, std::span<ListEdit> edits) {
  // An insertion after position p lies between p and p + 1.
  auto key = [](const ListEdit& e) { return 2 * e.pos + (e.insert ? 1 : 0); };
  std::sort(edits.begin(), edits.end(),
            [&](const ListEdit& a, const ListEdit& b) { return key(a) < key(b); });
  const int n = static_cast<int>(edits.size());
  const int end_of_lists = t.ilast(last_node);

  // Stretch i lies after edit i and before edit i + 1; it moves by the sum
  // of the edits up to and including edit i.
  auto stretch_begin = [&](int i) { return edits[i].pos + 1; };
  auto stretch_end = [&](int i) {
    if (i + 1 == n) return end_of_lists;
    const ListEdit& next = edits[i + 1];
    return next.insert ? next.pos : next.pos - 1;
  };
  int shift[8] = {};
  assert(n <= 8);
  for (int i = 0, c = 0; i < n; ++i) {
    c += edits[i].insert ? 1 : -1;
    shift[i] = c;
  }
  assert(end_of_lists + shift[n - 1] <= static_cast<int>(t.IADJ.size()));

  // Stretches moving down go first, from the lowest, then those moving up,
  // from the highest: a stretch only ever moves into freed places or into
  // places of a neighbour that has already moved.
  for (int i = 0; i < n; ++i) {
    if (shift[i] < 0) shiftd(stretch_begin(i), stretch_end(i), shift[i], t.IADJ);
  }
  for (int i = n - 1; i >= 0; --i) {
    if (shift[i] > 0) shiftd(stretch_begin(i), stretch_end(i), shift[i], t.IADJ);
  }
  // The entry at an insertion's position has moved by shift[i] - 1; the new
  // entry goes right after it.
  for (int i = 0; i < n; ++i) {
    if (edits[i].insert) t.iadj(edits[i].pos + shift[i]) = edits[i].value;
  }

  int lowest = last_node;
  for (const ListEdit& e : edits) lowest = std::min(lowest, e.node);
  for (int j = lowest; j <= last_node; ++j) {
    int s = 0;
    for (const ListEdit& e : edits) {
      if (e.node <= j) s += e.insert ? 1 : -1;
    }
    t.ilast(j) += s;
  }
}

}  // namespace tinterp
