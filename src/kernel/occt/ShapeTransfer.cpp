/*
 * Turns a shape into bytes and back against an input both ends have, so that what the input
 * already holds goes as a number instead of being written out. PriorShapes numbers the input's
 * shapes, geometry and datums in the order of its walk, so writer and reader need inputs that walk
 * alike. TransferWriter puts a record for each new TShape, sub-shapes first, then the place and
 * orientation of the result; TransferReader rebuilds the records in that order and must be called
 * in the sequence the writer was. Ids are never written with a record: both ends count. Apart from
 * the stream, giveGeometry overwrites a shape's geometry in place, with an undo where the session
 * logs.
 */
#include "kernel/occt/ShapeTransfer.h"

#include "kernel/occt/Session.h"

#include <BRep_Builder.hxx>
#include <BRep_Curve3D.hxx>
#include <BRep_CurveOn2Surfaces.hxx>
#include <BRep_CurveOnClosedSurface.hxx>
#include <BRep_CurveOnSurface.hxx>
#include <BRep_PointOnCurve.hxx>
#include <BRep_PointOnCurveOnSurface.hxx>
#include <BRep_PointOnSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <BinTools_Curve2dSet.hxx>
#include <BinTools_CurveSet.hxx>
#include <BinTools_OStream.hxx>
#include <BinTools_SurfaceSet.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_CompSolid.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <cstring>
#include <sstream>
#include <type_traits>

