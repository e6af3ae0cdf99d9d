// The store lists of a resolved stamp, shared by the real passes and the
// complex AC pass: per instance a run of operations in scatter order, and
// the system slots a pass sets to zero before it scatters.
#ifndef STAMP_OPS_H
#define STAMP_OPS_H

#include <algorithm>
#include <vector>

// Where an instance array starts, and an instance's slice of it; none for
// an array the instances leave empty.
template <typename T>
T* slice_start(std::vector<T>& v) {
  return v.empty() ? nullptr : v.data();
}
template <typename T>
T* slice_at(T* p, int k) {
  return p == nullptr ? nullptr : p + k;
}

// The operations of instance after instance in one list; instance i owns
// [begin(i), end(i)).
template <typename Op>
class instance_ops {
 public:
  void add(const Op& o) { ops_.push_back(o); }
  // Closes the run of the present instance (one call per instance).
  void end_instance() { at_.push_back(static_cast<int>(ops_.size())); }
  const Op* begin(int i) const { return ops_.data() + at_[static_cast<size_t>(i)]; }
  const Op* end(int i) const { return ops_.data() + at_[static_cast<size_t>(i) + 1]; }

 private:
  std::vector<int> at_ = {0};
  std::vector<Op> ops_;
};

// The right-hand-side rows and matrix entries a pass fills, set to zero
// before it adds into them.
template <typename V>
struct stamp_clears {
  std::vector<int> rows, entries;

  void clear_rows(V* rhs) const {
    for (int r : rows) rhs[r] = V();
  }
  void clear_entries(V* val) const {
    for (int e : entries) val[e] = V();
  }
  // Each slot once, in storage order: many instances share a slot, and the
  // order of the zeroing does not matter.
  void compact() {
    for (std::vector<int>* v : {&rows, &entries}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
  }
};

#endif
