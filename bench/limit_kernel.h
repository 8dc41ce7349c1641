#pragma once

#include <vector>

// The least arithmetic one pass of the sweep needs: the four bisection searches of the
// operating point with one residual per step, the laws and their kinds fixed at compile time,
// and nothing else (no permeability graph, no equations, no progress, no bookkeeping).
namespace ruvozuri::limit {

struct LoadLine {
    double Bo;
    double Ho;
};

// The four searches of the material of List1 index 0, 1 or 2 for every load line in turn, one
// search after the other, every law value computed. Returns a sum of the roots, so that nothing
// can be left out.
double searchAllSerial(int listIndex, const std::vector<LoadLine>& lines);

// The same searches with the least work the arithmetic allows: the four searches of a load
// line side by side (two per vector, where the processor has them), and a power law's value
// taken once for each midpoint that a step meets again in the next load line.
double searchAll(int listIndex, const std::vector<LoadLine>& lines);

} // namespace ruvozuri::limit
