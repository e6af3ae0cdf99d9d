/*
 * Packs the context's records into one Newton view.
 */
#include "analysis_context.h"

newton_records analysis_context::newton() {
  // Positional, so order matters; &stamps must not outlive this context.
  return newton_records{ac.ebes, ac.gbes,  ac.ebes1, ac.gbes1,     ac.ebeu,
                        ac.gbeu, ac.dbeu,  ac.xbeu,  ac.cct,       ac.solve,
                        ac.mat,  ac.flags, ac.dp,    ac.math_cnst, &stamps};
}
