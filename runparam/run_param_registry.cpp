#include "run_param_registry.h"

#include <new>

CZVRunParamModuleMan& CZVRunParamModuleMan::Instance() {
  // Created at first use, so that it exists before any static CZVRunParam is built and
  // outlives them all.
  static CZVRunParamModuleMan instance;
  return instance;
}

RunParamResult CZVRunParamModuleMan::Register(const CZVRunParam* owner) {
  if (owner == nullptr) return RPR_MODULE_INVALID_PARAM;
  std::unique_ptr<CZVRunParamSet> set(new (std::nothrow) CZVRunParamSet);
  if (!set) return RPR_MODULE_NOT_ENOUGH_MEM;
  try {
    const std::lock_guard<std::mutex> hold(lock_);
    return sets_.emplace(owner, std::move(set)).second ? RPR_SUCCESS : RPR_MODULE_DATAMAP_INSERT_FAIL;
  } catch (const std::bad_alloc&) {
    return RPR_MODULE_DATAMAP_INSERT_FAIL;
  }
}

RunParamResult CZVRunParamModuleMan::Unregister(const CZVRunParam* owner) {
  if (owner == nullptr) return RPR_MODULE_INVALID_PARAM;
  const std::lock_guard<std::mutex> hold(lock_);
  return sets_.erase(owner) == 1 ? RPR_SUCCESS : RPR_MODULE_NOTFOUND_DATA;
}

RunParamResult CZVRunParamModuleMan::Find(const CZVRunParam* owner, CZVRunParamSet** set) {
  *set = nullptr;
  if (owner == nullptr) return RPR_MODULE_INVALID_PARAM;
  const std::lock_guard<std::mutex> hold(lock_);
  auto found = sets_.find(owner);
  if (found == sets_.end()) return RPR_MODULE_NOTFOUND_DATA;
  *set = found->second.get();
  return RPR_SUCCESS;
}
