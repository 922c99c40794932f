#pragma once
// In-place edits of the contiguous neighbour lists: a few insertions and
// removals made in one pass that moves only the stretches of IADJ between
// neighbouring edit points (and, when the number of entries changes, the
// stretch after the last edit up to the end of the lists edited).
#include "aquon32/AQFLD/tinterp/triangulation.h"

#include <span>

namespace tinterp {

struct ListEdit {
  int node = 0;  // whose list changes
  int pos = 0;   // insertion: the new entry goes right after this position
                 // (the position before a list's first entry makes it first);
                 // removal: the position removed
  bool insert = false;
  int value = 0;  // the entry inserted

  static ListEdit insert_after(int node, int pos, int value) { return {node, pos, true, value}; }
  static ListEdit remove_at(int node, int pos) { return {node, pos, false, 0}; }
};

// Applies the edits (in distinct places) to the lists of nodes up to
// last_node, adjusting ILAST of every node whose list moves. The entries
// after ILAST(last_node) are left alone.
void edit_lists(TriangulationLists& t, int last_node, std::span<ListEdit> edits);

}  // namespace tinterp
