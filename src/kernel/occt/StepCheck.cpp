/*
 * Judges STEP data twice: the raw text before loading, and the loaded model before shapes are made
 * from it. Each judgement is a string, empty when nothing was found, else telling of the first
 * fault met. The text is scanned once into a table of which entity refers to which, and that table
 * is then walked for undefined targets, cycles and overlong chains. The model goes through the
 * library's own checks first, then its geometric and topological values are held to fixed limits.
 * The release of unread records overwrites references inside the model, so it comes last.
 */
#include "kernel/occt/StepCheck.h"

#include "kernel/occt/DataLimits.h"

#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_CheckTool.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_ReportEntity.hxx>
#include <Interface_UndefinedContent.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_ReadWriteModule.hxx>
#include <StepData_UndefinedEntity.hxx>
#include <StepData_WriterLib.hxx>
#include <StepGeom_BSplineCurveWithKnots.hxx>
#include <StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve.hxx>
#include <StepGeom_BSplineSurfaceWithKnots.hxx>
#include <StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Circle.hxx>
#include <StepGeom_ConicalSurface.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_CylindricalSurface.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_Ellipse.hxx>
#include <StepGeom_HArray1OfTrimmingSelect.hxx>
#include <StepGeom_Hyperbola.hxx>
#include <StepGeom_OffsetCurve3d.hxx>
#include <StepGeom_OffsetSurface.hxx>
#include <StepGeom_Parabola.hxx>
#include <StepGeom_Pcurve.hxx>
#include <StepGeom_RationalBSplineCurve.hxx>
#include <StepGeom_RationalBSplineSurface.hxx>
#include <StepGeom_SphericalSurface.hxx>
#include <StepGeom_ToroidalSurface.hxx>
#include <StepGeom_TrimmedCurve.hxx>
#include <StepGeom_Vector.hxx>
#include <StepRepr_DefinitionalRepresentation.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepShape_EdgeLoop.hxx>
#include <StepShape_PolyLoop.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColStd_HArray2OfReal.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <XSControl_WorkSession.hxx>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fr::kernel {
namespace {

// NaN and both infinities fail. The limit holds for the magnitude, so zero and negative values
// pass; callers that need a sign test it themselves or use saneLength.
bool sane(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestValue; }
bool saneLength(double value) { return sane(value) && value > 0.0; }

// The entity's family, from its class: geometric and topological entities are StepGeom_ and
// StepShape_ ones.
bool shapeFamily(const Handle(Standard_Transient) & entity) {
  // firstFailure counts on null being answered here: a check that leads to no entity is dropped by
  // this line.
  if (entity.IsNull()) return false;
  const char* name = entity->DynamicType()->Name();
  // The lengths take in the underscore, so the whole prefix has to match.
  return std::strncmp(name, "StepGeom_", 9) == 0 || std::strncmp(name, "StepShape_", 10) == 0;
}

// Stops at the first value that fails ok and runs between the array's own bounds, which need not
// start at 1. A missing array is a fault too. Some callers pass the message on, others only ask
// whether it is empty and word their own.
std::string reals(const Handle(TColStd_HArray1OfReal) & values, bool (*ok)(double)) {
  if (values.IsNull()) return "values missing";
  for (Standard_Integer i = values->Lower(); i <= values->Upper(); ++i) {
    if (!ok(values->Value(i))) return "value out of range";
  }
  return std::string();
}

std::string reals2(const Handle(TColStd_HArray2OfReal) & values, bool (*ok)(double)) {
  if (values.IsNull()) return "values missing";
  for (Standard_Integer i = values->LowerRow(); i <= values->UpperRow(); ++i) {
    for (Standard_Integer j = values->LowerCol(); j <= values->UpperCol(); ++j) {
      if (!ok(values->Value(i, j))) return "value out of range";
    }
  }
  return std::string();
}

// The values go first for a reason: reals has shown the array to be there by the time its length
// is compared with that of the multiplicities.
std::string knots(const Handle(TColStd_HArray1OfReal) & values,
                  const Handle(TColStd_HArray1OfInteger) & multiplicities) {
  std::string fault = reals(values, sane);
  if (!fault.empty()) return "knot " + fault;
  if (multiplicities.IsNull() || multiplicities->Length() != values->Length()) {
    return "knots and multiplicities differ in number";
  }
  for (Standard_Integer i = multiplicities->Lower(); i <= multiplicities->Upper(); ++i) {
    const Standard_Integer m = multiplicities->Value(i);
    // A spline of degree d repeats an end knot up to d + 1 times, hence one more than the highest
    // degree taken.
    if (m < 1 || m > kHighestDegree + 1) return "knot multiplicity out of range";
  }
  return std::string();
}

bool saneDegree(Standard_Integer degree) { return degree >= 1 && degree <= kHighestDegree; }

// What is wrong with the values of an entity the translator builds geometry from; empty
// when nothing is.
std::string badValues(const Handle(Standard_Transient) & entity) {
  // The first class that matches decides alone, as every branch returns. A type without a branch
  // falls through to the end and passes. Entities a branch refers to are mostly not followed,
  // since the caller's loop reaches each of the model's entities by itself.
  if (const auto point = Handle(StepGeom_CartesianPoint)::DownCast(entity)) {
    // The point keeps at most three coordinates of its own.
    const Standard_Integer n = point->NbCoordinates();
    // Tested before the loop reads coordinates 1 to n. Two are as good as three: points in a
    // surface's parameter plane have two.
    if (n < 1 || n > 3) return "wrong number of coordinates";
    for (Standard_Integer i = 1; i <= n; ++i) {
      if (!sane(point->CoordinatesValue(i))) return "coordinate out of range";
    }
    return std::string();
  }
  if (const auto direction = Handle(StepGeom_Direction)::DownCast(entity)) {
    const Handle(TColStd_HArray1OfReal) r = direction->DirectionRatios();
    if (r.IsNull() || r->Length() < 2 || r->Length() > 3) return "wrong number of ratios";
    if (!reals(r, sane).empty()) return "ratio out of range";
    // Ratios need not be normalised: (3, 4, 0) has length 5, from 9 + 16 + 0 = 25, and it is this
    // length that must reach the minimum, not any single ratio. The sum is taken only once every
    // ratio is known to be finite and bounded.
    double square = 0.0;
    for (Standard_Integer i = r->Lower(); i <= r->Upper(); ++i) square += r->Value(i) * r->Value(i);
    return std::sqrt(square) >= kShortestDirection ? std::string() : "zero length";
  }
  if (const auto vector = Handle(StepGeom_Vector)::DownCast(entity)) {
    // A magnitude of zero passes, unlike a radius of zero. The vector's direction is an entity of
    // its own and gets its own test.
    return sane(vector->Magnitude()) && vector->Magnitude() >= 0.0 ? std::string()
                                                                   : "magnitude out of range";
  }
  if (const auto circle = Handle(StepGeom_Circle)::DownCast(entity)) {
    return saneLength(circle->Radius()) ? std::string() : "radius out of range";
  }
  if (const auto ellipse = Handle(StepGeom_Ellipse)::DownCast(entity)) {
    return saneLength(ellipse->SemiAxis1()) && saneLength(ellipse->SemiAxis2())
               ? std::string()
               : "semi-axis out of range";
  }
  if (const auto hyperbola = Handle(StepGeom_Hyperbola)::DownCast(entity)) {
    return saneLength(hyperbola->SemiAxis()) && saneLength(hyperbola->SemiImagAxis())
               ? std::string()
               : "semi-axis out of range";
  }
  if (const auto parabola = Handle(StepGeom_Parabola)::DownCast(entity)) {
    return saneLength(parabola->FocalDist()) ? std::string() : "focal distance out of range";
  }
  if (const auto cylinder = Handle(StepGeom_CylindricalSurface)::DownCast(entity)) {
    return saneLength(cylinder->Radius()) ? std::string() : "radius out of range";
  }
  if (const auto cone = Handle(StepGeom_ConicalSurface)::DownCast(entity)) {
    // A radius of zero is valid here: the cone's placement then lies at its apex.
    return sane(cone->Radius()) && cone->Radius() >= 0.0 && sane(cone->SemiAngle())
               ? std::string()
               : "radius or angle out of range";
  }
  if (const auto sphere = Handle(StepGeom_SphericalSurface)::DownCast(entity)) {
    return saneLength(sphere->Radius()) ? std::string() : "radius out of range";
  }
  if (const auto torus = Handle(StepGeom_ToroidalSurface)::DownCast(entity)) {
    // The tube's radius must be positive, while the major radius is held to its magnitude alone.
    return sane(torus->MajorRadius()) && saneLength(torus->MinorRadius()) ? std::string()
                                                                          : "radius out of range";
  }
  if (const auto offset = Handle(StepGeom_OffsetCurve3d)::DownCast(entity)) {
    // Either sign passes, since the sign tells the side on which the offset lies.
    return sane(offset->Distance()) ? std::string() : "distance out of range";
  }
  if (const auto offset = Handle(StepGeom_OffsetSurface)::DownCast(entity)) {
    return sane(offset->Distance()) ? std::string() : "distance out of range";
  }
  if (const auto trimmed = Handle(StepGeom_TrimmedCurve)::DownCast(entity)) {
    for (const Handle(StepGeom_HArray1OfTrimmingSelect) & trim :
         {trimmed->Trim1(), trimmed->Trim2()}) {
      if (trim.IsNull()) return "trimming missing";
      for (Standard_Integer i = trim->Lower(); i <= trim->Upper(); ++i) {
        const StepGeom_TrimmingSelect& select = trim->Value(i);
        // A trimming select holds a point or a parameter. The number is read only where there is
        // no point; a point is tested as an entity of its own.
        if (select.CartesianPoint().IsNull() && !sane(select.ParameterValue())) {
          return "trimming parameter out of range";
        }
      }
    }
    return std::string();
  }
  // A spline with both knots and weights comes before the branches for only one of them, so that
  // both sets of values are looked at.
  if (const auto curve =
          Handle(StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve)::DownCast(entity)) {
    if (!saneDegree(curve->Degree())) return "degree out of range";
    std::string fault = knots(curve->Knots(), curve->KnotMultiplicities());
    // Weights are looked at only when the knots pass, so the knots' message stands. They must be
    // positive, because a rational spline divides by a weighted sum that zero or negative weights
    // could bring to nought.
    if (fault.empty() && !reals(curve->WeightsData(), saneLength).empty()) fault = "bad weight";
    return fault;
  }
  if (const auto curve = Handle(StepGeom_BSplineCurveWithKnots)::DownCast(entity)) {
    if (!saneDegree(curve->Degree())) return "degree out of range";
    return knots(curve->Knots(), curve->KnotMultiplicities());
  }
  if (const auto curve = Handle(StepGeom_RationalBSplineCurve)::DownCast(entity)) {
    if (!saneDegree(curve->Degree())) return "degree out of range";
    return reals(curve->WeightsData(), saneLength).empty() ? std::string() : "bad weight";
  }
  if (const auto surface =
          Handle(StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface)::DownCast(entity)) {
    if (!saneDegree(surface->UDegree()) || !saneDegree(surface->VDegree())) {
      return "degree out of range";
    }
    std::string fault = knots(surface->UKnots(), surface->UMultiplicities());
    // U is judged before V and the weights last; the first message found is kept.
    if (fault.empty()) fault = knots(surface->VKnots(), surface->VMultiplicities());
    if (fault.empty() && !reals2(surface->WeightsData(), saneLength).empty()) fault = "bad weight";
    return fault;
  }
  if (const auto surface = Handle(StepGeom_BSplineSurfaceWithKnots)::DownCast(entity)) {
    if (!saneDegree(surface->UDegree()) || !saneDegree(surface->VDegree())) {
      return "degree out of range";
    }
    std::string fault = knots(surface->UKnots(), surface->UMultiplicities());
    if (fault.empty()) fault = knots(surface->VKnots(), surface->VMultiplicities());
    return fault;
  }
  if (const auto surface = Handle(StepGeom_RationalBSplineSurface)::DownCast(entity)) {
    if (!saneDegree(surface->UDegree()) || !saneDegree(surface->VDegree())) {
      return "degree out of range";
    }
    return reals2(surface->WeightsData(), saneLength).empty() ? std::string() : "bad weight";
  }
  if (const auto loop = Handle(StepShape_EdgeLoop)::DownCast(entity)) {
    // The text check already refuses an EDGE_LOOP that names no entity; this one catches a list
    // that is missing or empty after loading.
    return loop->EdgeList().IsNull() || loop->EdgeList()->Length() == 0 ? "empty loop"
                                                                        : std::string();
  }
  if (const auto pcurve = Handle(StepGeom_Pcurve)::DownCast(entity)) {
    // The translator takes the first item of the curve's representation as a curve, unasked.
    const Handle(StepRepr_DefinitionalRepresentation) representation = pcurve->ReferenceToCurve();
    // Each test here guards the next line: the representation is asked for its items, and the
    // items for their first.
    if (representation.IsNull()) return "no representation of its curve";
    const Handle(StepRepr_HArray1OfRepresentationItem) items = representation->Items();
    if (items.IsNull() || items->Length() == 0) return "its curve's representation holds nothing";
    if (Handle(StepGeom_Curve)::DownCast(items->Value(items->Lower())).IsNull()) {
      return "its curve's representation holds no curve";
    }
    if (pcurve->BasisSurface().IsNull()) return "no surface";
    return std::string();
  }
  if (const auto loop = Handle(StepShape_PolyLoop)::DownCast(entity)) {
    // Three points are the fewest that enclose an area.
    return loop->Polygon().IsNull() || loop->Polygon()->Length() < 3 ? "polygon of fewer than "
                                                                       "three points"
                                                                     : std::string();
  }
  return std::string();
}

// The entity as the file names it: its number and its type.
std::string describe(const Handle(Interface_InterfaceModel) & model,
                     const Handle(StepData_Protocol) & protocol,
                     const Handle(Standard_Transient) & entity) {
  std::string label = "entity";
  const Handle(TCollection_HAsciiString) number = model->StringLabel(entity);
  if (!number.IsNull() && !number->IsEmpty()) label += " " + std::string(number->ToCString());
  std::string type;
  if (!protocol.IsNull()) {
    // The name used in the file is known to the protocol's module for the class, not to the class
    // itself, so the module is looked up through the writer's library.
    StepData_WriterLib library(protocol);
    Handle(StepData_ReadWriteModule) module;
    Standard_Integer caseNumber = 0;
    if (library.Select(entity, module, caseNumber)) {
      // An entity written as several types at once has a list of names instead of one; they are
      // joined with spaces in the module's order.
      if (module->IsComplex(caseNumber)) {
        TColStd_SequenceOfAsciiString types;
        module->ComplexType(caseNumber, types);
        for (Standard_Integer i = 1; i <= types.Length(); ++i) {
          type += (i > 1 ? " " : "") + std::string(types.Value(i).ToCString());
        }
      } else {
        type = module->StepType(caseNumber).ToCString();
      }
    }
  }
  // Without a protocol, or without a module for the entity, the class name stands in, so the
  // brackets are not left empty.
  if (type.empty()) type = entity->DynamicType()->Name();
  return label + " (" + type + ")";
}

// The first geometric or topological entity that failed its check, described.
std::string firstFailure(const Interface_CheckIterator& checks,
                         const Handle(Interface_InterfaceModel) & model,
                         const Handle(StepData_Protocol) & protocol) {
  for (checks.Start(); checks.More(); checks.Next()) {
    const Handle(Interface_Check) check = checks.Value();
    // Checks that hold only warnings are passed over here.
    if (check.IsNull() || !check->HasFailed()) continue;
    Handle(Standard_Transient) entity = check->Entity();
    // A check may carry no entity, in which case the iterator's number is used as a rank in the
    // model, counted from 1. A number outside the model's range leaves the entity null.
    if (entity.IsNull() && checks.Number() >= 1 && checks.Number() <= model->NbEntities()) {
      entity = model->Value(checks.Number());
    }
    if (!shapeFamily(entity)) continue;
    // Messages count from 1, and HasFailed above has made certain there is a first one.
    return describe(model, protocol, entity) + ": " + check->CFail(1);
  }
  return std::string();
}

}  // namespace

