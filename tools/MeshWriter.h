// Writing the program's mesh text: the heading, then one row of eight numbers a
// vertex. The converter and the benchmarks' generator both write through here,
// each with its own way of writing a number.
#pragma once

#include <cstddef>
#include <string>

namespace meshWriter {

// x y z, tu tv, nx ny nz: the order of a row's numbers.
inline constexpr std::size_t valuesPerRow = 8;
// Room for any number a row holds, in any notation the writers use.
inline constexpr std::size_t numberCapacity = 32;

// Everything before the first row: "Vertex Count: N", a blank line, "Data:", a
// blank line.
std::string heading(std::size_t vertexCount);

// Appends one row to out (anything with append(const char*, std::size_t)):
// the values in row order, each as write(first, last, value) puts it into
// [first, last) and returns its end, one space between, a line end after.
template <typename Out, typename Value, typename Write>
void appendRow(Out& out, const Value (&values)[valuesPerRow], Write write) {
    char number[numberCapacity];
    for (std::size_t i = 0; i < valuesPerRow; ++i) {
        if (i > 0) out.append(" ", 1);
        const char* end = write(number, number + numberCapacity, values[i]);
        out.append(number, static_cast<std::size_t>(end - number));
    }
    out.append("\n", 1);
}

}  // namespace meshWriter
