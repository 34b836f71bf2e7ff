#pragma once

// The session: tags, bodies with their views, free geometry, attributes, attribute
// definitions, KI lists and partition marks. One per process, used on the caller's thread.
//
// The partition state (bodies, geometry, attributes and the tag table) is plain data over
// immutable shapes and views. While a mark is open its containers log what each write
// replaces, so going back replays the log and a mark costs only what changes after it.
// Attribute definitions, KI lists and marks are session-wide and survive going back.

#include "kernel/occt/BodyView.h"
#include "kernel/occt/TagTable.h"
#include "kernel/occt/UndoLog.h"
#include "kernel/pk_types.h"

#include <BRepTools_History.hxx>
#include <Standard_Transient.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr::kernel {

namespace occt {
class ShapeCopy;
}

struct BodySlot {
  int tag = 0;  // 0 once deleted
  std::shared_ptr<const BodyView> view;
};

struct AttribRec {
  int attdef = 0;
  int owner = 0;
  std::vector<std::string> fields;
};

struct AttdefRec {
  std::string name;
  PK_TOKEN_t attdefClass = 0;
  std::vector<PK_CLASS_t> owners;
  std::vector<PK_TOKEN_t> fields;
};

struct KiList {
  int type = 0;
  std::vector<int> tags;
  std::vector<double> reals;
};

// The partition: what a mark brings back. Its containers log their writes while a mark or a
// saved state is open, so a mark is a point in those logs.
struct PartitionState {
  TagTable entities;
  UndoVector<BodySlot> bodies;                        // creation order
  UndoMap<Handle(Standard_Transient)> freeGeometry;   // by tag
  UndoMap<std::shared_ptr<const AttribRec>> attribs;  // by tag
  UndoMap<std::vector<int>> attribsOf;                // owner tag -> attributes, oldest first
  UndoActions inPlace;                                // geometry written into held shapes

  struct Point {
    size_t entities = 0, bodies = 0, freeGeometry = 0, attribs = 0, attribsOf = 0, inPlace = 0;
  };
  [[nodiscard]] Point point() const {
    return {entities.logged(), bodies.logged(),    freeGeometry.logged(),
            attribs.logged(),  attribsOf.logged(), inPlace.logged()};
  }
  void record(bool on) {
    entities.record(on);
    bodies.record(on);
    freeGeometry.record(on);
    attribs.record(on);
    attribsOf.record(on);
    inPlace.record(on);
  }
  void undoTo(const Point& p) {
    inPlace.undoTo(p.inPlace);
    entities.undoTo(p.entities);
    bodies.undoTo(p.bodies);
    freeGeometry.undoTo(p.freeGeometry);
    attribs.undoTo(p.attribs);
    attribsOf.undoTo(p.attribsOf);
  }
};

// What an operation knows of its change beyond the history; shapes are those of the new root
// unless said otherwise.
struct ChangeNotes {
  // Faces, edges and vertices left without geometry (their shapes hold a provisional one).
  // An entity without geometry stays so through later changes until listed in withGeometry.
  std::vector<TopoDS_Shape> noGeometry;
  std::vector<TopoDS_Shape> withGeometry;
  // Vertices kept in the view though only a closed edge meets them; they stay until listed
  // in unshown (then the edge is a ring).
  std::vector<TopoDS_Shape> shown;
  std::vector<TopoDS_Shape> unshown;
  // Extra pieces of a split (new shape, old shape): new tags with copies of the old one's
  // attributes and its geometry state. The history names the piece that keeps the tag.
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> pieces;
  // Free curves and surfaces (by the object the shape holds) and points (by their vertex)
  // that the new root uses: they join the body under their tags.
  std::vector<std::pair<Handle(Standard_Transient), int>> adoptedGeometry;
  std::vector<std::pair<TopoDS_Shape, int>> adoptedPoints;
  // Geometry tags the new root no longer holds that stay as free geometry (detached, not
  // deleted).
  std::vector<int> freed;
};

// A resolved topological entity or attached geometry.
struct BodyRef {
  const BodyView* view = nullptr;
  int slot = -1;
  int index = -1;
  int bodyTag = 0;
};

class Session {
 public:
  static Session& get();

  void reset();

  // Before geometry is written into a shape the model may hold: how to put it back, kept
  // while a mark or saved state can go back past the write.
  [[nodiscard]] bool logsInPlace() const { return state_.inPlace.recording(); }
  void logInPlace(std::function<void()> undo) { state_.inPlace.log(std::move(undo)); }

