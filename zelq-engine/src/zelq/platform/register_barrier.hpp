#pragma once
// A barrier to the optimiser at one double: the compiler takes the value as read and
// rewritten there by code it cannot see, so that the double stays in a register as
// computed and the paths that assign it are not merged into a selection of two values.
// It emits no instruction. Where a loop's next step depends on which side a comparison
// at the end of a long computation took (a bisection), a branch lets the processor run
// that step ahead on the side it predicts, where a selection waits for the comparison.
//
// Measured on the diode operating point's bisection, a block of the procedure bodies
// (g++ 12 -O3, x86-64), on its assignments: all-new diode requests took about 3% less
// time with it (velmor_solve_files over 12,000 of them, the best and the fastest fifth
// of 40 to 60 runs), for some 40 instructions more a request; a selection in place of
// the branch once made the bisection alone 30% slower. Other processors have no such
// barrier here, and nothing is kept from the optimiser.

namespace zelq {

[[gnu::always_inline]] inline void register_barrier(double& value) {
#if defined(__x86_64__) || defined(__i386__)
  asm("" : "+x"(value));
#else
  (void)value;
#endif
}

}  // namespace zelq