namespace fr::kernel::occt {
namespace {

// Transforms and points go through put and get whole, and a byte copy like the one in
// TransferReader::raw is defined for trivially copyable types only.
static_assert(std::is_trivially_copyable_v<gp_Trsf> && std::is_trivially_copyable_v<gp_Pnt> &&
              std::is_trivially_copyable_v<gp_Pnt2d>);

// Kinds of object, and how one is named: none, the input's, one written before, or new here.
enum TransferKind : char { kTrSurface = 1, kTrCurve, kTrCurve2d, kTrDatum };
// What follows the name differs: nothing after null, a number from 1 after prior, an id from 0
// after seen, the object itself after new.
enum TransferName : char { kTrNull = 0, kTrPrior, kTrSeen, kTrNew };
// What comes next in the stream: a shape's record, or a shape of the result.
enum TransferTag : char { kTrRecord = 'R', kTrShape = 'S' };
// An old record is just a number in the input's shape map; a made one carries type, flags, content
// and the list of sub-shapes.
enum TransferRecord : char { kTrOld = 'O', kTrMade = 'M' };
// Representations of points and curves on vertices and edges.
enum TransferRep : char {
  // Counting from 1 leaves 0 for a representation the writer cannot carry, which the reader
  // refuses.
  kTrPointOnCurve = 1,
  kTrPointOnCurveOnSurface,
  kTrPointOnSurface,
  kTrCurve3D,
  kTrCurveOnSurface,
  kTrCurveOnClosedSurface,
  kTrCurveOn2Surfaces
};

// A location is a chain of datums with powers. The datums are numbered here, while the powers
// travel with each location. Locations compare by the datum's address, so a location read back
// equals the input's only if it is built on the same datum objects.
void addDatums(PriorShapes& prior, const TopLoc_Location& location) {
  for (TopLoc_Location l = location; !l.IsIdentity(); l = l.NextLocation())
    prior.add(l.FirstDatum());
}

// Packs the state flags into one int, bit for bit as setTShapeFlags takes them apart: a shape that
// is free and orientable and nothing else gives 1 + 8 = 9.
int tshapeFlags(const Handle(TopoDS_TShape) & t) {
  return (t->Free() ? 1 : 0) | (t->Modified() ? 2 : 0) | (t->Checked() ? 4 : 0) |
         (t->Orientable() ? 8 : 0) | (t->Closed() ? 16 : 0) | (t->Infinite() ? 32 : 0) |
         (t->Convex() ? 64 : 0) | (t->Locked() ? 128 : 0);
}

// Call this once the sub-shapes are in: the builder adds only to a free shape, and adding marks
// the shape modified.
void setTShapeFlags(const Handle(TopoDS_TShape) & t, int flags) {
  t->Free((flags & 1) != 0);
  t->Modified((flags & 2) != 0);
  // Must come after Modified, since turning that flag on clears Checked.
  t->Checked((flags & 4) != 0);
  t->Orientable((flags & 8) != 0);
  t->Closed((flags & 16) != 0);
  t->Infinite((flags & 32) != 0);
  t->Convex((flags & 64) != 0);
  t->Locked((flags & 128) != 0);
}

// An empty shape of the type, forward and in place.
TopoDS_Shape emptyShapeOf(TopAbs_ShapeEnum type) {
  BRep_Builder b;
  // Runs the builder on a shape of the exact type, as its Make calls ask for, and hands back the
  // plain TopoDS_Shape, which shares the new TShape.
  const auto made = [](auto shape, auto make) {
    make(shape);
    return TopoDS_Shape(shape);
  };
  switch (type) {
    case TopAbs_VERTEX:
      return made(TopoDS_Vertex(), [&](TopoDS_Vertex& s) { b.MakeVertex(s); });
    case TopAbs_EDGE:
      return made(TopoDS_Edge(), [&](TopoDS_Edge& s) { b.MakeEdge(s); });
    case TopAbs_FACE:
      return made(TopoDS_Face(), [&](TopoDS_Face& s) { b.MakeFace(s); });
    case TopAbs_WIRE:
      return made(TopoDS_Wire(), [&](TopoDS_Wire& s) { b.MakeWire(s); });
    case TopAbs_SHELL:
      return made(TopoDS_Shell(), [&](TopoDS_Shell& s) { b.MakeShell(s); });
    case TopAbs_SOLID:
      return made(TopoDS_Solid(), [&](TopoDS_Solid& s) { b.MakeSolid(s); });
    case TopAbs_COMPSOLID:
      return made(TopoDS_CompSolid(), [&](TopoDS_CompSolid& s) { b.MakeCompSolid(s); });
    case TopAbs_COMPOUND:
      return made(TopoDS_Compound(), [&](TopoDS_Compound& s) { b.MakeCompound(s); });
    // Any other type gives a null shape, which record and content take as a failure.
    default:
      return {};
  }
}

}  // namespace

// Writes into the original's TShape, so every shape sharing that TShape sees the new geometry at
// once; the sub-shapes are not touched. Neither shape may be null, and both must be of one type,
// as the cast of the copy follows the type found for the original. Returns false, with nothing
// changed, for anything but a vertex, edge or face.
bool giveGeometry(const TopoDS_Shape& original, const TopoDS_Shape& copy) {
  const Handle(TopoDS_TShape)& to = original.TShape();
  const Handle(TopoDS_TShape)& from = copy.TShape();
  // The marks hold the model's shapes, not copies of them: going back to one must undo the
  // write as well.
  Session& session = Session::get();
  const bool logged = session.logsInPlace();
  if (const auto v = Handle(BRep_TVertex)::DownCast(to); !v.IsNull()) {
    const auto w = Handle(BRep_TVertex)::DownCast(from);
    if (logged) {
      // The captures take the old values now, before the lines below overwrite them; logged after
      // the write, the undo would restore the new ones.
      session.logInPlace([v, p = v->Pnt(), t = v->Tolerance(), points = v->Points()] {
        v->Pnt(p);
        v->Tolerance(t);
        v->ChangePoints() = points;
      });
    }
    v->Pnt(w->Pnt());
    // Set outright, so a tolerance can go down as well as up, which an UpdateTolerance would not
    // allow.
    v->Tolerance(w->Tolerance());
    v->ChangePoints() = w->Points();
    return true;
  }
  if (const auto e = Handle(BRep_TEdge)::DownCast(to); !e.IsNull()) {
    const auto f = Handle(BRep_TEdge)::DownCast(from);
    // The work saw only its input's faces: a curve it dropped for a surface of theirs may
    // still be the one a face beyond them needs (the other half of a cylinder split in two
    // shares the surface), so the original's stays unless the copy has one on that surface.
    BRep_ListOfCurveRepresentation curves = f->Curves();
    // For example, if the original has curves on surfaces A and B and the copy a 3D curve and one
    // on A, the result is the copy's two and the original's on B.
    for (const Handle(BRep_CurveRepresentation) & r : e->Curves()) {
      // The original's 3D curves and regularities are not carried over: for those the copy's list
      // stands alone.
      if (!r->IsCurveOnSurface()) continue;
      bool held = false;
      // The same surface in another location counts as another surface, so both must match for the
      // original's curve to be given up.
      for (const Handle(BRep_CurveRepresentation) & n : curves)
        held = held || n->IsCurveOnSurface(r->Surface(), r->Location());
      if (!held) curves.Append(r);
    }
    if (logged) {
      // The old list holds handles to the representations, not copies, so this undo is right only
      // while the representations themselves stay unedited; the write below swaps the list and
      // leaves them alone.
      session.logInPlace([e, was = e->Curves(), t = e->Tolerance(), sp = e->SameParameter(),
                          sr = e->SameRange(), d = e->Degenerated()] {
        e->ChangeCurves() = was;
        e->Tolerance(t);
        e->SameParameter(sp);
        e->SameRange(sr);
        e->Degenerated(d);
      });
    }
    e->ChangeCurves() = curves;
    e->Tolerance(f->Tolerance());
    e->SameParameter(f->SameParameter());
    e->SameRange(f->SameRange());
    e->Degenerated(f->Degenerated());
    return true;
  }
  if (const auto a = Handle(BRep_TFace)::DownCast(to); !a.IsNull()) {
    const auto b = Handle(BRep_TFace)::DownCast(from);
    if (logged) {
      session.logInPlace([a, surface = a->Surface(), l = a->Location(), t = a->Tolerance(),
                          n = a->NaturalRestriction()] {
        a->Surface(surface);
        a->Location(l);
        a->Tolerance(t);
        a->NaturalRestriction(n);
      });
    }
    a->Surface(b->Surface());
    a->Location(b->Location());
    a->Tolerance(b->Tolerance());
    a->NaturalRestriction(b->NaturalRestriction());
    return true;
  }
  // Wires, shells, solids and compounds have no geometry of their own to give.
  return false;
}

// Walks the whole input and numbers whatever the writer might meet again. Shapes are told apart by
// TShape and location, so one TShape in two places has two numbers, whereas geometry is told apart
// by address alone. Changing the order of the steps changes the numbers, and must then happen at
// both ends of a transfer.
PriorShapes::PriorShapes(const TopoDS_Shape& input) {
  TopExp::MapShapes(input, shapes_);
  addDatums(*this, input.Location());
  for (int i = 1; i <= shapes_.Extent(); ++i) {
    const TopoDS_Shape& shape = shapes_(i);
    addDatums(*this, shape.Location());
    // The two false arguments give each sub-shape with the location stored in its parent's list,
    // not composed with the parent's; that is the form the writer puts down.
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next())
      addDatums(*this, it.Value().Location());
    const Handle(TopoDS_TShape)& t = shape.TShape();
    if (const auto vertex = Handle(BRep_TVertex)::DownCast(t); !vertex.IsNull()) {
      for (const Handle(BRep_PointRepresentation) & r : vertex->Points()) {
        addDatums(*this, r->Location());
        // Each getter is asked only after the test for its kind, because the base class raises an
        // exception for a part the representation lacks.
        if (r->IsPointOnCurve()) add(r->Curve());
        if (r->IsPointOnCurveOnSurface()) add(r->PCurve());
        if (r->IsPointOnCurveOnSurface() || r->IsPointOnSurface()) add(r->Surface());
      }
    } else if (const auto edge = Handle(BRep_TEdge)::DownCast(t); !edge.IsNull()) {
      for (const Handle(BRep_CurveRepresentation) & r : edge->Curves()) {
        addDatums(*this, r->Location());
        if (r->IsCurve3D()) add(r->Curve3D());
        if (r->IsCurveOnSurface()) {
          add(r->PCurve());
          add(r->Surface());
        }
        // A curve on a closed surface also answers IsCurveOnSurface, so its first curve and its
        // surface are in already and just the second curve is left.
        if (r->IsCurveOnClosedSurface()) add(r->PCurve2());
        // True for a curve on a closed surface too, where both surfaces are the same one; add
        // ignores the repeats.
        if (r->IsRegularity()) {
          add(r->Surface());
          add(r->Surface2());
          addDatums(*this, r->Location2());
        }
      }
    } else if (const auto face = Handle(BRep_TFace)::DownCast(t); !face.IsNull()) {
      add(face->Surface());
      addDatums(*this, face->Location());
    }
  }
}

