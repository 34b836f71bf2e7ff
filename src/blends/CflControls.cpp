/*
 * Computes the defaults that depend on pi, translates between the three chaining switches and a
 * single chaining type, and gives the process-wide settings their values at load.
 */
#include "blends/CflControls.h"

#include <cmath>

namespace {

// Full double precision, as the defaults are quoted; a function, so that controls made while
// the library loads see it.
double Pi() { return std::acos(-1.0); }

}  // namespace

CflFilletControls::CflFilletControls()
    : m_maxAngleIsolated(Pi() / 2.0 + 0.25), m_maxAngleChain(Pi() - 0.1) {}

CflChamferControls::CflChamferControls()
    : m_maxEdgeAngle(Pi() / 2.0 - 0.1), m_maxAngle(Pi() / 2.0 + 0.25) {}

// The mitre switch is not consulted: vertex blends on with mitres off still reads as full
// chaining, and handing that result to SetChainType switches mitres on.
CflChainingType CflChainControls::GetChainType() const {
  if (m_vertexBlend != 0) return CflFullChaining;
  if (m_cross != 0) return CflCrossChaining;
  return CflNoChaining;
}

void CflChainControls::SetChainType(CflChainingType type) {
  switch (type) {
    case CflFullChaining:
      m_cross = m_vertexBlend = m_mitre = 1;
      break;
    case CflCrossChaining:
      m_cross = 1;
      m_vertexBlend = m_mitre = 0;
      break;
    case CflNoChaining:
      m_cross = m_vertexBlend = m_mitre = 0;
      break;
    default:
      break;
  }
}

CflSuppressionControls::CflSuppressionControls() : m_minTriTangentAngle(17.0 * Pi() / 18.0) {}

double CflGlobals::CflZeroTol = 0.0001;
double CflGlobals::CflTangentTol = 0.1;
int CflGlobals::s_recognizeFilletAtNonManifoldEdge = 0;
std::ofstream* CflGlobals::CflLogFile = nullptr;
std::ofstream* CflGlobals::CflDebugFile = nullptr;