namespace {

// Takes the entity parameters out of an unread record and of the records it leads to.
void dropReferences(const Handle(Standard_Transient) & entity,
                    const Handle(Standard_Transient) & placeholder,
                    std::unordered_set<const Standard_Transient*>& seen) {
  // A stack of its own instead of recursion, so a long chain of records cannot use up the call
  // stack.
  std::vector<Handle(StepData_UndefinedEntity)> pending;
  if (const auto first = Handle(StepData_UndefinedEntity)::DownCast(entity)) {
    pending.push_back(first);
  }
  while (!pending.empty()) {
    const Handle(StepData_UndefinedEntity) unread = pending.back();
    pending.pop_back();
    // Marked by address when taken off the stack: a cycle ends here, and a record reached from
    // several others is worked on once. The set is shared by all calls for one model.
    if (!seen.insert(unread.get()).second) continue;
    if (const Handle(Interface_UndefinedContent) content = unread->UndefinedContent()) {
      for (Standard_Integer i = content->NbParams(); i >= 1; --i) {
        if (!content->IsParamEntity(i)) continue;
        // Held in a handle before its slot is overwritten. Otherwise the slot could be the last
        // owner, and the target would be gone before the cast below.
        const Handle(Standard_Transient) target = content->ParamEntity(i);
        // A stand-in, not a removal: the content's own removal corrupts its entity list.
        content->SetEntity(i, placeholder);
        if (const auto next = Handle(StepData_UndefinedEntity)::DownCast(target)) {
          pending.push_back(next);
        }
      }
    }
    // The next part of a record made of several parts is followed as well; only parameters are
    // replaced, this link stays.
    if (const Handle(StepData_UndefinedEntity) next = unread->Next()) pending.push_back(next);
  }
}

}  // namespace