// Null and repeated objects are passed over, so callers need not check. The number is the count
// after the push: the first object gets 1, which leaves 0 to mean not there.
void PriorShapes::add(const Handle(Standard_Transient) & object) {
  if (object.IsNull() || index_.count(object.get())) return;
  objects_.push_back(object);
  index_.emplace(object.get(), static_cast<int>(objects_.size()));
}

// Looks up by address, so geometry equal to the input's but held in another object is not found
// and gets written out in full.
int PriorShapes::objectIndex(const Standard_Transient* object) const {
  const auto found = index_.find(object);
  return found == index_.end() ? 0 : found->second;
}

TransferWriter::TransferWriter(const PriorShapes& prior, const TopTools_IndexedMapOfShape& twins,
                               const std::vector<char>& kept)
    : prior_(prior), kept_(kept) {
  // Goes from the last number down so that the lowest one stays when a TShape occurs in several
  // places: with numbers 3 and 7, 7 is set first and 3 replaces it. The numbers must be those of
  // the input's own shape map, since the reader looks them up there, and kept is indexed by them
  // from 1.
  for (int i = twins.Extent(); i >= 1; --i) twinOf_[twins(i).TShape().get()] = i;
}

void TransferWriter::integer(int value) { put(value); }

// Puts the records of all TShapes not written yet, then the tag that ends them, then the
// occurrence. Ids are kept by address across calls, so a shape given here must stay alive until
// the last call, and one written earlier costs just its occurrence.
void TransferWriter::shape(const TopoDS_Shape& shape) {
  if (shape.IsNull()) {
    put(kTrShape);
    // Ids start at 0, so -1 is free to stand for a null shape.
    put(-1);
    return;
  }
  (void)written(shape);
  put(kTrShape);
  occurrence(shape);
}

