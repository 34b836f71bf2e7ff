/*
 * Runs one sweep mapper on the faces a user picked. Run builds face maps in both directions, has
 * GetSweepModule load the mapper with the picks, and moves the features found to the caller's
 * list. With the sweep flag off, no mapper runs and that list stays as it was.
 */
#include "frontend/CMfgInteractiveProcess.h"

#include "frontend/detail/CoreScope.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgSweepMapper.h"
#include "modeler/topology/MDLBody.h"

int CMfgInteractiveProcess::GetSweepModule(const FRMap<int, int>& toWorking,
                                           CMfgSweepMapper& mapper) const {
  AFRList<int> picked;
  CMfgMapperContext::MapFaceList(toWorking, m_selected, picked);
  mapper.SetSelectedFaces(picked);
  int end = 0;
  // An end face of 0 means none was given, and one without a partner is left unset.
  if (m_endFace && toWorking.Lookup(m_endFace, end)) mapper.SetEndFace(end);
  return 1;
}

int CMfgInteractiveProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  if (MOD_BODY(working).IsNonManifold()) return 0;
  fr::frontend::detail::CoreScope core(original);
  CMfgMapperContext context(original);
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));
  if (m_sweep) {
    CMfgSweepMapper mapper;
    (void)GetSweepModule(CMfgMapperContext::BuildFaceMap(original, working), mapper);
    AFRList<int> current;
    CMfgMapperContext::TransferFacesByPosition(original, working, m_selected, current);
    mapper.SetInteractiveProcess(this);
    // The mapper gets a copy, so working keeps its value.
    int body = working, newBody = 0;
    CMfgList<CMfgObject*> found;
    (void)mapper.MapLocal(current, body, found, newBody, &context);
    out.AddTail(found);
    found.RemoveAll();
  }
  core.Close();
  return out.GetCount();
}