void releaseUnreadEntities(const STEPControl_Reader& reader) noexcept {
  try {
    const Handle(Interface_InterfaceModel) model = reader.Model();
    if (model.IsNull()) return;
    std::unordered_set<const Standard_Transient*> seen;
    // One object serves for every slot. It refers to nothing, so it cannot be part of a cycle.
    const Handle(Standard_Transient) placeholder = new Standard_Transient();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
      dropReferences(model->Value(i), placeholder, seen);
      // A report keeps its content and the entity it concerns apart from the entity at this rank,
      // so the walk starts from all three.
      if (const Handle(Interface_ReportEntity) report = model->ReportEntity(i)) {
        dropReferences(report->Content(), placeholder, seen);
        dropReferences(report->Concerned(), placeholder, seen);
      }
    }
  } catch (...) {
    // Only memory is at stake; the read itself is already decided.
  }
}

std::string stepModelFault(const STEPControl_Reader& reader) {
  const Handle(Interface_InterfaceModel) model = reader.Model();
  if (model.IsNull()) return "no model";
  const Handle(XSControl_WorkSession) session = reader.WS();
  Handle(StepData_Protocol) protocol;
  // The cast leaves the handle null when the session works with a protocol other than STEP's,
  // which the next line turns into a message.
  if (!session.IsNull()) protocol = Handle(StepData_Protocol)::DownCast(session->Protocol());
  if (protocol.IsNull()) return "no protocol";

  Interface_CheckTool tool(model, protocol);
  // The library's complete check runs over the whole model before any value is looked at, so a
  // failure it finds in a later entity is reported ahead of a bad value in an earlier one.
  const std::string failed = firstFailure(tool.CompleteCheckList(), model, protocol);
  if (!failed.empty()) return failed;
  for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
    const Handle(Standard_Transient) entity = model->Value(i);
    if (!shapeFamily(entity)) continue;
    const std::string fault = badValues(entity);
    if (!fault.empty()) return describe(model, protocol, entity) + ": " + fault;
  }
  return std::string();
}

