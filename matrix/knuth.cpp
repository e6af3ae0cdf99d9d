/*
 * Builds, copies, joins, empties and checks sparse matrices whose entries sit in parallel arrays
 * and are threaded into one list per row and one per column. Many public functions are thin
 * wrappers: each real and complex pair hands its arrays to one shared template, and the join
 * wrappers bundle the target's arrays in a form. Links are array positions with -1 as the end
 * mark, so a copy takes them unchanged and a join adds one offset to them. Insertion and both
 * joins keep the increasing order along the lists that check_knuth tests. Detected errors end in
 * halt_run.
 */
#include "knuth.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "halt.h"

// Only reports: addentry finds the duplicate while walking the row, before it has stored anything,
// so the matrix is still as it was when this is called.
void knuth_duplicate_halt(const char* name, bool long_report, int row_given, int col_given) {
  std::cout << name << ": i_col=col_given !\n";
  std::cout << "  Something wrong with the system matrix?\n";
  if (long_report) {
    // The halt is reached when a stored column equals the requested one, so both labels print the
    // same number and no separate stored column is passed in.
    std::cout << "  i_col = " << col_given << ", col_given = " << col_given << "\n";
    std::cout << "  row_given = " << row_given << "\n";
  }
  std::cout << "  Halting...\n";
  // The declaration promises that this function does not return, so halt_run must not come back;
  // the walk in addentry has no exit after the call.
  halt_run();
}