// The TShape must have its id by now, as at throws otherwise; shape and written see to it by
// writing the record first.
void TransferWriter::occurrence(const TopoDS_Shape& shape) {
  put(shapeIds_.at(shape.TShape().get()));
  put(static_cast<char>(shape.Orientation()));
  location(shape.Location());
}

// The chain is walked twice because the reader needs the length ahead of the items. An identity
// location is the single number 0.
void TransferWriter::location(const TopLoc_Location& location) {
  int n = 0;
  for (TopLoc_Location l = location; !l.IsIdentity(); l = l.NextLocation()) ++n;
  put(n);
  for (TopLoc_Location l = location; !l.IsIdentity(); l = l.NextLocation()) {
    object(l.FirstDatum(), kTrDatum);
    put(l.FirstPower());
  }
}

void TransferWriter::object(const Handle(Standard_Transient) & object, int kind) {
  if (object.IsNull()) {
    put(kTrNull);
    return;
  }
  // The input's numbers are tried first, so an object the input has never takes one of the
  // stream's own ids.
  if (const int index = prior_.objectIndex(object.get()); index > 0) {
    put(kTrPrior);
    put(index);
    return;
  }
  if (const auto seen = objectIds_.find(object.get()); seen != objectIds_.end()) {
    put(kTrSeen);
    put(seen->second);
    return;
  }
  // The id is the count before the insertion, starting at 0, and matches the reader's position in
  // objects_ because both ends add an entry for each new object and for nothing else.
  objectIds_.emplace(object.get(), static_cast<int>(objectIds_.size()));
  put(kTrNew);
  if (kind == kTrDatum) {
    put(Handle(TopLoc_Datum3D)::DownCast(object)->Transformation());
    return;
  }
  std::ostringstream text;
  BinTools_OStream stream(text);
  if (kind == kTrSurface)
    BinTools_SurfaceSet::WriteSurface(Handle(Geom_Surface)::DownCast(object), stream);
  if (kind == kTrCurve) BinTools_CurveSet::WriteCurve(Handle(Geom_Curve)::DownCast(object), stream);
  if (kind == kTrCurve2d)
    BinTools_Curve2dSet::WriteCurve2d(Handle(Geom2d_Curve)::DownCast(object), stream);
  const std::string bytes = text.str();
  // The length goes first so that the reader can cut out exactly this object's bytes and find the
  // next value whatever the geometry reader consumes. It is put as size_t, the type the reader
  // takes it in.
  put(bytes.size());
  raw(bytes.data(), bytes.size());
}

// Returns the id of the shape's TShape, writing its record first if it has none. Sub-shapes come
// before their parent: a new edge with two new vertices gives the vertices 0 and 1 and the edge 2.
int TransferWriter::written(const TopoDS_Shape& shape) {
  const Standard_Transient* key = shape.TShape().get();
  if (const auto found = shapeIds_.find(key); found != shapeIds_.end()) return found->second;
  // A shape of the copy the work left alone is the input's own.
  const auto found = twinOf_.find(key);
  const int twin = found == twinOf_.end() ? 0 : found->second;
  // Stops the descent as well: nothing below a kept shape is written, and a sub-shape of it gets
  // an id only if it turns up elsewhere.
  if (twin > 0 && kept_[twin]) {
    put(kTrRecord);
    put(kTrOld);
    put(twin);
  } else {
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next())
      (void)written(it.Value());
    put(kTrRecord);
    put(kTrMade);
    put(static_cast<char>(shape.ShapeType()));
    put(tshapeFlags(shape.TShape()));
    content(shape);
    int n = 0;
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) ++n;
    put(n);
    for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next())
      occurrence(it.Value());
  }
  // Taken after the recursion, which adds ids of its own; taken sooner, it would clash with the
  // first sub-shape's and no longer match the order of the records.
  const int id = static_cast<int>(shapeIds_.size());
  shapeIds_.emplace(key, id);
  return id;
}

