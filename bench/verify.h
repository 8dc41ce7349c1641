#pragma once

#include <cstdio>

namespace ruvozuri::bench {

// Compares the core with the literal reference bit for bit: the operating point and the
// permeability graph over grids of their inputs, and whole sweeps and turns searches (every
// pass, the progress display, the final design state, the labels and the messages) over a grid
// of inputs, for all three materials. Prints each mismatch to out; returns the number of
// mismatches. quick takes a smaller grid.
int verifyAgainstLiteral(bool quick, std::FILE* out);

} // namespace ruvozuri::bench