namespace {

using cplx = std::complex<double>;

// The real and complex twins differ only in the value type and in the name
// their reports carry, so one template serves both.
template <typename V>
void addentry(const char* name, bool long_duplicate_report, int n_row, int n_col, int& nnz, V* val,
              int* row, int* col, int* prow, int* pcol, int* srow, int* scol, int* erow, int* ecol,
              int row_given, int col_given, V value) {
  // The report is put together only when it is given: built on every call,
  // it cost more than the insertion.
  auto loop_halt = [name](const char* loop) {
    // The loops below have no break after this call and count on it not returning.
    halt_run(std::string(name) + ": did not exit from " + loop + " loop. Halting...\n");
  };
  // A negative count is refused before anything is written.
  if (n_col < 0) loop_halt("outer");

  // The position is fixed before store raises nnz, so the column step further down still links the
  // same entry. With nnz = 7 the entry goes to position 7 and nnz becomes 8.
  const int e = nnz;
  // Each branch of the row step that does not halt calls this exactly once, and only when the
  // place in the row is known. A duplicate therefore leaves nnz and the entry arrays untouched.
  auto store = [&]() {
    val[e] = value;
    row[e] = row_given;
    col[e] = col_given;
    ++nnz;
  };

  // Row list, kept in increasing column order.
  if (srow[row_given] == -1) {
    // A lone entry is both head and tail of its row.
    store();
    srow[row_given] = e;
    erow[row_given] = e;
    prow[e] = -1;
  } else {
    // The walk keeps prev one entry behind p. In a row with columns 1, 4 and 9, adding column 6
    // passes 1 and 4 and stops at 9, so 4 is linked to the new entry and the new entry to 9.
    int p = srow[row_given];
    int prev = -1;
    int passed = 0;
    for (;;) {
      // Columns increase along the list, so an equal column is met before any greater one, and
      // this single pass both finds a duplicate and places the entry.
      if (col[p] == col_given)
        knuth_duplicate_halt(name, long_duplicate_report, row_given, col_given);
      if (col[p] > col_given) {
        store();
        // The new entry goes in front of p, so p or something after it stays last and erow needs
        // no change.
        prow[e] = p;
        if (prev == -1) {
          srow[row_given] = e;
        } else {
          prow[prev] = e;
        }
        break;
      }
      // A row cannot hold more than n_col distinct columns, so passing more entries than that
      // means the links run in a circle, and the walk is stopped.
      if (++passed > n_col) loop_halt("outer");
      prev = p;
      p = prow[p];
      // All columns in the row are smaller than col_given, so the entry becomes the new tail. At
      // least one entry has been passed here, which makes prev a valid position.
      if (p == -1) {
        store();
        prow[prev] = e;
        prow[e] = -1;
        erow[row_given] = e;
        break;
      }
    }
  }

  // Column list, kept in increasing row order.
  if (n_row < 0) loop_halt("inner");
  // The row step has already stored the entry and ruled out a duplicate, so this step only sets
  // links and needs no test for an equal row.
  if (scol[col_given] == -1) {
    scol[col_given] = e;
    ecol[col_given] = e;
    pcol[e] = -1;
    return;
  }
  int p = scol[col_given];
  int prev = -1;
  int passed = 0;
  for (;;) {
    // The first larger row marks the place. With rows 0 and 5 in the column and row 3 given, prev
    // stands on row 0 and p on row 5, and the entry goes between them.
    if (row[p] > row_given) {
      pcol[e] = p;
      if (prev == -1) {
        scol[col_given] = e;
      } else {
        pcol[prev] = e;
      }
      return;
    }
    // The same guard as in the row walk, here with n_row as the most entries one column can hold.
    if (++passed > n_row) loop_halt("inner");
    prev = p;
    p = pcol[p];
    // No larger row was found, so the entry is appended and ecol must move to it.
    if (p == -1) {
      pcol[prev] = e;
      pcol[e] = -1;
      ecol[col_given] = e;
      return;
    }
  }
}

template <typename V>
void copy_values(int nnz, const V* from, V* to) {
  for (int p = 0; p < nnz; ++p) to[p] = from[p];
}

// A count of zero or less copies nothing.
void copy_ints(int n, const int* from, int* to) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

// Moves a link along with the entries it points at, but keeps the end mark. With by = 5 a link 2
// becomes 7 while -1 stays -1; plain addition would turn the end mark into 4, a position that
// belongs to the first matrix.
int shifted(int link, int by) {
  return link == -1 ? -1 : link + by;
}

// One knuth matrix seen through pointers, so the side-by-side and stacking
// code can write into a separate C or into A itself.
template <typename V>
struct form {
  // The wrappers fill this struct with a braced list, so the order of the fields matters. Eight of
  // the nine are int pointers, and the compiler would accept two of them swapped. The struct owns
  // nothing.
  V* val;
  int* row;
  int* col;
  int* prow;
  int* pcol;
  int* srow;
  int* scol;
  int* erow;
  int* ecol;
};

// Entries keep their positions, so links, heads and tails are copied without any shift. Entry
// arrays are copied up to nnz and heads and tails up to the row or column count; slots beyond
// those in the target are left alone.
template <typename V>
void copy_form(int n_row, int n_col, int nnz, const V* val, const int* row, const int* col,
               const int* prow, const int* pcol, const int* srow, const int* scol, const int* erow,
               const int* ecol, const form<V>& c) {
  copy_values(nnz, val, c.val);
  copy_ints(nnz, row, c.row);
  copy_ints(nnz, col, c.col);
  copy_ints(nnz, prow, c.prow);
  copy_ints(nnz, pcol, c.pcol);
  copy_ints(n_row, srow, c.srow);
  copy_ints(n_row, erow, c.erow);
  copy_ints(n_col, scol, c.scol);
  copy_ints(n_col, ecol, c.ecol);
}

// The word in what names the count in the printed lines: "nrow" gives nrow_a and nrow_b.
void count_mismatch(const char* name, const char* what, int a, int b) {
  std::cout << name << ": " << what << "_a .ne. " << what << "_b?\n";
  std::cout << "   " << what << "_a = " << a << ", " << what << "_b = " << b << "\n";
  std::cout << "   Halting...\n";
  halt_run();
}

// [A B] into c, whose first nnz_a entries, n_row heads and tails and first
// n_col_a columns already hold A (a copy, or A itself).
template <typename V>
void join_beside(int n_row_a, int n_col_a, int nnz_a, const int* erow_a, int n_col_b, int nnz_b,
                 const V* val_b, const int* row_b, const int* col_b, const int* prow_b,
                 const int* pcol_b, const int* srow_b, const int* scol_b, const int* ecol_b,
                 const form<V>& c) {
  // B's entries follow A's in the arrays, in the same order. If A has 3 columns and 5 entries, B's
  // entry 2 in column 1 becomes entry 7 in column 4, and its links grow by 5.
  for (int p = 0; p < nnz_b; ++p) {
    const int q = nnz_a + p;
    c.val[q] = val_b[p];
    c.row[q] = row_b[p];
    c.col[q] = col_b[p] + n_col_a;
    c.pcol[q] = shifted(pcol_b[p], nnz_a);
    c.prow[q] = shifted(prow_b[p], nnz_a);
  }
  // B's columns stay separate lists behind A's columns, so shifting their heads and tails is
  // enough. An empty column is recognised by its head, and its ecol_b value is then not used.
  for (int j = 0; j < n_col_b; ++j) {
    c.scol[n_col_a + j] = shifted(scol_b[j], nnz_a);
    c.ecol[n_col_a + j] = scol_b[j] == -1 ? -1 : ecol_b[j] + nnz_a;
  }
  // Rows are shared, so B's part of each row has to be hung behind A's part. Every column of B now
  // lies to the right of A's columns, so joining end to end keeps the increasing order.
  for (int i = 0; i < n_row_a; ++i) {
    // With nothing from B in this row, A's head and tail already in c remain correct.
    if (srow_b[i] == -1) continue;
    const int head = srow_b[i] + nnz_a;
    // If A has no entry in the row, B's first entry becomes the head; otherwise A's last entry is
    // linked to it. B's arrays must be separate from c's, or this link would lengthen the row of B
    // that is walked next.
    if (erow_a[i] == -1) {
      c.srow[i] = head;
    } else {
      c.prow[erow_a[i]] = head;
    }
    // B's erow is not passed: its row is walked to find the tail.
    int p = srow_b[i];
    // Trails p by one step, so that it holds the tail once p has run off the end.
    int last = p;
    // A well-formed row of B has at most n_col_b entries, so the count ends the walk early only
    // when the links run in a circle.
    for (int visited = 0; p != -1 && visited <= n_col_b; ++visited) {
      c.prow[p + nnz_a] = shifted(prow_b[p], nnz_a);
      last = p;
      p = prow_b[p];
    }
    // Sets the end mark and the tail at the same entry, so the two agree even if the count ended
    // the walk.
    c.prow[last + nnz_a] = -1;
    c.erow[i] = last + nnz_a;
  }
}

// A above B into c, prepared as for join_beside.
template <typename V>
void join_below(int n_row_a, int n_col_a, int nnz_a, const int* ecol_a, int n_row_b, int nnz_b,
                const V* val_b, const int* row_b, const int* col_b, const int* prow_b,
                const int* pcol_b, const int* srow_b, const int* scol_b, const int* erow_b,
                const form<V>& c) {
  // The mirror image of join_beside: rows are shifted instead of columns. If A has 4 rows and 6
  // entries, B's entry 1 in row 2 becomes entry 7 in row 6.
  for (int p = 0; p < nnz_b; ++p) {
    const int q = nnz_a + p;
    c.val[q] = val_b[p];
    c.row[q] = row_b[p] + n_row_a;
    c.col[q] = col_b[p];
    c.prow[q] = shifted(prow_b[p], nnz_a);
    c.pcol[q] = shifted(pcol_b[p], nnz_a);
  }
  // B's rows are new rows of c, so their lists are only shifted; an empty row gets -1 for both
  // head and tail.
  for (int i = 0; i < n_row_b; ++i) {
    c.srow[n_row_a + i] = shifted(srow_b[i], nnz_a);
    c.erow[n_row_a + i] = srow_b[i] == -1 ? -1 : erow_b[i] + nnz_a;
  }
  // Columns are shared here. All rows of B come after those of A, so hanging B's column behind A's
  // tail keeps the rows increasing.
  for (int j = 0; j < n_col_a; ++j) {
    if (scol_b[j] == -1) continue;
    const int head = scol_b[j] + nnz_a;
    // The old tail must be read before ecol is overwritten below, because in place ecol_a and
    // c.ecol are the same array.
    if (ecol_a[j] == -1) {
      c.scol[j] = head;
    } else {
      c.pcol[ecol_a[j]] = head;
    }
    // B's ecol is not passed: its column is walked to find the tail.
    int p = scol_b[j];
    int last = p;
    // The limit is n_row_b, the most entries one column of B can hold.
    for (int visited = 0; p != -1 && visited <= n_row_b; ++visited) {
      c.pcol[p + nnz_a] = shifted(pcol_b[p], nnz_a);
      last = p;
      p = pcol_b[p];
    }
    c.pcol[last + nnz_a] = -1;
    c.ecol[j] = last + nnz_a;
  }
}

// Checks the row counts before writing, brings A into c unless it is there already, and lets
// join_beside add B. The arrays of c must be either all A's own or all separate, because only the
// val pointers are compared to tell the two cases apart.
template <typename V>
void append_beside(const char* name, int n_row_a, int n_col_a, int nnz_a, const V* val_a,
                   const int* row_a, const int* col_a, const int* prow_a, const int* pcol_a,
                   const int* srow_a, const int* scol_a, const int* erow_a, const int* ecol_a,
                   int n_row_b, int n_col_b, int nnz_b, const V* val_b, const int* row_b,
                   const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                   const int* scol_b, const int* ecol_b, int& n_row_c, int& n_col_c, int& nnz_c,
                   const form<V>& c) {
  if (n_row_a != n_row_b) count_mismatch(name, "nrow", n_row_a, n_row_b);
  // In place, A's tail of row i is read before C's tail of row i is written.
  if (c.val != val_a) {
    // The join extends the heads, tails and links it finds in c, so A must be complete there
    // first.
    copy_form(n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a,
              ecol_a, c);
  }
  join_beside(n_row_a, n_col_a, nnz_a, erow_a, n_col_b, nnz_b, val_b, row_b, col_b, prow_b, pcol_b,
              srow_b, scol_b, ecol_b, c);
  // The in-place callers pass A's own counts as the output references. The counts of A used on the
  // right are copies taken at the call, so writing one result does not disturb the next.
  n_row_c = n_row_a;
  n_col_c = n_col_a + n_col_b;
  nnz_c = nnz_a + nnz_b;
}

// Works as append_beside does, with the column counts having to match and B's rows numbered on
// from A's. B supplies erow instead of ecol, since its rows stay whole and its columns are the
// lists being joined.
template <typename V>
void append_below(const char* name, int n_row_a, int n_col_a, int nnz_a, const V* val_a,
                  const int* row_a, const int* col_a, const int* prow_a, const int* pcol_a,
                  const int* srow_a, const int* scol_a, const int* erow_a, const int* ecol_a,
                  int n_row_b, int n_col_b, int nnz_b, const V* val_b, const int* row_b,
                  const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                  const int* scol_b, const int* erow_b, int& n_row_c, int& n_col_c, int& nnz_c,
                  const form<V>& c) {
  if (n_col_a != n_col_b) count_mismatch(name, "ncol", n_col_a, n_col_b);
  if (c.val != val_a) {
    copy_form(n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a,
              ecol_a, c);
  }
  join_below(n_row_a, n_col_a, nnz_a, ecol_a, n_row_b, nnz_b, val_b, row_b, col_b, prow_b, pcol_b,
             srow_b, scol_b, erow_b, c);
  n_row_c = n_row_a + n_row_b;
  n_col_c = n_col_a;
  nnz_c = nnz_a + nnz_b;
}

// Prints the finished lines as they are, so they must bring their own line breaks, then the
// caller's message, which tells which call to check_knuth failed.
void check_failed(const std::string& lines, const char* message) {
  std::cout << lines;
  std::cout << "  Message from calling routine:\n";
  std::cout << "  " << message << "\n";
  halt_run();
}

// The range is half open: for n = 3 it accepts 0, 1 and 2. The end mark -1 is refused, so callers
// deal with it first.
bool inside(int p, int n) {
  return p >= 0 && p < n;
}

}  // namespace

