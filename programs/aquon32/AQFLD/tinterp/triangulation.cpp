#include "aquon32/AQFLD/tinterp/triangulation.h"

#include "aquon32/AQFLD/tinterp/list_edit.h"

#include <algorithm>
#include <cassert>

namespace tinterp {

TriangulationLists::TriangulationLists(int max_nodes)
    : IADJ(static_cast<size_t>(iadj_capacity(max_nodes)), 0),
      ILAST(static_cast<size_t>(std::max(max_nodes, 0)), 0) {}

int iadj_capacity(int n) { return std::max(6 * n - 9, 0); }

void shiftd(int first, int last, int shift, std::span<int32_t> iarr) {
  if (first > last || shift == 0) return;
  if (shift > 0) {
    for (int i = last; i >= first; --i) iarr[i - 1 + shift] = iarr[i - 1];
  } else {
    for (int i = first; i <= last; ++i) iarr[i - 1 + shift] = iarr[i - 1];
  }
}

void permut(int n, std::span<int32_t> perm, std::span<float> a) {
  if (n < 2) return;
  auto ip = [&](int j) -> int32_t& { return perm[j - 1]; };
  auto A = [&](int j) -> float& { return a[j - 1]; };
  // Follow each cycle once, marking visited positions by negating them.
  for (int start = 1; start <= n; ++start) {
    if (ip(start) < 0) continue;
    const float kept = A(start);
    int j = start;
    int next = ip(j);
    ip(j) = -next;
    while (next != start) {
      A(j) = A(next);
      j = next;
      next = ip(j);
      ip(j) = -next;
    }
    A(j) = kept;
  }
  for (int j = 1; j <= n; ++j) ip(j) = -ip(j);
}

int index(int v, int w, const TriangulationLists& t) {
  int pos = t.ilast(v);
  while (t.iadj(pos) != w) --pos;
  return pos;
}

bool swptst(int r1, int r2, int d1, int d2, Reals x, Reals y) {
  auto X = [&](int k) { return double(x[k - 1]); };
  auto Y = [&](int k) { return double(y[k - 1]); };
  // Sides of the quadrilateral at r1 and at r2.
  const double u1x = X(d1) - X(r1), u1y = Y(d1) - Y(r1);
  const double v1x = X(d2) - X(r1), v1y = Y(d2) - Y(r1);
  const double u2x = X(d2) - X(r2), u2y = Y(d2) - Y(r2);
  const double v2x = X(d1) - X(r2), v2y = Y(d1) - Y(r2);
  const double cos1 = u1x * v1x + u1y * v1y;
  const double cos2 = u2x * v2x + u2y * v2y;
  if (cos1 >= 0 && cos2 >= 0) return false;
  if (cos1 < 0 && cos2 < 0) return true;
  const double sin1 = u1x * v1y - v1x * u1y;
  const double sin2 = u2x * v2y - v2x * u2y;
  return sin1 * cos2 + cos1 * sin2 < 0;
}

void swap(int r1, int r2, int d1, int d2, TriangulationLists& t) {
  ListEdit edits[4] = {
      ListEdit::insert_after(r1, index(r1, d1, t), r2),
      ListEdit::insert_after(r2, index(r2, d2, t), r1),
      ListEdit::remove_at(d1, index(d1, d2, t)),
      ListEdit::remove_at(d2, index(d2, d1, t)),
  };
  edit_lists(t, std::max({r1, r2, d1, d2}), edits);
}

void intadd(int k, int i1, int i2, int i3, TriangulationLists& t) {
  // k goes between the second and third corner in each corner's list.
  ListEdit edits[3] = {
      ListEdit::insert_after(i1, index(i1, i2, t), k),
      ListEdit::insert_after(i2, index(i2, i3, t), k),
      ListEdit::insert_after(i3, index(i3, i1, t), k),
  };
  edit_lists(t, k - 1, edits);
  const int p = t.ilast(k - 1);
  t.iadj(p + 1) = i1;
  t.iadj(p + 2) = i2;
  t.iadj(p + 3) = i3;
  t.ilast(k) = p + 3;
}

void bdyadd(int k, int i1, int i2, TriangulationLists& t) {
  const int r = i1;
  const int l = i2;
  // k becomes r's previous hull node and l's next one.
  ListEdit edits[2] = {
      ListEdit::insert_after(r, t.ilast(r) - 1, k),
      ListEdit::insert_after(l, t.begin(l) - 1, k),
  };
  edit_lists(t, k - 1, edits);

  // k's list: r, the hull nodes from r clockwise to l (they become
  // interior, joined to k in place of their final 0), l, 0.
  int p = t.ilast(k - 1);
  t.iadj(++p) = r;
  int m = t.iadj(t.ilast(r) - 2);
  while (m != l) {
    t.iadj(++p) = m;
    const int next = t.iadj(t.ilast(m) - 1);
    t.iadj(t.ilast(m)) = k;
    m = next;
  }
  t.iadj(++p) = l;
  t.iadj(++p) = 0;
  t.ilast(k) = p;
}

namespace {

// Entry that follows position pos in node v's list, the first after the last.
int next_in_list(int v, int pos, const TriangulationLists& t) {
  return pos == t.ilast(v) ? t.iadj(t.begin(v)) : t.iadj(pos + 1);
}

// Last non-zero entry of a boundary node's list.
int last_nonzero(int v, const TriangulationLists& t) { return t.iadj(t.ilast(v) - 1); }

}  // namespace

Location trfind(int nst, float px, float py, Reals x, Reals y, const TriangulationLists& t) {
  auto X = [&](int k) { return double(x[k - 1]); };
  auto Y = [&](int k) { return double(y[k - 1]); };
  const double xp = px, yp = py;
  // P on or to the left of a -> b.
  auto lft = [&](int a, int b) { return left(X(a), Y(a), X(b), Y(b), xp, yp); };

  // Visible hull nodes: walk counterclockwise from ccw_start and clockwise
  // from cw_start while P lies strictly outside the next hull arc.
  auto ccw_walk = [&](int b) {
    while (!lft(b, t.iadj(t.begin(b)))) b = t.iadj(t.begin(b));
    return b;
  };
  auto cw_walk = [&](int b) {
    while (!lft(last_nonzero(b, t), b)) b = last_nonzero(b, t);
    return b;
  };
  auto visible = [&](int ccw_start, int cw_start) {
    return Location{ccw_walk(ccw_start), cw_walk(cw_start), 0};
  };

  int n0 = std::max(nst, 1);
  for (;;) {  // restart at n0
    const int indf = t.begin(n0);
    int indl = t.ilast(n0);
    const int nf = t.iadj(indf);
    int nl = t.iadj(indl);
    const bool boundary = nl == 0;
    if (boundary) nl = t.iadj(--indl);

    int n1 = nf, n2 = 0;
    int ind = indf;
    bool walk = false;  // go to the straight walk with n1, n2
    if (boundary) {
      if (!lft(n0, nf)) return visible(nf, n0);
      if (!lft(nl, n0)) return Location{n0, cw_walk(nl), 0};
    } else {
      while (!lft(n0, n1)) {
        n1 = t.iadj(++ind);
        if (n1 == nl) {
          n2 = nf;
          walk = true;
          break;
        }
      }
    }
    if (!walk) {
      // P lies on or to the left of n0 -> n1: find the first neighbour n2
      // with P strictly to its right.
      while (n1 != nl) {
        n2 = t.iadj(++ind);
        if (!lft(n0, n2)) {
          walk = true;
          break;
        }
        n1 = n2;
      }
    }
    if (!walk) {
      // P lies on or to the left of n0 -> n for every neighbour n.
      if (!lft(n0, nf)) {
        n1 = nl;
        n2 = nf;
        walk = true;
      } else if (xp == X(n0) && yp == Y(n0)) {
        n0 = nl;
        continue;
      } else {
        int restart = 0;
        for (int i = indl; i >= indf; --i) {
          const int nb = t.iadj(i);
          if (!left(X(nb), Y(nb), X(n0), Y(n0), xp, yp)) {
            restart = nb;
            break;
          }
        }
        if (restart == 0) return Location{};
        n0 = restart;
        continue;
      }
    }

    // Straight walk from n0 towards P across the arcs n1-n2.
    int n3 = n0;
    for (;;) {
      if (lft(n1, n2)) break;
      const int n4 = next_in_list(n2, index(n2, n1, t), t);
      if (n4 == 0) return visible(n2, n1);
      if (lft(n0, n4)) {
        n3 = n1;
        n1 = n4;
      } else {
        n3 = n2;
        n2 = n4;
      }
    }
    // P lies in the triangle (n1, n2, n3); a point on one of its hull arcs
    // is reported as outside.
    if (t.is_boundary(n1)) {
      if (n3 == last_nonzero(n1, t) && lft(n1, n3)) return Location{n1, n3, 0};
      if (n2 == t.iadj(t.begin(n1)) && lft(n2, n1)) return Location{n2, n1, 0};
    }
    return Location{n1, n2, n3};
  }
}

HullFacing facing_hull(float px, float py, int i1, Reals x, Reals y, const TriangulationLists& t) {
  const double xp = px, yp = py;
  int b = i1;
  for (;;) {
    const int a = last_nonzero(b, t);
    const double xa = x[a - 1], ya = y[a - 1], xb = x[b - 1], yb = y[b - 1];
    const double d12 = (xa - xb) * (xp - xb) + (ya - yb) * (yp - yb);
    if (d12 <= 0) return HullFacing{true, a, b, 0};
    if ((xp - xa) * (xb - xa) + (yp - ya) * (yb - ya) > 0) {
      return HullFacing{false, a, b, d12 / ((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya))};
    }
    b = a;
  }
}

int adnode(int k, Reals x, Reals y, TriangulationLists& t) {
  const Location loc = trfind(k - 1, x[k - 1], y[k - 1], x, y, t);
  if (loc.i1 == 0) return 1;
  if (loc.i3 == 0) {
    bdyadd(k, loc.i1, loc.i2, t);
  } else {
    intadd(k, loc.i1, loc.i2, loc.i3, t);
  }

  // Test the arcs opposite k, a-b for consecutive a, b of k's list; each
  // swap brings a new arc a-e to test.
  const int f = t.iadj(t.begin(k));
  int a = f;
  int b = t.iadj(t.begin(k) + 1);
  for (;;) {
    const int pb = index(a, b, t);
    int e = 0;
    if (pb == t.begin(a)) {
      e = t.iadj(t.ilast(a));  // 0 on a hull arc: nothing to swap
    } else {
      e = t.iadj(pb - 1);
    }
    if (e != 0 && swptst(e, k, b, a, x, y)) {
      swap(e, k, b, a, t);
      b = e;
      continue;
    }
    if (b == f) break;
    a = b;
    b = next_in_list(k, index(k, b, t), t);
    if (b == 0) break;
  }
  return 0;
}

int trmesh(int n, Reals x, Reals y, TriangulationLists& t) {
  if (n < 3) return 1;
  auto X = [&](int k) { return double(x[k - 1]); };
  auto Y = [&](int k) { return double(y[k - 1]); };
  std::span<int32_t> order(t.ILAST);  // the line order, positions 1..k-1

  // While the leading nodes are collinear, keep them in line order from the
  // left end nl to the right end nr.
  order[0] = 1;
  order[1] = 2;
  int nl = 1, nr = 2, k = 2;
  double cross = 0;
  for (;;) {
    if (k == n) return 2;
    ++k;
    const double xl = X(nl), yl = Y(nl), xr = X(nr), yr = Y(nr);
    const double xk = X(k), yk = Y(k);
    cross = (xr - xl) * (yk - yl) - (yr - yl) * (xk - xl);
    if (cross != 0) break;
    if ((xk - xl) * (xr - xl) + (yk - yl) * (yr - yl) <= 0) {
      shiftd(1, k - 1, 1, order);
      order[0] = k;
      nl = k;
      continue;
    }
    int i = 2;
    for (; i <= k - 1; ++i) {
      const int m = order[i - 1];
      if ((X(m) - xk) * (X(m) - xl) + (Y(m) - yk) * (Y(m) - yl) >= 0) break;
    }
    if (i <= k - 1) {
      shiftd(i, k - 1, 1, order);
      order[i - 1] = k;
    } else {
      order[k - 1] = k;
      nr = k;
    }
  }
  // Node k lies off the line: orient the line so that k is on its right.
  if (cross > 0) std::reverse(order.begin(), order.begin() + (k - 1));
  const int e1 = order[0];
  const int e2 = order[k - 2];

  // Fan of nodes 1..k: line node at position i has the list
  // (position i-1), k, (position i+1), 0; node k the line from its right end
  // back to its left end, then 0.
  auto list_end = [&](int j) { return 4 * j - (j >= e1 ? 1 : 0) - (j >= e2 ? 1 : 0); };
  for (int i = 1; i <= k - 1; ++i) {
    const int j = order[i - 1];
    int p = list_end(j);
    t.iadj(p--) = 0;
    if (i < k - 1) t.iadj(p--) = order[i];
    t.iadj(p--) = k;
    if (i > 1) t.iadj(p--) = order[i - 2];
  }
  int p = list_end(k - 1);
  for (int i = k - 1; i >= 1; --i) t.iadj(++p) = order[i - 1];
  t.iadj(++p) = 0;
  for (int j = 1; j <= k - 1; ++j) t.ilast(j) = list_end(j);
  t.ilast(k) = p;
  assert(t.ilast(k) == t.ilast(k - 1) + k);

  for (int kk = k + 1; kk <= n; ++kk) adnode(kk, x, y, t);
  return 0;
}

}  // namespace tinterp
