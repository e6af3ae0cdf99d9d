// Circuit records for the set and sweep tests: the fixture libraries of the
// statement tests, and instance records filled by hand the way the circuit
// builder lays them out.
//
// Electrical instances r1 (entry rc) and r2 (entry rc): integer k, reals r,
// c and the derived tau = r c, start-up v0, initial guess i0. Each expands
// into one DC basic instance taking c (slot 0) and tau (slot 1) and one AC
// basic instance taking r (slot 0); r2's basic instances follow r1's.
// Control instance a1 (entry amp: integer n1, reals gain, off, start-up
// s_e); digital instances d1 (entry nand2: start-up s0) and d2 (entry top:
// initial value g0), each with one basic instance mapping every slot in
// order; x instance x1 (two reals, one initial guess) with one basic
// instance. The instance named "both" is electrical and control.
#ifndef RECORDS_UTIL_H
#define RECORDS_UTIL_H

#include <memory>
#include <string>
#include <vector>

#include "../statements/stmt_test_util.h"
#include "cct_class.h"
#include "dbeu_class.h"
#include "delu_class.h"
#include "ebau_class.h"
#include "ebeu_class.h"
#include "eelu_class.h"
#include "gbeu_class.h"
#include "gelu_class.h"
#include "xbeu_class.h"
#include "solve_class.h"
#include "xelu_class.h"

namespace records_test {

// Packs rows into a flat array with its offset table.
template <class T>
void pack(const std::vector<std::vector<T>>& rows, std::vector<T>& flat, std::vector<int>& ip) {
  flat.clear();
  ip.assign(1, 0);
  for (const std::vector<T>& r : rows) {
    flat.insert(flat.end(), r.begin(), r.end());
    ip.push_back(static_cast<int>(flat.size()));
  }
}
template <class T>
void pack(const flat_rows<T>& rows, std::vector<T>& flat, std::vector<int>& ip) {
  pack(rows.to_vectors(), flat, ip);
}

struct records {
  stmt_test::elibs el;
  stmt_test::gdx_libs gl;
  eelu_class eelu;
  gelu_class gelu;
  delu_class delu;
  xelu_class xelu;
  ebeu_class ebeu;
  ebau_class ebau;
  gbeu_class gbeu;
  dbeu_class dbeu;
  xbeu_class xbeu;
  cct_class cct;