  // Tags.
  // Inline: every call of the interface resolves its tags here.
  [[nodiscard]] PK_ERROR_code_t lookup(int tag, EntityRef& ref) const {
    if (tag <= 0 || tag >= nextTag_) return tag == 0 ? PK_ERROR_null_tag : PK_ERROR_bad_tag;
    const EntityRef entry = state_.entities.get(tag);
    if (entry.kind == Kind::none) return lookupSessionEntity(tag, ref);
    ref = entry;
    // A body's entities are named by ids that its view places.
    if (entry.slot >= 0 && entry.kind != Kind::body) {
      const BodyView* view = state_.bodies[entry.slot].view.get();
      ref.index = view ? view->ids.position(entry.kind, entry.index) : -1;
      if (ref.index < 0) return PK_ERROR_dead_tag;
    }
    return PK_ERROR_no_errors;
  }
  [[nodiscard]] PK_ERROR_code_t lookup(int tag, Kind kind, EntityRef& ref) const {
    const PK_ERROR_code_t err = lookup(tag, ref);
    if (err != PK_ERROR_no_errors) return err;
    return ref.kind == kind ? PK_ERROR_no_errors : PK_ERROR_wrong_class;
  }
  [[nodiscard]] PK_ERROR_code_t resolve(int tag, Kind kind, BodyRef& out) const {
    EntityRef ref;
    const PK_ERROR_code_t err = lookup(tag, kind, ref);
    if (err != PK_ERROR_no_errors) return err;
    if (ref.slot < 0) return PK_ERROR_wrong_class;  // free geometry
    const BodySlot& slot = state_.bodies[ref.slot];
    out.view = slot.view.get();
    out.slot = ref.slot;
    out.index = ref.index;
    out.bodyTag = slot.tag;
    return PK_ERROR_no_errors;
  }
  [[nodiscard]] PK_CLASS_t classOf(int tag) const;  // 0 for a tag that is not live
  [[nodiscard]] int partitionTag() const { return partition_; }

  // Bodies.
  int addBody(const TopoDS_Shape& root, const ChangeNotes* notes = nullptr);
  // Replaces a body's shape. Shapes present in both keep their tags; the others follow the
  // history (may be null): a piece of a split keeps the tag when it is the largest, the
  // other pieces get new tags and copies of the attributes; of shapes merged into one, the
  // largest keeps its tag. Loops and fins follow their face and edges.
  // notes may be null.
  void replaceRoot(int bodyTag, const TopoDS_Shape& root, const Handle(BRepTools_History) & history,
                   const ChangeNotes* notes = nullptr);
  void deleteBody(int bodyTag);
  int copyBody(int bodyTag);
  [[nodiscard]] const BodySlot* body(int bodyTag) const;
  [[nodiscard]] std::vector<int> parts() const;
  // The live parts with tags at least since: those made once the next tag to issue was since.
  [[nodiscard]] std::vector<int> partsSince(int since) const;
  [[nodiscard]] int nextTagToIssue() const { return nextTag_; }

  // Free geometry (curves, surfaces, points as Geom_CartesianPoint) and other free objects
  // of the partition (transforms, assemblies, instances), which give their kind.
  int addFreeGeometry(const Handle(Standard_Transient) & geom, Kind kind = Kind::none);
  // Objects are shared with marks: a change puts a new object under the same tag.
  void replaceFreeGeometry(int tag, const Handle(Standard_Transient) & geom);
  void deleteFreeGeometry(int tag);
  // The free object of a tag of any kind; null when the tag names none.
  [[nodiscard]] Handle(Standard_Transient) freeObject(int tag) const;
  // The curve, surface or point of a tag, attached or free; null for anything else.
  [[nodiscard]] Handle(Standard_Transient) geometry(int tag) const;
  // The tag of a free object, found by identity; 0 when it has none.
  [[nodiscard]] int freeObjectTag(const Standard_Transient* object) const;

  // Free curves, surfaces and points made while the library's scope is open are the
  // library's: a clean-up deletes those only. Scopes nest.
  void openLibraryScope() { ++libraryScope_; }
  [[nodiscard]] bool closeLibraryScope();
  [[nodiscard]] bool libraryScope() const { return libraryScope_ > 0; }
  // Deletes the library's free geometry that match accepts, oldest first; answers how many.
  int deleteLibraryGeometry(const std::function<bool(const Handle(Standard_Transient) &)>& match);

  // Attributes.
  [[nodiscard]] PK_ERROR_code_t createAttdef(AttdefRec rec, int& tag);
  [[nodiscard]] int findAttdef(const std::string& name) const;
  [[nodiscard]] const AttdefRec* attdef(int tag) const;
  int createAttrib(int owner, int attdef);
  [[nodiscard]] const AttribRec* attrib(int tag) const;
  void setAttribField(int tag, int field, std::string value);
  void deleteAttrib(int tag);
  [[nodiscard]] std::vector<int> attribsOf(int owner, int attdef) const;
  // Copies of every attribute of one owner onto another.
  void copyAttribs(int fromOwner, int toOwner);

