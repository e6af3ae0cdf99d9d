// The store lists of a resolved stamp, shared by the real passes and the
// complex AC pass: per instance a run of operations in scatter order, and
// the system slots a pass sets to zero before it scatters.
#ifndef STAMP_OPS_H
#define STAMP_OPS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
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

// One instance's argument slices, one pointer per instance array (or where
// the arrays start), read as get<k>() with the stamp's names of the k.
template <typename... P>
class slice_set {
 public:
  static constexpr size_t count = sizeof...(P);
  // Per array the instance's offset into it.
  using offsets = std::array<int, count>;

  slice_set() = default;
  explicit slice_set(P*... p) : at_(p...) {}
  template <size_t K>
  auto get() const {
    return std::get<K>(at_);
  }
  bool operator==(const slice_set& o) const { return at_ == o.at_; }
  // The slices at offsets k from these starts; an array left empty stays
  // without one.
  slice_set at(const offsets& k) const { return at(k, std::index_sequence_for<P...>()); }

 private:
  template <size_t... K>
  slice_set at(const offsets& k, std::index_sequence<K...>) const {
    return slice_set(slice_at(std::get<K>(at_), k[K])...);
  }

  std::tuple<P*...> at_{};
};

// Per instance its template, the offsets of its slices, the slices
// themselves and its model, as a stamp calls it. bind takes the models once
// for each dispatch map and sets the slices once for each place the
// instance arrays stand, so that a pass pays neither while nothing moved.
template <typename Slices, typename Model, typename Flags>
class call_table {
 public:
  // What a pass reads per call; the offsets, read only when the slices
  // are set again, are kept apart (a pass walks these entries every step,
  // and a large circuit's do not stay in cache).
  struct entry {
    int t;         // template
    Slices args;   // the slices, as bind last set them
    Model* model;  // nullptr: the dispatcher is called
  };

  void reserve(size_t n) {
    calls_.reserve(n);
    offsets_.reserve(n);
  }
  void add(int t, const typename Slices::offsets& off) {
    calls_.push_back({t, Slices(), nullptr});
    offsets_.push_back(off);
  }
  const entry& operator[](int i) const { return calls_[static_cast<size_t>(i)]; }

  // lookup(t, flags) gives template t's model; starts where the arrays
  // start now. True when the models were taken anew.
  template <typename Lookup>
  bool bind(const Slices& starts, const Flags* flags, Lookup lookup) {
    const bool models = models_of_ != flags;
    if (models) {
      models_of_ = flags;
      for (entry& c : calls_) c.model = lookup(c.t, flags);
    }
    if (is_bound_ && bound_ == starts) return models;
    is_bound_ = true;
    bound_ = starts;
    for (size_t i = 0; i < calls_.size(); i++) calls_[i].args = starts.at(offsets_[i]);
    return models;
  }
  size_t size() const { return calls_.size(); }

 private:
  std::vector<entry> calls_;
  std::vector<typename Slices::offsets> offsets_;  // of the slices into the instance arrays
  Slices bound_{};                                 // the array starts the slices were set from
  bool is_bound_ = false;
  const Flags* models_of_ = nullptr;  // the flags the models were taken from
};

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
