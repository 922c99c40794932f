#include "aquon32/AQFLD/tinterp/triangulation_ops.h"

#include "aquon32/AQFLD/tinterp/fortran_edit.h"
#include "aquon32/AQFLD/tinterp/list_edit.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace tinterp {

void bnodes(int n, const TriangulationLists& t, int& nb, int& na, int& nt, std::span<int32_t> nodes) {
  int first = 1;
  while (first <= n && !t.is_boundary(first)) ++first;
  nb = 0;
  int k = first;
  do {
    nodes[nb++] = k;
    k = t.iadj(t.begin(k));
  } while (k != first);
  nt = 2 * n - nb - 2;
  na = n + nt - 1;
}

float area(Reals x, Reals y, int count, std::span<const int32_t> nodes) {
  if (count < 3) return 0;
  const double x0 = x[nodes[0] - 1], y0 = y[nodes[0] - 1];
  double sum = 0;
  double dx_prev = x[nodes[1] - 1] - x0, dy_prev = y[nodes[1] - 1] - y0;
  for (int i = 2; i < count; ++i) {
    const double dx = x[nodes[i] - 1] - x0, dy = y[nodes[i] - 1] - y0;
    sum += dx_prev * dy - dx * dy_prev;
    dx_prev = dx;
    dy_prev = dy;
  }
  return static_cast<float>(sum / 2);
}

int delete_arc(int n, int a, int b, TriangulationLists& t) {
  if (!t.is_boundary(a) || !t.is_boundary(b)) return 1;
  if (t.ilast(a) - t.begin(a) + 1 < 4 || t.ilast(b) - t.begin(b) + 1 < 4) return 2;
  if (t.iadj(t.ilast(a) - 1) != b) return 3;
  const int c = t.iadj(t.ilast(a) - 2);
  if (t.is_boundary(c)) return 4;

  ListEdit edits[3] = {
      ListEdit::remove_at(a, t.ilast(a) - 1),
      ListEdit::remove_at(b, index(b, a, t)),
      ListEdit::insert_after(c, t.ilast(c), 0),
  };
  edit_lists(t, n, edits);
  // c's list, cyclic before, now runs from a round to b and ends with 0.
  const int first = t.begin(c), last = t.ilast(c);
  auto begin = t.IADJ.begin();
  std::rotate(begin + (first - 1), begin + (index(c, a, t) - 1), begin + (last - 1));
  return 0;
}

namespace {

// The third node of the triangle beyond the arc from u to v, seen from the
// side where u's list has v's predecessor: the entry that follows v in u's
// list (0 past a hull arc).
int after_in_list(int u, int v, const TriangulationLists& t) {
  const int p = index(u, v, t);
  return p == t.ilast(u) ? t.iadj(t.begin(u)) : t.iadj(p + 1);
}

int before_in_list(int u, int v, const TriangulationLists& t) {
  const int p = index(u, v, t);
  return p == t.begin(u) ? t.iadj(t.ilast(u)) : t.iadj(p - 1);
}

}  // namespace