  // KI lists.
  int createList(int type);
  [[nodiscard]] KiList* list(int tag);
  void deleteList(int tag);

  // Marks.
  void setRollback(bool on);
  [[nodiscard]] bool rollback() const { return rollback_; }
  [[nodiscard]] PK_ERROR_code_t makeMark(int& tag);
  void gotoMark(int tag, std::vector<int>& brought, std::vector<int>& modified,
                std::vector<int>& vanished);
  void deleteMark(int tag);

  // The partition as it is, for an operation that must put it back exactly when it fails
  // half-way (it works with rollback off too); cheap, as a mark is. It is let go when it dies;
  // going back to it drops the marks and saved states made after it.
  class SavedState {
   public:
    SavedState(SavedState&& other) noexcept : serial_(other.serial_) { other.serial_ = 0; }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
    SavedState& operator=(SavedState&&) = delete;
    ~SavedState();

   private:
    friend class Session;
    explicit SavedState(long serial) : serial_(serial) {}
    long serial_;
  };
  [[nodiscard]] SavedState saveState() { return SavedState(openPoint()); }
  void restoreState(const SavedState& saved);

  bool checkSelfIntersection = false;
  // Tags carried over a change by looking every shape up in the new view instead of taking
  // what the view builder found: the slower way, which the quicker must agree with.
  bool carryTagsByLookup = false;
  // Whether a loop fill's view is taken from the view before it (BodyView::afterFill) rather
  // than built; and how many were, for tests.
  bool viewsAfterFills = true;
  long viewsTakenAfterFills = 0;

 private:
  Session();

  int nextTag();
  int issue(Kind kind, int slot, int index);
  // Attribute definitions, lists, marks and the partition: not in the tag table.
  [[nodiscard]] PK_ERROR_code_t lookupSessionEntity(int tag, EntityRef& ref) const;
  void kill(int tag);  // the entity and its attributes die
  void killView(const BodyView& view);
  // Gives each entity of the view its id: the one it had in the previous view of the body
  // (may be null), else a new one; an entity without a tag gets a fresh one first, in a
  // fixed order.
  void registerView(int slot, BodyView& view, const BodyView* previous);
  // replaceRoot after a loop fill whose record names root: the view is the one before less
  // what went, every record keeping its tag and id. False, nothing changed, when the fill is
  // not one the view can follow.
  [[nodiscard]] bool replaceAfterFill(int slot, const TopoDS_Shape& root);
  // Numbers the ids of the view afresh when too many of them are no longer used.
  void compactIds(int slot, BodyView& view);
  void adopt(BodyView& view, const ChangeNotes* notes);
  int copyBodyAfresh(int bodyTag, const BodyView& original, const occt::ShapeCopy& copier);

  // Steps of replaceRoot that change the partition, once the new view is registered. Whether
  // a tag of the body in slot names no entity of its registered view (none of its ids
  // places it there).
  [[nodiscard]] bool droppedFrom(int tag, int slot, const BodyView& view) const;
  // Freed geometry that no entity of the new view holds stays as free geometry.
  void keepFreedGeometry(int slot, const BodyView& nv, const BodyView& old,
                         const ChangeNotes* notes);
  // Kills the old view's tags the new one does not hold but its faces, edges and vertices,
  // which it answers (they die once their split pieces copied their attributes).
  [[nodiscard]] std::vector<int> killDropped(int slot, const BodyView& nv, const BodyView& old);

  PartitionState state_;
  int nextTag_ = 1;
  int partition_ = 0;
  bool rollback_ = true;
  std::unordered_map<int, EntityRef> sessionEntities_;  // attdefs, lists, marks, partition
  std::unordered_map<int, AttdefRec> attdefs_;
  std::map<std::string, int> attdefByName_;
  std::unordered_map<int, KiList> lists_;
  int libraryScope_ = 0;
  std::set<int> libraryGeometry_;  // never shrinks: a mark may bring deleted geometry back
  // Points in the partition's logs of open marks and saved states, by serial (oldest first).
  long openPoint();
  void closePoint(long serial);
  // Goes back to an open point; the points and marks made after it die.
  void backTo(long serial);
  std::map<long, PartitionState::Point> points_;
  std::unordered_map<int, long> marks_;  // mark tag -> serial
  long markSerial_ = 0;
};

}  // namespace fr::kernel
