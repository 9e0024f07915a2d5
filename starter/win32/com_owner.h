// Owners of COM references and automation strings, so that no path through the starter's
// code releases or frees by hand.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include "scoped_handle.h"

// One counted reference to an interface, released when the owner goes.
template <typename T>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(const TComPtr& other) : object_(other.object_) {
    if (object_ != nullptr) object_->AddRef();
  }
  TComPtr& operator=(const TComPtr& other) {
    if (other.object_ != nullptr) other.object_->AddRef();
    Reset();
    object_ = other.object_;
    return *this;
  }
  TComPtr(TComPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }

  // Takes a new reference of its own to object.
  static TComPtr Share(T* object) {
    TComPtr owner;
    owner.object_ = object;
    if (object != nullptr) object->AddRef();
    return owner;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For calls that hand out a reference: releases the current one first.
  T** Receive() {
    Reset();
    return &object_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
  void Reset() {
    if (object_ != nullptr) {
      T* object = object_;
      object_ = nullptr;
      object->Release();
    }
  }
  // Hands the reference over to the caller.
  [[nodiscard]] T* Detach() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_ = nullptr;
};

struct BstrTraits {
  using Handle = BSTR;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { SysFreeString(handle); }
};
using CScopedBstr = TScopedHandle<BstrTraits>;
