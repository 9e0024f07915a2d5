// CZVRunParamModuleMan: the process-wide registry that owns the parameter set of every
// live CZVRunParam, keyed by the object's address. Thread-safe: objects may live on several
// threads (the starter control has one apartment per browser tab); each set belongs to its
// owner's thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "param_set.h"
#include "run_param_result.h"

class CZVRunParam;

class CZVRunParamModuleMan {
 public:
  static CZVRunParamModuleMan& Instance();

  CZVRunParamModuleMan(const CZVRunParamModuleMan&) = delete;
  CZVRunParamModuleMan& operator=(const CZVRunParamModuleMan&) = delete;
  // Destroys every set still registered.
  virtual ~CZVRunParamModuleMan() = default;

  // 5001 null owner, 5002 no memory, 5101 owner already registered.
  RunParamResult Register(const CZVRunParam* owner);
  // 5001 null owner, 5004 not registered.
  RunParamResult Unregister(const CZVRunParam* owner);
  // 5001 null owner, 5004 not registered.
  RunParamResult Find(const CZVRunParam* owner, CZVRunParamSet** set);

 private:
  CZVRunParamModuleMan() = default;

  std::mutex lock_;
  std::map<const CZVRunParam*, std::unique_ptr<CZVRunParamSet>> sets_;
};
