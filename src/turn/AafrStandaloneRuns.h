#pragma once

// Groove recognition on a whole body, with the groove signature library as the turning
// callback (installed for the run and put back on every way out).

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

// The first face of the body on a cylinder (a cone of half angle within FR_RESABS of 0);
// empty when none.
MOD_FACE AafrFindCylinderFace(const MOD_BODY& body);

// Runs every stage with the axis of the body's first cylinder; nothing is handed back.
void AafrRecogniseGroovesOnBody(const MOD_BODY& body);

// The same with the axis from one face (a cylinder) or two (their plane test); the answer is
// the quarter solid the grooves were filled into, which is the caller's. The grooves' own
// bodies are moved back into the model and left there for the caller as well.
MOD_BODY AafrRecogniseGrooveBodies(const MOD_BODY& body, const AFRList<int>& axisFaces);