// Writes what a vertex, edge or face holds besides its sub-shapes, and nothing for other types.
// The order of the values is the format: TransferReader::fill reads them back in the same
// sequence, so the two change together. Whatever cannot be carried sets ok_ to false.
void TransferWriter::content(const TopoDS_Shape& shape) {
  const Handle(TopoDS_TShape)& t = shape.TShape();
  if (const auto vertex = Handle(BRep_TVertex)::DownCast(t); !vertex.IsNull()) {
    put(vertex->Pnt());
    put(vertex->Tolerance());
    put(vertex->Points().Extent());
    for (const Handle(BRep_PointRepresentation) & r : vertex->Points()) {
      if (r->IsPointOnCurve()) {
        put(static_cast<char>(kTrPointOnCurve));
        object(r->Curve(), kTrCurve);
      } else if (r->IsPointOnCurveOnSurface()) {
        put(static_cast<char>(kTrPointOnCurveOnSurface));
        object(r->PCurve(), kTrCurve2d);
        object(r->Surface(), kTrSurface);
      } else if (r->IsPointOnSurface()) {
        put(static_cast<char>(kTrPointOnSurface));
        object(r->Surface(), kTrSurface);
        // The second parameter goes before the first, which all kinds share below; fill reads v
        // and then u to match.
        put(r->Parameter2());
      } else {
        // The reader gives up at this 0, so no parameter or location needs to follow it.
        put(static_cast<char>(0));
        ok_ = false;
        continue;
      }
      put(r->Parameter());
      location(r->Location());
    }
  } else if (const auto edge = Handle(BRep_TEdge)::DownCast(t); !edge.IsNull()) {
    put(edge->Tolerance());
    // One bit per flag: an edge with same parameter and same range that is not degenerated gives 1
    // + 2 = 3.
    put(static_cast<char>((edge->SameParameter() ? 1 : 0) | (edge->SameRange() ? 2 : 0) |
                          (edge->Degenerated() ? 4 : 0)));
    put(edge->Curves().Extent());
    for (const Handle(BRep_CurveRepresentation) & r : edge->Curves()) {
      // Null for a regularity between two surfaces, which has no parameter range; the other kinds
      // carried here are all BRep_GCurve and end with first and last.
      const auto g = Handle(BRep_GCurve)::DownCast(r);
      if (r->IsCurve3D() && !g.IsNull()) {
        put(static_cast<char>(kTrCurve3D));
        // The order of these tests matters: the closed kind derives from BRep_CurveOnSurface and
        // also answers IsRegularity, so tested later it would be taken for one of those and lose
        // its second curve.
        object(r->Curve3D(), kTrCurve);
      } else if (const auto closed = Handle(BRep_CurveOnClosedSurface)::DownCast(r);
                 !closed.IsNull()) {
        put(static_cast<char>(kTrCurveOnClosedSurface));
        object(r->PCurve(), kTrCurve2d);
        object(r->PCurve2(), kTrCurve2d);
        object(r->Surface(), kTrSurface);
        put(static_cast<int>(r->Continuity()));
        gp_Pnt2d p1, p2;
        closed->UVPoints(p1, p2);
        put(p1);
        put(p2);
        closed->UVPoints2(p1, p2);
        put(p1);
        put(p2);
      } else if (const auto on = Handle(BRep_CurveOnSurface)::DownCast(r); !on.IsNull()) {
        put(static_cast<char>(kTrCurveOnSurface));
        object(r->PCurve(), kTrCurve2d);
        object(r->Surface(), kTrSurface);
        gp_Pnt2d p1, p2;
        on->UVPoints(p1, p2);
        put(p1);
        put(p2);
      } else if (r->IsRegularity()) {
        put(static_cast<char>(kTrCurveOn2Surfaces));
        object(r->Surface(), kTrSurface);
        object(r->Surface2(), kTrSurface);
        location(r->Location2());
        put(static_cast<int>(r->Continuity()));
      } else {
        // Meshes are not carried; the copy the child works on has none.
        put(static_cast<char>(0));
        ok_ = false;
        continue;
      }
      location(r->Location());
      if (!g.IsNull()) {
        put(g->First());
        put(g->Last());
      }
    }
  } else if (const auto face = Handle(BRep_TFace)::DownCast(t); !face.IsNull()) {
    object(face->Surface(), kTrSurface);
    location(face->Location());
    put(face->Tolerance());
    put(static_cast<char>(face->NaturalRestriction() ? 1 : 0));
    // The face itself is still written in a form the reader accepts, so ok_ is the one sign that
    // its mesh was left out.
    if (face->NbTriangulations() > 0) ok_ = false;
  }
}

