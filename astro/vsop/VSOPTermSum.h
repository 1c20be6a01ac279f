#pragma once

#include <cstddef>

#include "astro/vsop/VSOPBinaryFile.h"

namespace Astro {
namespace VSOP {

// Sum of A cos(B + C T) over terms[0 .. count), as three vector passes with a
// stride of three doubles through the records: phases B + C T into
// scratch[0 .. count), their cosines in place, then the dot product with the
// amplitudes. `scratch` needs room for `count` doubles.
//
// Built with vector maths (glibc's vector cos through OpenMP SIMD, see
// astro/extra.cmake); the results agree with the scalar cos to a few ulp and
// the dot product may be summed in any order.
double sumTerms(const Term* terms, std::size_t count, double T, double* scratch);

} // namespace VSOP
} // namespace Astro
