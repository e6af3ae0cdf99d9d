// Per-instance parameter trees of the electrical element instances. Every
// instance gets its own copy of its ece entry's tree (heels_class roots of
// eels_class; AC: heels_ac_class): a heelu_class node per entry in the
// nesting, with a hebeu_class record per template instance at the leaves.
// Real parameters flow down the tree: entry j of a child's map (map_rprm of
// the entry tree's child) is -2 the definition's fixed value, -1 the child
// keeps its value, k >= 0 the parent's parameter k. The copy operations push
// a node's parameters down and copy every leaf, in tree order, into
// consecutive flat records; compute_copy_rparms first lets each node's set
// function derive its parameters.
//
// Tree order: a node's children in the entry tree's flag_order, depth
// first. The running index j (by reference) is the next flat record and
// advances by one per template child; every element visited with j equal to
// the count halts. A formed tree must stay where it is (children point to
// their parent). Every error halts (exit status 1).
#ifndef HEELU_CLASS_H
#define HEELU_CLASS_H

#include <ostream>
#include <vector>

#include "ebac_class.h"
#include "ebes_class.h"
#include "flags_class.h"
#include "heels_class.h"

// The real parameters of one basic electrical element of an instance.
class hebeu_class {
 public:
  int index_hebes = -1;       // template index in ebes_class (its hebes record)
  std::vector<double> rprm;   // the template's nrprm values, its defaults at first
  int index_root_heelu = -1;  // instance whose tree owns the record, -1 in the flat list

  // Sizes rprm for template index_hebes (set by the caller) with its defaults.
  void allocate_1(const ebes_class* ebes);
  // Sets the template and the owning instance, then as allocate_1.
  void allocate_2(const ebes_class* ebes, int index_hebes_1, int root);
  void print_hebeu(const ebes_class* ebes, std::ostream& os) const;
};

// The same for one basic AC electrical element (templates of ebac_class).
class hebeu_ac_class {
 public:
  int index_hebes_ac = -1;
  std::vector<double> rprm;
  int index_root_heelu = -1;

  void allocate_1(const ebac_class* ebac);
  void allocate_2(const ebac_class* ebac, int index_hebes_ac_1, int root);
  void print_hebeu_ac(const ebac_class* ebac, std::ostream& os) const;
};

// One node of an instance's DC tree; a root stands for the instance.
class heelu_class {
 public:
  int index_heels = 0;             // ece entry whose tree this node mirrors
  int level = 0;                   // 0 at the root, parent's level + 1 below
  int index_root = 0;              // the instance (eelu_class) that owns the tree
  char name[80];                   // the instance name at the root, "none" below
  std::vector<double> rprm;        // the node's real parameters
  std::vector<hebeu_class> hebeu;  // template children (entry tree's n_hebes)
  std::vector<heelu_class> heelu;  // nested children (entry tree's n_heels)
  heelu_class* parent = nullptr;   // none at the root

  heelu_class();
  // Builds the node and its subtree from the entry trees roots; at the root
  // (is_root) it takes the instance number and name (at most 79 characters;
  // a longer one halts), below it the name "none".
  void form_heelu(bool is_root, int index_root_1, heels_class* roots, const ebes_class* ebes,
                  const char* name_1);
  void print_heelu(heels_class* roots, const ebes_class* ebes, std::ostream& os) const;
  // Pushes the node's parameters down and copies each leaf into dst[j].
  void copy_from_heelu_to_hebeu_1(heels_class* roots, const ebes_class* ebes, hebeu_class* dst,
                                  int& j, int m);
  // As copy_from_heelu_to_hebeu_1, each node first running its set function
  // (get_acpe, with the rparms flag set) on its rprm.
  void compute_copy_rparms(heels_class* roots, const ebes_class* ebes, hebeu_class* dst,
                           flags_class* flags, int& j, int m);
  // Copies src[j], src[j + 1], ... into the subtree's leaves.
  void copy_rparms_hebeu_to_heelu(heels_class* roots, const ebes_class* ebes,
                                  const hebeu_class* src, flags_class* flags, int& j, int m);
};

// One node of an instance's AC tree.
class heelu_ac_class {
 public:
  int index_heels = 0;
  int level = 0;
  int index_root = 0;
  char name[80];
  std::vector<double> rprm;
  std::vector<hebeu_ac_class> hebeu;
  std::vector<heelu_ac_class> heelu;
  heelu_ac_class* parent = nullptr;

  heelu_ac_class();
  void form_heelu_ac(bool is_root, int index_root_1, heels_ac_class* roots, const ebac_class* ebac,
                     const char* name_1);
  void print_heelu_ac(heels_ac_class* roots, const ebac_class* ebac, std::ostream& os) const;
  // Prints "copy_from_heelu_to_hebeu_1_ac: name of H is <tree name>" for
  // every node it enters.
  void copy_from_heelu_to_hebeu_1_ac(heels_ac_class* roots, const ebac_class* ebac,
                                     hebeu_ac_class* dst, int& j, int m);
  void compute_copy_rparms(heels_ac_class* roots, const ebac_class* ebac, hebeu_ac_class* dst,
                           flags_class* flags, int& j, int m);
  void copy_rparms_hebeu_to_heelu_ac(heels_ac_class* roots, const ebac_class* ebac,
                                     const hebeu_ac_class* src, flags_class* flags, int& j, int m);
};

#endif