TransferReader::TransferReader(const PriorShapes& prior, const std::string& bytes)
    : prior_(prior), bytes_(bytes) {}

// Compares with what is left rather than adding size to at_, which could wrap for a huge size read
// from the stream. With 10 bytes and at_ at 8, a request for 4 finds 2 left and fails, leaving at_
// and data as they were.
bool TransferReader::raw(void* data, size_t size) {
  if (bytes_.size() - at_ < size) return false;
  std::memcpy(data, bytes_.data() + at_, size);
  at_ += size;
  return true;
}

bool TransferReader::integer(int& value) { return get(value); }

// Reads records until the tag of a result. shapes_ is kept between calls, as later results may
// name TShapes from earlier ones. After a false return the position may be in the middle of a
// value, so reading must stop there.
bool TransferReader::shape(TopoDS_Shape& shape) {
  for (;;) {
    char tag = 0;
    if (!get(tag)) return false;
    if (tag == kTrShape) break;
    TopoDS_Shape made;
    if (tag != kTrRecord || !record(made)) return false;
    shapes_.push_back(made);
  }
  // Looks ahead for the -1 of a null shape, then goes back, because occurrence reads the id itself
  // and refuses negative ones.
  const size_t mark = at_;
  int id = 0;
  if (!get(id)) return false;
  if (id == -1) {
    shape.Nullify();
    return true;
  }
  at_ = mark;
  return occurrence(shape);
}

bool TransferReader::occurrence(TopoDS_Shape& shape) {
  int id = -1;
  char orientation = 0;
  TopLoc_Location location;
  // An id must name a record read before this point, so a shape cannot contain itself or a later
  // one.
  if (!get(id) || !get(orientation) || id < 0 || id >= static_cast<int>(shapes_.size()) ||
      orientation < TopAbs_FORWARD || orientation > TopAbs_EXTERNAL || !this->location(location)) {
    return false;
  }
  // Copies the handle, not the TShape: occurrences with one id share it, as they did in the
  // written shape.
  shape = shapes_[id];
  // False lets a scaled or mirrored location through instead of raising an exception.
  shape.Location(location, Standard_False);
  shape.Orientation(static_cast<TopAbs_Orientation>(orientation));
  return true;
}

bool TransferReader::location(TopLoc_Location& location) {
  int n = 0;
  if (!get(n) || n < 0) return false;
  std::vector<std::pair<Handle(TopLoc_Datum3D), int>> items;
  for (int i = 0; i < n; ++i) {
    Handle(Standard_Transient) datum;
    int power = 0;
    if (!object(datum, kTrDatum) || !get(power)) return false;
    const auto d = Handle(TopLoc_Datum3D)::DownCast(datum);
    // A null name passes object for any kind, so a missing datum has to be caught here.
    if (d.IsNull()) return false;
    items.emplace_back(d, power);
  }
  // The first item is the last factor: the location is the items multiplied from the end.
  location = TopLoc_Location();
  // With items A to the power 1 and B to the power -1 in that order, this gives B inverted times
  // A.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    location = location * TopLoc_Location(it->first).Powered(it->second);
  return true;
}

