#pragma once

// While a memo is open, the blend records' model answers a face's inner point (the costly
// one: a search over the face's edges and a grid of its surface) from the first time that
// face was asked. Open it only over a stretch in which no body changes: the records of one
// suppressed chain often stand on the same large face. Memos nest; the points go when the
// outermost closes. Single caller thread.

namespace fr::blends::detail {

class FacePointMemo {
 public:
  FacePointMemo();
  FacePointMemo(const FacePointMemo&) = delete;
  FacePointMemo& operator=(const FacePointMemo&) = delete;
  ~FacePointMemo();

  // The number of faces remembered by the open memos.
  static int Size();
};

}  // namespace fr::blends::detail
