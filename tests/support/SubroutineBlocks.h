#pragma once

#include <string>

namespace corvane_test {

// The material text that completes a subroutine under test into a material
// that shades: the merge block alone, or a plain Lambertian diffusion and the
// merge.
inline const std::string sMergeBlock = "@Sub SRMerge = SRMerge\n@End\n";
inline const std::string sLambertianLit = "@Sub SRDiffusion = SRDiffusionLambertian\n@End\n" + sMergeBlock;

} // namespace corvane_test
