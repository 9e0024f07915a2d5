// TZVProcessWide<T>: an object for the whole process that is made once and never destroyed.
// Threads may still run while the process exits (the update dialog's cancel ends the process
// with its worker inside a download), so an object they use must not be torn down by the
// exit's destructors under them. Use it as a function-local static: its construction is
// thread-safe, and its destructor is trivial, so nothing is registered to run at exit.
#pragma once

#include <new>
#include <utility>

template <typename T>
class TZVProcessWide {
 public:
  template <typename... Args>
  explicit TZVProcessWide(Args&&... args) : object_(new (storage_) T(std::forward<Args>(args)...)) {}
  TZVProcessWide(const TZVProcessWide&) = delete;
  TZVProcessWide& operator=(const TZVProcessWide&) = delete;

  T& Get() const { return *object_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
  T* const object_;
};