int edge(int p, int q, Reals x, Reals y, int& columns, std::span<int32_t> work, TriangulationLists& t) {
  if (p < 1 || q < 1 || p == q || columns < 0) return 1;
  auto X = [&](int k) { return double(x[k - 1]); };
  auto Y = [&](int k) { return double(y[k - 1]); };
  // Node c on or to the left of a -> b.
  auto lft = [&](int a, int b, int c) { return left(X(a), Y(a), X(b), Y(b), X(c), Y(c)); };
  const int room = columns;
  auto col_l = [&](int k) -> int32_t& { return work[2 * k - 2]; };
  auto col_r = [&](int k) -> int32_t& { return work[2 * k - 1]; };

  // The first arc crossed: consecutive neighbours r, l of p (r before l)
  // with l on or left of p -> q and r on or left of q -> p, taken clockwise
  // from p's last non-zero entry.
  const int first = t.begin(p), last = t.ilast(p);
  const bool boundary = t.iadj(last) == 0;
  const int lastnz = boundary ? last - 1 : last;
  int l = 0, r = 0;
  for (int i = lastnz; i >= first; --i) {
    int rr = 0;
    if (i > first) {
      rr = t.iadj(i - 1);
    } else if (!boundary) {
      rr = t.iadj(last);
    } else {
      break;
    }
    const int ll = t.iadj(i);
    if (lft(p, q, ll) && lft(q, p, rr)) {
      l = ll;
      r = rr;
      break;
    }
  }
  if (l == 0) return 3;
  if (l == q || r == q) {
    columns = 0;
    return 0;
  }

  // Walk along the segment, recording each crossed arc (l, r).
  int crossed = 0;
  for (;;) {
    ++crossed;
    if (crossed <= room) {
      col_l(crossed) = l;
      col_r(crossed) = r;
    }
    const int f = after_in_list(l, r, t);
    if (f == 0) {
      columns = crossed;
      return 3;
    }
    if (f == q) break;
    if (lft(p, q, f)) {
      l = f;
    } else {
      r = f;
    }
  }
  columns = crossed;
  if (crossed > room) return 2;

  // Remove the crossings. Arcs that no longer cross p-q leave the active
  // columns iwf..iwl: those left of p -> q to the front, those right of it
  // to the back.
  enum class Side { neither, left, right };
  int iwf = 1, iwl = crossed;
  int forced = 0;
  while (forced == 0) {
    int apex = p;
    Side side = Side::neither;
    int iwc = iwf;
    l = col_l(iwc);
    r = col_r(iwc);
    while (iwc < iwl) {
      const int nl = col_l(iwc + 1), nr = col_r(iwc + 1);
      if (nl == l) {
        const int f = nr;  // right of p -> q
        if (!lft(apex, r, f) || (side == Side::left && !lft(l, apex, f))) {
          apex = r;
          side = Side::right;
          ++iwc;
        } else {
          swap(apex, f, r, l, t);
          if (side == Side::left) {
            col_l(iwc) = apex;
            col_r(iwc) = f;
            ++iwc;
          } else {
            for (int k = iwc; k < iwl; ++k) {
              col_l(k) = col_l(k + 1);
              col_r(k) = col_r(k + 1);
            }
            col_l(iwl) = apex;
            col_r(iwl) = f;
            --iwl;
          }
        }
        r = f;
      } else {
        const int f = nl;  // left of p -> q
        if (!lft(l, apex, f) || (side == Side::right && !lft(apex, r, f))) {
          apex = l;
          side = Side::left;
          ++iwc;
        } else {
          swap(apex, f, r, l, t);
          if (side == Side::right) {
            col_l(iwc) = f;
            col_r(iwc) = apex;
          } else {
            for (int k = iwc; k > iwf; --k) {
              col_l(k) = col_l(k - 1);
              col_r(k) = col_r(k - 1);
            }
            col_l(iwf) = f;
            col_r(iwf) = apex;
            ++iwf;
          }
          ++iwc;
        }
        l = f;
      }
    }
    // The last active arc: its far node is q.
    if (apex == p) {
      swap(p, q, r, l, t);
      col_l(iwl) = 0;
      col_r(iwl) = 0;
      forced = iwl;
    } else if (side == Side::right && lft(apex, r, q)) {
      swap(apex, q, r, l, t);
      col_l(iwl) = apex;
      col_r(iwl) = q;
      --iwl;
    } else if (side == Side::left && lft(l, apex, q)) {
      swap(apex, q, r, l, t);
      for (int k = iwl; k > iwf; --k) {
        col_l(k) = col_l(k - 1);
        col_r(k) = col_r(k - 1);
      }
      col_l(iwf) = q;
      col_r(iwf) = apex;
      ++iwf;
    }
  }

  // Restore the Delaunay property among the new arcs on each side of the
  // forced arc, which itself is never tested.
  auto optimise = [&](int from, int to) {
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int k = from; k <= to; ++k) {
        const int a = col_l(k), b = col_r(k);
        const int c = after_in_list(a, b, t);
        const int d = before_in_list(a, b, t);
        if (c == 0 || d == 0 || !swptst(c, d, a, b, x, y)) continue;
        swap(c, d, a, b, t);
        col_l(k) = c;
        col_r(k) = d;
        swapped = true;
      }
    }
  };
  optimise(1, forced - 1);
  optimise(forced + 1, crossed);
  return 0;
}

void trprnt(int n, int channel, Reals x, Reals y, const TriangulationLists& t, int option,
            std::ostream& out) {
  (void)channel;
  out << "1" << std::string(26, ' ') << "ADJACENCY SETS,    N = " << fortran_i(n, 5) << "\n\n\n";
  if (n < 3 || n > 9999) {
    out << " " << std::string(10, ' ') << "*** N IS OUT OF RANGE ***\n";
    return;
  }
  const bool with_coordinates = option == 0;
  const int per_line = with_coordinates ? 8 : 14;
  if (with_coordinates) {
    out << " NODE" << std::string(5, ' ') << "X(NODE)" << std::string(8, ' ') << "Y(NODE)"
        << std::string(20, ' ') << "NEIGHBORS OF NODE\n\n\n";
  } else {
    out << " NODE" << std::string(32, ' ') << "NEIGHBORS OF NODE\n\n\n";
  }
  const std::string continuation = " " + std::string(with_coordinates ? 39 : 9, ' ');
  int lines = 6;
  int nb = 0;
  for (int k = 1; k <= n; ++k) {
    const int first = t.begin(k), last = t.ilast(k);
    const int entries = last - first + 1;
    if (t.iadj(last) == 0) ++nb;
    const int grows = (entries - 1) / per_line + 2;
    lines += grows;
    if (lines > 60) {
      out << "1\n";
      lines = grows;
    }
    out << " " << fortran_i(k, 4);
    if (with_coordinates) {
      out << fortran_e(x[k - 1], 15, 6) << fortran_e(y[k - 1], 15, 6) << std::string(5, ' ');
    } else {
      out << std::string(5, ' ');
    }
    for (int i = 0; i < entries; ++i) {
      if (i > 0 && i % per_line == 0) out << "\n" << continuation;
      out << fortran_i(t.iadj(first + i), 5);
    }
    // A full first line runs on into a record of the control blank alone,
    // which then separates the nodes.
    out << (entries == per_line ? "\n \n" : "\n\n");
  }
  const int nt = 2 * n - nb - 2;
  const int na = n + nt - 1;
  out << "\n NB = " << fortran_i(nb, 4) << " BOUNDARY NODES" << std::string(10, ' ') << "NA = "
      << fortran_i(na, 5) << " ARCS" << std::string(10, ' ') << "NT = " << fortran_i(nt, 5)
      << " TRIANGLES\n";
}

int trplot(int n, Reals x, Reals y, const TriangulationLists& t, int size_code) {
  (void)t;
  if (n < 3 || size_code < 0 || size_code > 40) return 1;
  const auto [xmin, xmax] = std::minmax_element(x.begin(), x.begin() + n);
  const auto [ymin, ymax] = std::minmax_element(y.begin(), y.begin() + n);
  if (*xmin == *xmax || *ymin == *ymax) return 2;
  return 0;
}

}  // namespace tinterp