void knuth_addentry(int n_row, int n_col, int& nnz, double* val, int* row, int* col, int* prow,
                    int* pcol, int* srow, int* scol, int* erow, int* ecol, int row_given,
                    int col_given, double value) {
  // The true asks for the long duplicate report, with row and column.
  addentry("knuth_addentry", true, n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol, erow,
           ecol, row_given, col_given, value);
}

void knuth_addentry_c(int n_row, int n_col, int& nnz, cplx* val, int* row, int* col, int* prow,
                      int* pcol, int* srow, int* scol, int* erow, int* ecol, int row_given,
                      int col_given, cplx value) {
  // Unlike the real twin, this one reports a duplicate without its row and column.
  addentry("knuth_addentry_c", false, n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol,
           erow, ecol, row_given, col_given, value);
}

void knuth_zero(int n_row, int n_col, int& nnz, int* srow, int* scol, int* erow, int* ecol) {
  // With nnz at 0, the next knuth_addentry writes at position 0 again, over whatever old entry is
  // there. Resetting heads and tails cuts off the old links, so those need no clearing.
  nnz = 0;
  for (int i = 0; i < n_row; ++i) srow[i] = erow[i] = -1;
  for (int j = 0; j < n_col; ++j) scol[j] = ecol[j] = -1;
}