// Reads an object by name and returns true only if it is null or of the kind asked for, so callers
// may cast the handle without a further kind check.
bool TransferReader::object(Handle(Standard_Transient) & object, int kind) {
  char name = 0;
  if (!get(name)) return false;
  object.Nullify();
  switch (name) {
    case kTrNull:
      return true;
    case kTrPrior: {
      int index = 0;
      if (!get(index) || index < 1) return false;
      object = prior_.object(index);
      break;
    }
    case kTrSeen: {
      int id = -1;
      if (!get(id) || id < 0 || id >= static_cast<int>(objects_.size())) return false;
      object = objects_[id];
      break;
    }
    case kTrNew: {
      if (kind == kTrDatum) {
        gp_Trsf trsf;
        if (!get(trsf)) return false;
        object = new TopLoc_Datum3D(trsf);
      } else {
        size_t size = 0;
        // Checked before the cut, so a length beyond the end fails instead of giving a shortened
        // text.
        if (!get(size) || bytes_.size() - at_ < size) return false;
        std::istringstream text(bytes_.substr(at_, size));
        // Moves on by the stated length, not by how far the geometry reader got.
        at_ += size;
        if (kind == kTrSurface) {
          Handle(Geom_Surface) s;
          BinTools_SurfaceSet::ReadSurface(text, s);
          object = s;
        } else if (kind == kTrCurve) {
          Handle(Geom_Curve) c;
          BinTools_CurveSet::ReadCurve(text, c);
          object = c;
        } else {
          Handle(Geom2d_Curve) c;
          BinTools_Curve2dSet::ReadCurve2d(text, c);
          object = c;
        }
        if (object.IsNull()) return false;
      }
      // New objects alone are added, input ones never, or the ids would drift from the writer's.
      objects_.push_back(object);
      return true;
    }
    default:
      return false;
  }
  // What an index names must be of the kind expected.
  if (kind == kTrDatum) return !Handle(TopLoc_Datum3D)::DownCast(object).IsNull();
  if (kind == kTrSurface) return !Handle(Geom_Surface)::DownCast(object).IsNull();
  if (kind == kTrCurve) return !Handle(Geom_Curve)::DownCast(object).IsNull();
  return !Handle(Geom2d_Curve)::DownCast(object).IsNull();
}

// Rebuilds one TShape, forward and without a location, since occurrence sets both for each use.
// The caller adds it to shapes_, which gives it its id.
bool TransferReader::record(TopoDS_Shape& made) {
  char what = 0;
  if (!get(what)) return false;
  if (what == kTrOld) {
    int index = 0;
    if (!get(index) || index < 1 || index > prior_.shapes().Extent()) return false;
    // Takes the TShape alone: the map's entry has a location composed from its parents, which must
    // not be applied a second time.
    made.TShape(prior_.shapes()(index).TShape());
    made.Orientation(TopAbs_FORWARD);
    return true;
  }
  char type = 0;
  int flags = 0;
  // The enum runs from compound to vertex, so this also shuts out TopAbs_SHAPE, which no real
  // shape has.
  if (what != kTrMade || !get(type) || !get(flags) || type < TopAbs_COMPOUND ||
      type > TopAbs_VERTEX)
    return false;
  made = emptyShapeOf(static_cast<TopAbs_ShapeEnum>(type));
  if (made.IsNull() || !fill(made)) return false;
  int n = 0;
  if (!get(n) || n < 0) return false;
  BRep_Builder builder;
  for (int i = 0; i < n; ++i) {
    TopoDS_Shape child;
    if (!occurrence(child)) return false;
    // Add makes the sub-shape relative to its parent's location and orientation; as made is
    // forward and in place, the sub-shape is stored just as it was read.
    builder.Add(made, child);
  }
  setTShapeFlags(made.TShape(), flags);
  return true;
}

// Reads the content of one shape without a record around it: no flags, no sub-shapes. The bytes
// here must be what the writer's content put for the same type.
bool TransferReader::content(TopAbs_ShapeEnum type, TopoDS_Shape& made) {
  made = emptyShapeOf(type);
  return !made.IsNull() && fill(made);
}

