// The comparators' t_margin against the least step of a timed section.
#ifndef MARGIN_RULES_H
#define MARGIN_RULES_H

class flags_class;
class gels_class;
class gelu_class;
class gbes_class;
class gbeu_class;
class xels_class;
class xelu_class;
class xbes_class;
class xbeu_class;

// Every control and x block with a real parameter t_margin: a comparator
// sets its points a margin before and after a predicted crossing, so the
// step across it is twice the margin, and a margin below half the least
// step at the section's farthest time would take a step the times there
// cannot hold. The library's value is raised to half the least step with
// one line per element ("<name>: t_margin = <value> is raised to <half>,
// half the least step at t = <time>."); a value the user wrote (on the
// statement, through a model or a set statement) is refused, naming the
// element, the keyword and the least margin. Each section starts again
// from the element's own value, so that a late section's raise does not
// carry over into the next one.
void comparator_margins(const flags_class* flags, const gels_class& gels, const gelu_class& gelu,
                        const gbes_class& gbes, gbeu_class& gbeu, const xels_class& xels,
                        const xelu_class& xelu, const xbes_class& xbes, xbeu_class& xbeu);

#endif
