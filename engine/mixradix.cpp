#include "mixradix.h"

#include "plan.h"
#include "transform_paths.h"

// The recursion of the procedure run pass by pass (see run_plan.h) on
// the widest instruction set this CPU offers; every path gives the same bits.
extern "C" void MIXRADIX(const int32_t* LEN, const double* STEP, double* DATA,
                         double* WORK) {
  const int32_t n = *LEN;
  if (n <= 1) return;
  const spectra::Plan plan = spectra::make_plan(n, *STEP);
  spectra::path_function(spectra::best_path())(&plan, DATA, WORK);
}

namespace spectra {

void transform_split(int32_t n, double s, double* re, double* im, double* work,
                     double* table_space, size_t table_doubles) {
  Plan plan = make_plan(n, s);
  if (table_space != nullptr && table_doubles > 0)
    attach_twiddle_table(&plan, table_space, table_doubles);
  else
    attach_table_in_work(&plan, work);
  split_path_function(best_path())(&plan, re, im, work);
}

}  // namespace spectra