  records() {
    eelu.n = 3;
    eelu.name = {"r1", "r2", "both"};
    eelu.i_eels = {0, 0, 0};
    eelu.iprm = {{2}, {2}, {2}};
    eelu.rprm = {{1000, 1e-6, 1e-3}, {1000, 1e-6, 1e-3}, {1000, 1e-6, 1e-3}};
    eelu.sv = {{0}, {0}, {0}};
    eelu.ig = {{0.5}, {0.5}, {0.5}};
    eelu.i_gmeu_iprm = eelu.j_gmeu_iprm = {{-1}, {-1}, {-1}};
    eelu.i_gmeu_rprm = eelu.j_gmeu_rprm = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    eelu.flag_rprm_changed = {-1, -1, -1};
    pack(eelu.rprm, eelu.rprm1d, eelu.ip_rprm1d);
    pack(eelu.iprm, eelu.iprm1d, eelu.ip_iprm1d);

    ebeu.n = 2;
    ebeu.i_eelu = {0, 1};
    ebeu.rprm = {{1e-6, 1e-3}, {1e-6, 1e-3}};
    ebeu.map_rprm = {{1, 2}, {1, 2}};
    ebeu.iprm = {{2}, {2}};
    ebeu.map_iprm = {{0}, {0}};
    ebeu.sv = {{0}, {0}};
    ebeu.map_sv = {{0}, {0}};
    ebeu.ig = {{0.5}, {0.5}};
    ebeu.map_ig = {{0}, {0}};
    pack(ebeu.rprm, ebeu.rprm1d, ebeu.ip_rprm1d);
    pack(ebeu.iprm, ebeu.iprm1d, ebeu.ip_iprm1d);
    pack(ebeu.sv, ebeu.sv1d, ebeu.ip_sv1d);
    pack(ebeu.ig, ebeu.ig1d, ebeu.ip_ig1d);

    ebau.n = 2;
    ebau.i_eelu = {0, 1};
    ebau.rprm = {{1000}, {1000}};
    ebau.map_rprm = {{0}, {0}};
    pack(ebau.rprm, ebau.rprm1d, ebau.ip_rprm1d);

    gelu.n = 2;
    gelu.name = {"a1", "both"};
    gelu.i_gels = {0, 0};
    gelu.iprm = {{7}, {7}};
    gelu.rprm = {{4, 1}, {4, 1}};
    gelu.sv = {{1.5}, {1.5}};
    gelu.ig = {{}, {}};
    gelu.i_gmeu_iprm = gelu.j_gmeu_iprm = {{-1}, {-1}};
    gelu.i_gmeu_rprm = gelu.j_gmeu_rprm = {{-1, -1}, {-1, -1}};
    gelu.flag_rprm_changed = {-1, -1};
    pack(gelu.rprm, gelu.rprm1d, gelu.ip_rprm1d);
    gbeu.n = 1;
    gbeu.i_gelu = {0};
    gbeu.rprm = {{4, 1}};
    gbeu.map_rprm = {{0, 1}};
    gbeu.sv = {{1.5}};
    gbeu.map_sv = {{0}};
    pack(gbeu.rprm, gbeu.rprm1d, gbeu.ip_rprm1d);
    pack(gbeu.sv, gbeu.sv1d, gbeu.ip_sv1d);

    delu.n = 2;
    delu.name = {"d1", "d2"};
    delu.i_dels = {0, 1};
    delu.sv = {{1}, {}};
    delu.ig = {{}, {1}};
    dbeu.n = 2;
    dbeu.i_delu = {0, 1};
    dbeu.sv = {{1}, {}};
    dbeu.map_sv = {{0}, {}};
    dbeu.ig = {{}, {1}};
    dbeu.map_ig = {{}, {0}};
    pack(dbeu.sv, dbeu.sv1d, dbeu.ip_sv1d);
    pack(dbeu.ig, dbeu.ig1d, dbeu.ip_ig1d);
    dbeu.val_nd = {2, 2};

    xelu.n = 1;
    xelu.name = {"x1"};
    xelu.i_xels = {0};
    xelu.rprm = {{4, 5}};
    xelu.ig = {{0.5}};
    xelu.flag_rprm_changed = {-1};
    pack(xelu.rprm, xelu.rprm1d, xelu.ip_rprm1d);
    xbeu.n = 1;
    xbeu.i_xelu = {0};
    xbeu.rprm = {{4, 5}};
    xbeu.map_rprm = {{0, 1}};
    xbeu.ig = {{0.5}};
    xbeu.map_ig = {{0}};
    pack(xbeu.rprm, xbeu.rprm1d, xbeu.ip_rprm1d);
    pack(xbeu.ig, xbeu.ig1d, xbeu.ip_ig1d);

    cct.n_dct_nd = 2;
    cct.dct_name = {"n1", "n2"};
    cct.dct_val_nd = {-1, -1};
    cct.dct_to_delu = {0, 1};
    cct.delu_val_nd = {-1, -1};
    cct.dct_to_dbeu = {1, 0};
  }

  solve_circuit circuit(gprm_class* gprm) {
    solve_circuit c;
    c.eels = el.eels.get();
    c.gels = gl.gels.get();
    c.dels = gl.dels.get();
    c.xels = gl.xels.get();
    c.eelu = &eelu;
    c.gelu = &gelu;
    c.delu = &delu;
    c.xelu = &xelu;
    c.ebeu = &ebeu;
    c.ebau = &ebau;
    c.gbeu = &gbeu;
    c.dbeu = &dbeu;
    c.xbeu = &xbeu;
    c.cct = &cct;
    c.gprm = gprm;
    return c;
  }
};

}  // namespace records_test

#endif
