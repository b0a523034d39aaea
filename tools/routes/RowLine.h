#pragma once

// Where a route row is declared. A row records the line its compiler gave
// for it (RouteTable.h): clang names the row's own line; GCC names the line
// that closes the table's initializer list for every row of the table. The
// row's own line is then found in the source: the `index`-th element of the
// braced list that closes on that line.

#include <cstddef>
#include <string>

namespace routes {

// The 1-based line of row `index` of the table in `source` (a whole source
// file), given the line its compiler recorded; that line when it names a
// row already or no braced list closes on it.
int rowLine(const std::string& source, int recordedLine, std::size_t index);

} // namespace routes