// Fills an empty shape with what TransferWriter::content wrote for its type. On failure the shape
// may be filled in part, so it must be dropped.
bool TransferReader::fill(const TopoDS_Shape& shape) {
  const Handle(TopoDS_TShape)& t = shape.TShape();
  if (const auto vertex = Handle(BRep_TVertex)::DownCast(t); !vertex.IsNull()) {
    gp_Pnt p;
    double tolerance = 0;
    int n = 0;
    if (!get(p) || !get(tolerance) || !get(n) || n < 0) return false;
    vertex->Pnt(p);
    vertex->Tolerance(tolerance);
    for (int i = 0; i < n; ++i) {
      char rep = 0;
      Handle(Standard_Transient) a, b;
      double u = 0, v = 0;
      TopLoc_Location location;
      if (!get(rep)) return false;
      Handle(BRep_PointRepresentation) made;
      if (rep == kTrPointOnCurve) {
        if (!object(a, kTrCurve) || !get(u) || !this->location(location)) return false;
        made = new BRep_PointOnCurve(u, Handle(Geom_Curve)::DownCast(a), location);
      } else if (rep == kTrPointOnCurveOnSurface) {
        if (!object(a, kTrCurve2d) || !object(b, kTrSurface) || !get(u) ||
            !this->location(location))
          return false;
        made = new BRep_PointOnCurveOnSurface(u, Handle(Geom2d_Curve)::DownCast(a),
                                              Handle(Geom_Surface)::DownCast(b), location);
      } else if (rep == kTrPointOnSurface) {
        if (!object(a, kTrSurface) || !get(v) || !get(u) || !this->location(location)) return false;
        made = new BRep_PointOnSurface(u, v, Handle(Geom_Surface)::DownCast(a), location);
      } else {
        return false;
      }
      vertex->ChangePoints().Append(made);
    }
    return true;
  }
  if (const auto edge = Handle(BRep_TEdge)::DownCast(t); !edge.IsNull()) {
    double tolerance = 0;
    char flags = 0;
    int n = 0;
    if (!get(tolerance) || !get(flags) || !get(n) || n < 0) return false;
    edge->Tolerance(tolerance);
    edge->SameParameter((flags & 1) != 0);
    edge->SameRange((flags & 2) != 0);
    edge->Degenerated((flags & 4) != 0);
    for (int i = 0; i < n; ++i) {
      char rep = 0;
      if (!get(rep)) return false;
      Handle(BRep_CurveRepresentation) made;
      // g is the shared view through which location and range are set; closed or on is set beside
      // it when end points on the surface were carried as well. For a regularity all three stay
      // null and made is set directly.
      Handle(BRep_GCurve) g;
      Handle(BRep_CurveOnSurface) on;
      Handle(BRep_CurveOnClosedSurface) closed;
      Handle(Standard_Transient) a, b, c;
      gp_Pnt2d p1, p2, q1, q2;
      TopLoc_Location location;
      if (rep == kTrCurve3D) {
        if (!object(a, kTrCurve)) return false;
        // Made with an identity location because the real one comes later in the stream and is set
        // once it has been read.
        g = new BRep_Curve3D(Handle(Geom_Curve)::DownCast(a), TopLoc_Location());
      } else if (rep == kTrCurveOnClosedSurface) {
        int continuity = 0;
        if (!object(a, kTrCurve2d) || !object(b, kTrCurve2d) || !object(c, kTrSurface) ||
            !get(continuity) || !get(p1) || !get(p2) || !get(q1) || !get(q2))
          return false;
        closed = new BRep_CurveOnClosedSurface(Handle(Geom2d_Curve)::DownCast(a),
                                               Handle(Geom2d_Curve)::DownCast(b),
                                               Handle(Geom_Surface)::DownCast(c), TopLoc_Location(),
                                               static_cast<GeomAbs_Shape>(continuity));
        g = closed;
      } else if (rep == kTrCurveOnSurface) {
        if (!object(a, kTrCurve2d) || !object(b, kTrSurface) || !get(p1) || !get(p2)) return false;
        on = new BRep_CurveOnSurface(Handle(Geom2d_Curve)::DownCast(a),
                                     Handle(Geom_Surface)::DownCast(b), TopLoc_Location());
        g = on;
      } else if (rep == kTrCurveOn2Surfaces) {
        TopLoc_Location second;
        int continuity = 0;
        if (!object(a, kTrSurface) || !object(b, kTrSurface) || !this->location(second) ||
            !get(continuity))
          return false;
        made = new BRep_CurveOn2Surfaces(Handle(Geom_Surface)::DownCast(a),
                                         Handle(Geom_Surface)::DownCast(b), TopLoc_Location(),
                                         second, static_cast<GeomAbs_Shape>(continuity));
      } else {
        return false;
      }
      if (!this->location(location)) return false;
      if (!g.IsNull()) {
        double first = 0, last = 0;
        if (!get(first) || !get(last)) return false;
        g->Location(location);
        // A new range works the end points out again: the points carried are set after it.
        g->SetRange(first, last);
        if (!closed.IsNull()) {
          closed->SetUVPoints(p1, p2);
          closed->SetUVPoints2(q1, q2);
        } else if (!on.IsNull()) {
          on->SetUVPoints(p1, p2);
        }
        made = g;
      } else {
        made->Location(location);
      }
      edge->ChangeCurves().Append(made);
    }
    return true;
  }
  if (const auto face = Handle(BRep_TFace)::DownCast(t); !face.IsNull()) {
    Handle(Standard_Transient) surface;
    TopLoc_Location location;
    double tolerance = 0;
    char natural = 0;
    // A null surface is accepted, so a face written without one comes back without one.
    if (!object(surface, kTrSurface) || !this->location(location) || !get(tolerance) ||
        !get(natural))
      return false;
    face->Surface(Handle(Geom_Surface)::DownCast(surface));
    face->Location(location);
    face->Tolerance(tolerance);
    face->NaturalRestriction(natural != 0);
    return true;
  }
  // Other types have no content in the stream, so nothing is read and the empty shape is already
  // complete.
  return true;
}

}  // namespace fr::kernel::occt
