#pragma once

// The turning callback (stand-in until the shared module arrives).

class AFR_Lin_List;

typedef int (*TfrCallBack)(unsigned code, AFR_Lin_List* data);

class TfrCallBackScope {
 public:
  void Install(TfrCallBack callback);
  void Restore();

 private:
  TfrCallBack previous = nullptr;
};

int TfrNotifyCallBack(unsigned code, void* data);