void knuth_check_ij(int n_col, const int* col, const int* prow, const int* srow, int row_given,
                    int col_given, truefalse& found, int& position) {
  // Set first, so that an empty row or a walk that finds nothing needs no further step.
  found = F;
  int p = srow[row_given];
  // The walk does not stop at a larger column, so it does not depend on the order in the row. It
  // looks at no more than n_col + 1 entries; links that run in a circle end the search with F
  // instead of halting.
  for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
    if (col[p] == col_given) {
      found = T;
      position = p;
      return;
    }
    p = prow[p];
  }
}

void knuth_copy(int n_row, int n_col, int nnz, const double* val, const int* row, const int* col,
                const int* prow, const int* pcol, const int* srow, const int* scol, const int* erow,
                const int* ecol, int& n_row_b, int& n_col_b, int& nnz_b, double* val_b, int* row_b,
                int* col_b, int* prow_b, int* pcol_b, int* srow_b, int* scol_b, int* erow_b,
                int* ecol_b) {
  // The braced list has to follow the field order of form.
  copy_form<double>(n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol, erow, ecol,
                    {val_b, row_b, col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, ecol_b});
  n_row_b = n_row;
  n_col_b = n_col;
  nnz_b = nnz;
}

void knuth_copy_c(int n_row, int n_col, int nnz, const cplx* val, const int* row, const int* col,
                  const int* prow, const int* pcol, const int* srow, const int* scol,
                  const int* erow, const int* ecol, int& n_row_b, int& n_col_b, int& nnz_b,
                  cplx* val_b, int* row_b, int* col_b, int* prow_b, int* pcol_b, int* srow_b,
                  int* scol_b, int* erow_b, int* ecol_b) {
  copy_form<cplx>(n_row, n_col, nnz, val, row, col, prow, pcol, srow, scol, erow, ecol,
                  {val_b, row_b, col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, ecol_b});
  n_row_b = n_row;
  n_col_b = n_col;
  nnz_b = nnz;
}