// No full parser: texts and comments are skipped, '#' names are gathered and ';' ends an entity.
// From "#5=EDGE_LOOP('',(#7,#8));" it keeps type EDGE_LOOP and refers[5] = {7, 8}. Faults that
// show at once are returned during the scan; those that need the whole table wait until after it.
std::string stepTextFault(std::string_view t) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // Entity numbers: the one being defined and those it refers to.
  std::unordered_map<long long, std::vector<long long>> refers;
  // Zero means outside any definition, which works because number 0 is refused below. References
  // met while it is zero are not recorded.
  long long current = 0;
  std::string_view type;  // the keyword of the entity being defined
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\'') {
      // A text, where a doubled quote stands for one. One that runs on into a line starting
      // the next entity has lost its closing quote, and readers disagree on where it ends.
      for (++i; i < t.size(); ++i) {
        if (t[i] == '\'') {
          // In 'it''s' the second quote is followed by a third, so both are skipped and the text
          // ends at the last one.
          if (i + 1 < t.size() && t[i + 1] == '\'') {
            ++i;
            continue;
          }
          break;
        }
        if (t[i] != '\n') continue;
        // After a line break, k goes to the first character that is not blank and m past the
        // digits and blanks behind a '#'. A text that runs into "#12 =" is taken as unclosed,
        // while one whose next line starts "#12 bolts" goes on.
        size_t k = i + 1;
        while (k < t.size() && blank(t[k])) ++k;
        if (k < t.size() && t[k] == '#') {
          size_t m = k + 1;
          while (m < t.size() && digit(t[m])) ++m;
          while (m < t.size() && blank(t[m])) ++m;
          if (m < t.size() && t[m] == '=') return "a text without its closing quote";
        }
      }
      continue;
    }
    if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      const size_t close = t.find("*/", i + 2);
      // A comment left open runs to the end of the text. The scan stops, and what was gathered so
      // far is still checked.
      if (close == std::string_view::npos) break;
      // This is the closing slash; the loop's own step moves past it.
      i = close + 1;
      continue;
    }
    if (c == ';') {
      // The loader's own check of an edge loop reads its first edge unconditionally.
      if (current != 0 && type == "EDGE_LOOP" && refers[current].empty()) {
        return "entity #" + std::to_string(current) + " (EDGE_LOOP): empty loop";
      }
      current = 0;
      continue;
    }
    if (c != '#') continue;
    size_t k = i + 1;
    long long number = 0;
    while (k < t.size() && digit(t[k])) {
      number = number * 10 + (t[k] - '0');
      // Tested after each digit, so number is at most 2147483647 before it is multiplied by ten,
      // and a long long holds the result however many digits follow.
      if (number > INT32_MAX) return "an entity number out of range";
      ++k;
    }
    if (k == i + 1) return "an entity name or reference without its number";
    if (number == 0) return "entity #0: entity numbers start at 1";
    while (k < t.size() && blank(t[k])) ++k;
    // The end of the text counts as a separator, so a name standing last is not taken to run into
    // something.
    const char next = k < t.size() ? t[k] : ';';
    if (next == '=') {
      if (refers.count(number) > 0) return "entity #" + std::to_string(number) + ": defined twice";
      // Makes an empty entry, so an entity that refers to nothing still counts as defined.
      refers[number];
      current = number;
      size_t e = k + 1;
      while (e < t.size() && blank(t[e])) ++e;
      size_t f = e;
      while (f < t.size() && (std::isalnum(static_cast<unsigned char>(t[f])) || t[f] == '_')) ++f;
      // The keyword is kept as spelt, as a view into the text. For an entity of several types, as
      // in "#5=(A()B())", the bracket ends the search at once and type is empty.
      type = t.substr(e, f - e);
    } else if (next == ',' || next == ')' || next == ';') {
      if (current != 0) refers[current].push_back(number);
    } else {
      // Only a separator follows a name or a reference.
      return "entity #" + std::to_string(number) + ": a name or reference run into '" +
             std::string(1, next) + "'";
    }
    // The loop's step then lands on the character after the number and its blanks, so a ';' right
    // behind a reference still ends the entity.
    i = k - 1;
  }
  // The loader takes a number the file does not define for the entity at that rank.
  for (const auto& [from, targets] : refers) {
    // Done only after the whole text is read, because a reference may point forward to an entity
    // defined later.
    for (const long long to : targets) {
      if (refers.count(to) == 0) {
        return "entity #" + std::to_string(from) + ": refers to #" + std::to_string(to) +
               ", which the file does not define";
      }
    }
  }
  // The reader keeps an entity's references as shared pointers: a cycle of references is
  // never freed. Valid files have none. A chain of them too long is freed by a recursion too
  // deep for the stack.
  std::unordered_map<long long, char> state;  // 1 on the path, 2 done
  std::unordered_map<long long, int> height;  // the longest chain from a done entity
  for (const auto& [root, unused] : refers) {
    (void)unused;
    // An entity reached from an earlier root is done already, so each one is expanded once however
    // many others refer to it.
    if (state[root] != 0) continue;
    // A depth-first walk with its own stack: each element is an entity and the index of its next
    // reference to follow. The chains this looks for could be too deep for a recursive walk.
    std::vector<std::pair<long long, size_t>> path{{root, 0}};
    state[root] = 1;
    while (!path.empty()) {
      // Both names refer into the last element of path, so next++ below moves the stored index on.
      // Neither may be used once path has grown or shrunk.
      auto& [node, next] = path.back();
      const auto found = refers.find(node);
      if (found == refers.end() || next >= found->second.size()) {
        int deepest = 0;
        if (found != refers.end()) {
          // Every target is done by now, so its height is final.
          for (const long long to : found->second) deepest = std::max(deepest, height[to]);
        }
        // An entity without references has height 1, and one that refers to it has 2. A chain of
        // exactly kDeepestNesting entities passes; the entity that would make it one longer is
        // reported.
        if (deepest >= kDeepestNesting) {
          return "entity #" + std::to_string(node) + ": references nested deeper than " +
                 std::to_string(kDeepestNesting) + " levels";
        }
        height[node] = deepest + 1;
        state[node] = 2;
        path.pop_back();
        continue;
      }
      const long long to = found->second[next++];
      char& mark = state[to];
      // A target still on the path closes a cycle: walked from #1, the references #1 to #2 to #1
      // report #1. A target marked 2 is merely shared and is passed over.
      if (mark == 1) return "entity #" + std::to_string(to) + ": refers to itself";
      if (mark == 0) {
        mark = 1;
        path.emplace_back(to, 0);
      }
    }
  }
  return std::string();
}

}  // namespace fr::kernel
