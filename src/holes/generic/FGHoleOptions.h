#pragma once

// Options of the generic hole recogniser. The host sets the public fields directly.

struct FGHoleOptions {
  FGHoleOptions() = default;
  FGHoleOptions(const FGHoleOptions&) = default;
  FGHoleOptions& operator=(const FGHoleOptions&) = default;

  // Non-zero: faces with a single outer loop are taken as partial holes, merged and chained
  // after the main pass.
  int partialHoles = 0;
  // Non-zero: interaction recognition works on a copy of the body and of the chains, so
  // that the host's body is left as it was.
  int copyBody = 1;
  // Distance tolerance (model units).
  double linearTolerance = 0.0001;
  // Tolerance of the parallel-direction tests.
  double angularTolerance = 0.0001;
};

// The process-wide default options; afr_gh_initialize_manager resets them to
// (0, 1, FR_RESABS, FR_RESABS).
FGHoleOptions& FGHoleDefaultOptions();