void knuth_copy_1(int n_row, int n_col, int nnz, const int* row, const int* col, const int* prow,
                  const int* pcol, const int* srow, const int* scol, const int* erow,
                  const int* ecol, int& n_row_b, int& n_col_b, int& nnz_b, int* row_b, int* col_b,
                  int* prow_b, int* pcol_b, int* srow_b, int* scol_b, int* erow_b, int* ecol_b) {
  // No values are passed, so those belonging to B stay as they were. They match the copied pattern
  // only if they are stored by the same positions.
  copy_ints(nnz, row, row_b);
  copy_ints(nnz, col, col_b);
  copy_ints(nnz, prow, prow_b);
  copy_ints(nnz, pcol, pcol_b);
  copy_ints(n_row, srow, srow_b);
  copy_ints(n_row, erow, erow_b);
  copy_ints(n_col, scol, scol_b);
  copy_ints(n_col, ecol, ecol_b);
  n_row_b = n_row;
  n_col_b = n_col;
  nnz_b = nnz;
}

void knuth_append_1(int n_row_a, int n_col_a, int nnz_a, const double* val_a, const int* row_a,
                    const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                    const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                    int n_col_b, int nnz_b, const double* val_b, const int* row_b, const int* col_b,
                    const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                    const int* ecol_b, int& n_row_c, int& n_col_c, int& nnz_c, double* val_c,
                    int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                    int* erow_c, int* ecol_c) {
  // C's arrays are separate from A's here, so A is copied into them before B is joined on.
  append_beside<double>("knuth_append_1", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                        pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b,
                        row_b, col_b, prow_b, pcol_b, srow_b, scol_b, ecol_b, n_row_c, n_col_c,
                        nnz_c,
                        {val_c, row_c, col_c, prow_c, pcol_c, srow_c, scol_c, erow_c, ecol_c});
}

void knuth_append_1_c(int n_row_a, int n_col_a, int nnz_a, const cplx* val_a, const int* row_a,
                      const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                      const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                      int n_col_b, int nnz_b, const cplx* val_b, const int* row_b, const int* col_b,
                      const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                      const int* ecol_b, int& n_row_c, int& n_col_c, int& nnz_c, cplx* val_c,
                      int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                      int* erow_c, int* ecol_c) {
  append_beside<cplx>("knuth_append_1_c", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                      pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b, row_b,
                      col_b, prow_b, pcol_b, srow_b, scol_b, ecol_b, n_row_c, n_col_c, nnz_c,
                      {val_c, row_c, col_c, prow_c, pcol_c, srow_c, scol_c, erow_c, ecol_c});
}

void knuth_append_2(int n_row_a, int n_col_a, int nnz_a, const double* val_a, const int* row_a,
                    const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                    const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                    int n_col_b, int nnz_b, const double* val_b, const int* row_b, const int* col_b,
                    const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                    const int* erow_b, int& n_row_c, int& n_col_c, int& nnz_c, double* val_c,
                    int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                    int* erow_c, int* ecol_c) {
  // The last array of B is erow_b, where knuth_append_1 takes ecol_b; both are int pointers, so
  // mixing them up would compile.
  append_below<double>("knuth_append_2", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                       pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b,
                       row_b, col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, n_row_c, n_col_c,
                       nnz_c,
                       {val_c, row_c, col_c, prow_c, pcol_c, srow_c, scol_c, erow_c, ecol_c});
}

