// The lengths of the run's solution vectors, fixed once at start-up from the
// counts of the numbered circuit: the real vectors are as long as the layout
// of the dc and trns sections (a startup or ssw section grows them to its
// own), the steady-state, AC and x vectors as their own layouts.
#ifndef VECTOR_LENGTHS_H
#define VECTOR_LENGTHS_H

class ebeu_class;
class gbeu_class;
class ebau_class;
class gbau_class;
class xbau_class;
class xbeu_class;

// What the lengths are made of; every count is 0 for an absent kind.
struct layout_counts {
  int n_ebeu = 0, n_gbeu = 0;  // E, G: electrical and control instances
  int nd = 0;                  // electrical nodes, reference node included
  int nc = 0;                  // node-current variables
  int aux = 0, auxs = 0, locv = 0;
  int gv = 0, ga = 0;          // control variables and auxiliaries
  int n_ebau = 0, n_gbau = 0;  // Ea, Ga
  int n_xbau = 0;              // Xa
  int nda = 0, auxa = 0;       // AC electrical nodes (reference included), auxiliaries
  int gva = 0, gaa = 0;        // AC control variables and auxiliaries
  int xva = 0, xaa = 0;        // AC x variables and auxiliaries
  int n_xbeu = 0;              // x blocks
  int x_values = 0;            // the x system's block currents, block voltages, variables and
                               // auxiliaries
};

struct vector_lengths {
  int n_solvec = 0;      // every real vector at start-up: the dc and trns layout
  int n_solvec_ssw = 0;  // the steady-state layout, which the first ssw section adds
  int n_solvec_c = 0;    // the AC layout
  int n_solvec_x = 0;    // the x layout
};

vector_lengths find_vector_lengths(const layout_counts& c);

// The counts of a numbered circuit.
layout_counts count_layout(const ebeu_class& ebeu, const gbeu_class& gbeu, const ebau_class& ebau,
                           const gbau_class& gbau, const xbau_class& xbau, const xbeu_class& xbeu);

// The AC layout alone (also the per-section length of an ac section).
int ac_vector_length(const layout_counts& c);

#endif
