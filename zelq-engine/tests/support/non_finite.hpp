#pragma once
// The non-finite doubles that tests give the readers, the solver and the number texts.
// Not "inf" and "nan": the C library's nan() makes that short name ambiguous at file scope.

#include <limits>

namespace non_finite {

inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

}  // namespace non_finite
