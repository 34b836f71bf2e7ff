#pragma once

#include "base/FRExport.h"

// The thresholds of the chamfer and fillet extractor: 22 numbered parameters, process-wide,
// with their defaults from load time on and the values last set kept for every later run of
// every extractor. Members in storage order; the number each is read and set by is given
// beside it (the numbers are not in storage order). Angles in degrees, lengths in metres,
// area fractions of the run's reference area.

struct FR_API AfrChamfilParameters {
  int ReservedCount1 = 10;                 // 0: stored and reported only
  int ReservedCount2 = 10;                 // 1: stored and reported only
  double CandidateAreaFraction = 0.3;      // 2: planar candidates above it are not examined
  double FilletMinCrossAngle = 15.0;       // 3: least angle between a fillet's supports
  double TangencyAngle = 10.0;             // 4: normals closer than it meet tangentially
  double ReservedTolerance = 0.00001;      // 5: stored and reported only
  double CliffFilletMaxRadius = 100.0;     // 6: a cliff fillet's radius stays below it
  double CliffMinAngle = 45.0;             // 12: a cliff's sharp spring turns more than it
  double CliffMaxAngle = 135.0;            // 13: and less than it
  double ChamferAreaFraction = 0.3;        // 7: a chamfer's area stays below it
  double ChamferMaxFaceAngle = 60.0;       // 8: chamfer against each support, at most
  double ChamferMinFaceAngle = 30.0;       // 9: and at least
  double ChamferMaxSupportAngle = 90.0;    // 10: between an edge chamfer's supports, at most
  double ChamferMinSupportAngle = 60.0;    // 11: and at least
  int AllowBandChamfers = 0;               // 14: 0 rejects conical or cylindrical bands
  double MaxCornerDistanceRatio = 5.0;     // 15: virtual sharp edge within it times r
  int RecogniseCliffFillets = 1;           // 16
  int RecogniseCliffChamfers = 1;          // 17
  int AllowInnerTangentEdges = 1;          // 18: 0 rejects fillets with inner tangent edges
  double MaxRadiusToBodyRatio = 1.0;       // 19: a fillet's radius below it times body size
  int UseBlendDeletion = 0;                // 20: suppression by blend deletion (1) or healing
  double MaxRadiusToNeighbourRatio = 5.0;  // 21: against the mean radius of neighbour fillets

  static constexpr int kCount = 22;

  // The parameter of that number, integers converted: 1, or 0 with -1.0 for a number outside
  // 0 to 21.
  int Get(int number, double& value) const;
  // Integers take the value truncated toward zero, number 20 becomes 0 or 1; a number
  // outside 0 to 21 is ignored.
  void Set(int number, double value);
};

// The process-wide record every run copies.
FR_API AfrChamfilParameters& afr_chamfil_parameters();

// pi / 180 with the pi of the thresholds (3.14159265358979).
constexpr double kAfrDegreeToRadian = 3.14159265358979 / 180.0;