void knuth_append_2_c(int n_row_a, int n_col_a, int nnz_a, const cplx* val_a, const int* row_a,
                      const int* col_a, const int* prow_a, const int* pcol_a, const int* srow_a,
                      const int* scol_a, const int* erow_a, const int* ecol_a, int n_row_b,
                      int n_col_b, int nnz_b, const cplx* val_b, const int* row_b, const int* col_b,
                      const int* prow_b, const int* pcol_b, const int* srow_b, const int* scol_b,
                      const int* erow_b, int& n_row_c, int& n_col_c, int& nnz_c, cplx* val_c,
                      int* row_c, int* col_c, int* prow_c, int* pcol_c, int* srow_c, int* scol_c,
                      int* erow_c, int* ecol_c) {
  append_below<cplx>("knuth_append_2_c", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                     pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b, row_b,
                     col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, n_row_c, n_col_c, nnz_c,
                     {val_c, row_c, col_c, prow_c, pcol_c, srow_c, scol_c, erow_c, ecol_c});
}

void knuth_append_1a(int& n_row_a, int& n_col_a, int& nnz_a, double* val_a, int* row_a, int* col_a,
                     int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                     int n_row_b, int n_col_b, int nnz_b, const double* val_b, const int* row_b,
                     const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                     const int* scol_b, const int* ecol_b) {
  // A's arrays are passed twice, as source and as target, and the equal val pointers make
  // append_beside skip the copy. The counts go in by value and come back by reference: with nnz_a
  // = 5 and nnz_b = 3, entries 5 to 7 are filled and nnz_a ends as 8.
  append_beside<double>("knuth_append_1a", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                        pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b,
                        row_b, col_b, prow_b, pcol_b, srow_b, scol_b, ecol_b, n_row_a, n_col_a,
                        nnz_a,
                        {val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a, ecol_a});
}

void knuth_append_1a_c(int& n_row_a, int& n_col_a, int& nnz_a, cplx* val_a, int* row_a, int* col_a,
                       int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                       int n_row_b, int n_col_b, int nnz_b, const cplx* val_b, const int* row_b,
                       const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                       const int* scol_b, const int* ecol_b) {
  // The complex twin follows the same in-place path, again selected by passing A's own val as the
  // target.
  append_beside<cplx>("knuth_append_1a_c", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                      pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b, row_b,
                      col_b, prow_b, pcol_b, srow_b, scol_b, ecol_b, n_row_a, n_col_a, nnz_a,
                      {val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a, ecol_a});
}

void knuth_append_2a(int& n_row_a, int& n_col_a, int& nnz_a, double* val_a, int* row_a, int* col_a,
                     int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                     int n_row_b, int n_col_b, int nnz_b, const double* val_b, const int* row_b,
                     const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                     const int* scol_b, const int* erow_b) {
  // In place as well: A's entries are not moved, and only the tails of columns shared with B get a
  // new link.
  append_below<double>("knuth_append_2a", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                       pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b,
                       row_b, col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, n_row_a, n_col_a,
                       nnz_a,
                       {val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a, ecol_a});
}

void knuth_append_2a_c(int& n_row_a, int& n_col_a, int& nnz_a, cplx* val_a, int* row_a, int* col_a,
                       int* prow_a, int* pcol_a, int* srow_a, int* scol_a, int* erow_a, int* ecol_a,
                       int n_row_b, int n_col_b, int nnz_b, const cplx* val_b, const int* row_b,
                       const int* col_b, const int* prow_b, const int* pcol_b, const int* srow_b,
                       const int* scol_b, const int* erow_b) {
  append_below<cplx>("knuth_append_2a_c", n_row_a, n_col_a, nnz_a, val_a, row_a, col_a, prow_a,
                     pcol_a, srow_a, scol_a, erow_a, ecol_a, n_row_b, n_col_b, nnz_b, val_b, row_b,
                     col_b, prow_b, pcol_b, srow_b, scol_b, erow_b, n_row_a, n_col_a, nnz_a,
                     {val_a, row_a, col_a, prow_a, pcol_a, srow_a, scol_a, erow_a, ecol_a});
}

void knuth_append_zero(int& n, int* head, int* tail, int m) {
  // An empty row or column has no entries, so nnz and the entry arrays do not change. The loop
  // uses the old n and must run before n grows.
  for (int i = n; i < n + m; ++i) head[i] = tail[i] = -1;
  n += m;
}

void append_vector(int& n, int m, double* destination, const double* source) {
  // Without this return a negative m would copy nothing but still shrink n.
  if (m <= 0) return;
  for (int i = 0; i < m; ++i) destination[n + i] = source[i];
  n += m;
}

