#pragma once

#include <vector>

// The least arithmetic one pass of the sweep needs: the four bisection searches of the
// operating point, one residual per step, the laws and their kinds fixed at compile time, and
// nothing else (no permeability graph, no equations, no progress, no bookkeeping).
namespace ruvozuri::limit {

struct LoadLine {
    double Bo;
    double Ho;
};

// Runs the four searches of the material of List1 index 0, 1 or 2 for every load line and
// returns a sum of the roots, so that nothing can be left out.
double searchAll(int listIndex, const std::vector<LoadLine>& lines);

} // namespace ruvozuri::limit