void append_vector_c(int& n, int m, cplx* destination, const cplx* source) {
  if (m <= 0) return;
  for (int i = 0; i < m; ++i) destination[n + i] = source[i];
  n += m;
}

// A corrupted form may hold links or tails outside 0 .. nnz-1, or entries
// outside the matrix; such a value fails the test that meets it first
// instead of being followed.
void check_knuth(int n_row, int n_col, int nnz, const int* row, const int* col, const int* prow,
                 const int* pcol, const int* srow, const int* scol, const int* erow,
                 const int* ecol, const char* message) {
  // Each row should contribute exactly one -1: its head if it is empty, or the link of its last
  // entry. With 3 rows, one of them empty, that is 1 from srow and 2 from prow. The heads and
  // links are only compared here, not followed.
  int nzero_row = 0;
  for (int i = 0; i < n_row; ++i)
    if (srow[i] == -1) ++nzero_row;
  for (int p = 0; p < nnz; ++p)
    if (prow[p] == -1) ++nzero_row;
  if (nzero_row != n_row) {
    check_failed("check_knuth: nzero_row must be equal to n_row\n  nzero_row = " +
                     std::to_string(nzero_row) + ", n_row = " + std::to_string(n_row) +
                     "\n  Halting...\n",
                 message);
  }
  // The same count for columns, taken from scol and pcol.
  int nzero_col = 0;
  for (int j = 0; j < n_col; ++j)
    if (scol[j] == -1) ++nzero_col;
  for (int p = 0; p < nnz; ++p)
    if (pcol[p] == -1) ++nzero_col;
  if (nzero_col != n_col) {
    check_failed("check_knuth: nzero_col must be equal to n_col\n  nzero_col = " +
                     std::to_string(nzero_col) + ", n_col = " + std::to_string(n_col) +
                     "\n  Halting...\n",
                 message);
  }
  for (int i = 0; i < n_row; ++i) {
    if (erow[i] == -1) continue;
    // The range test comes first so that prow is not read outside its nnz entries. This shows that
    // the tail ends some list; the walk below shows that it ends this row's list.
    if (!inside(erow[i], nnz) || prow[erow[i]] != -1) {
      check_failed("check_knuth: i_row = " + std::to_string(i) +
                       ", erow = " + std::to_string(erow[i]) + "\n  Halting...\n",
                   message);
    }
  }
  for (int j = 0; j < n_col; ++j) {
    if (ecol[j] == -1) continue;
    if (!inside(ecol[j], nnz) || pcol[ecol[j]] != -1) {
      check_failed("check_knuth: i_col = " + std::to_string(j) +
                       ", ecol = " + std::to_string(ecol[j]) + "\n  Halting...\n",
                   message);
    }
  }
  // Head and tail must both be -1 or both be set. The two messages tell the cases apart: (1) is a
  // tail without a head, (2) a head without a tail.
  for (int i = 0; i < n_row; ++i) {
    if (srow[i] == -1 && erow[i] != -1)
      check_failed("check_knuth: check srow, erow (1). Halting... \n", message);
    if (srow[i] != -1 && erow[i] == -1)
      check_failed("check_knuth: check srow, erow (2). Halting... \n", message);
  }
  for (int j = 0; j < n_col; ++j) {
    if (scol[j] == -1 && ecol[j] != -1)
      check_failed("check_knuth: check scol, ecol (1). Halting... \n", message);
    if (scol[j] != -1 && ecol[j] == -1)
      check_failed("check_knuth: check scol, ecol (2). Halting... \n", message);
  }

  // The cells reached through the row lists come out in row-major order;
  // those reached through the column lists are sorted into it. Both walks
  // passed the order tests above, so neither list holds a cell twice, and
  // the first cell held by one list only is the first cell, in row-major
  // order, where the two pictures of the matrix differ.
  std::vector<long long> by_rows;
  std::vector<long long> by_cols;
  // A negative nnz converted to size_t would become a huge request, so it is taken as zero.
  by_rows.reserve(static_cast<size_t>(nnz > 0 ? nnz : 0));
  by_cols.reserve(static_cast<size_t>(nnz > 0 ? nnz : 0));
  // Numbers the cells row by row. With n_col = 4, cell (2, 3) becomes 11, and the report below
  // gets it back as 11 / 4 = 2 and 11 % 4 = 3. The product is formed in long long because rows
  // times columns can exceed an int.
  auto cell = [&](int p) { return static_cast<long long>(row[p]) * n_col + col[p]; };
  // Must be asked before cell or any direct read of row[p] or col[p]; the position is tested
  // first, so a bad link is not used as an index.
  auto in_matrix = [&](int p) {
    return inside(p, nnz) && inside(row[p], n_row) && inside(col[p], n_col);
  };

  for (int i = 0; i < n_row; ++i) {
    int p = srow[i];
    // Starting at -1 lets column 0 pass the strict order test, and last = -1 matches the tail of
    // an empty row.
    int prev = -1;
    int last = -1;
    for (int visited = 0; p != -1 && visited <= n_col; ++visited) {
      // Columns must strictly increase, which rejects duplicates and also circles, since going
      // round would have to return to a smaller or equal column. A list therefore fails here
      // before the visited limit can cut it short.
      if (!in_matrix(p) || col[p] <= prev)
        check_failed("check_knuth: check prow. Halting... \n", message);
      // An entry linked into another row's list would be found where it is not.
      if (row[p] != i)
        check_failed("check_knuth: i_row = " + std::to_string(i) + ", entry " + std::to_string(p) +
                         " has row = " + std::to_string(row[p]) + "\n  Halting...\n",
                     message);
      by_rows.push_back(cell(p));
      prev = col[p];
      last = p;
      p = prow[p];
    }
    // The tail must be where the walk ends, not merely some list's end.
    if (last != erow[i]) {
      check_failed("check_knuth: i_row = " + std::to_string(i) +
                       ", erow = " + std::to_string(erow[i]) + "\n  Halting...\n",
                   message);
    }
  }
  // The same walk down the columns, with row and column exchanged. The cells are gathered column
  // by column, so by_cols is not yet in the order of by_rows.
  for (int j = 0; j < n_col; ++j) {
    int p = scol[j];
    int prev = -1;
    int last = -1;
    for (int visited = 0; p != -1 && visited <= n_row; ++visited) {
      if (!in_matrix(p) || row[p] <= prev)
        check_failed("check_knuth: check pcol. Halting... \n", message);
      if (col[p] != j)
        check_failed("check_knuth: i_col = " + std::to_string(j) + ", entry " + std::to_string(p) +
                         " has col = " + std::to_string(col[p]) + "\n  Halting...\n",
                     message);
      by_cols.push_back(cell(p));
      prev = row[p];
      last = p;
      p = pcol[p];
    }
    // As for the rows, the recorded tail must be the entry where the walk ended, or -1 for an
    // empty column.
    if (last != ecol[j]) {
      check_failed("check_knuth: i_col = " + std::to_string(j) +
                       ", ecol = " + std::to_string(ecol[j]) + "\n  Halting...\n",
                   message);
    }
  }
  // The comparison below moves through both lists in step, which works only if both are in
  // ascending order.
  std::sort(by_cols.begin(), by_cols.end());

  const size_t n_a = by_rows.size();
  const size_t n_b = by_cols.size();
  size_t a = 0;
  size_t b = 0;
  // Skips the common beginning. If both lists run out together, the row lists and column lists
  // hold the same cells and the form passes.
  while (a < n_a && b < n_b && by_rows[a] == by_cols[b]) {
    ++a;
    ++b;
  }
  if (a < n_a || b < n_b) {
    // The smaller of the two unmatched cells is held by its own list only.
    const bool row_only = b == n_b || (a < n_a && by_rows[a] < by_cols[b]);
    // With by_rows 1, 5, 9 and by_cols 1, 9, the loop stops at 5 against 9; 5 is the smaller, so
    // it is missing from the column lists. When one list has run out, the cell comes from the
    // other.
    const long long c = row_only ? by_rows[a] : by_cols[b];
    // The division is possible because a cell was recorded only after its column was found to lie
    // inside 0 .. n_col-1, so n_col is at least 1.
    check_failed("check_knuth: i = " + std::to_string(c / n_col) +
                     ", j = " + std::to_string(c % n_col) +
                     "\n  l_rowwise[i][j] = " + std::to_string(row_only ? 1 : 0) +
                     "\n  l_colwise[i][j] = " + std::to_string(row_only ? 0 : 1) + "\n",
                 message);
  }
}

void check_diag_knuth(int n_row, int n_col, const int* /*unused*/, const int* per_row) {
  for (int i = 0; i < n_row; ++i) {
    // Only the mark -1 is looked for; the value is not followed to see which entry it leads to. A
    // negative n_col turns the test off.
    if (n_col >= 0 && per_row[i] == -1) {
      std::cout << "check_diag_knuth: i_row = " << i << "\n";
      std::cout << "   No diaginal entry? Halting...\n";
      halt_run();
    }
  }
}
