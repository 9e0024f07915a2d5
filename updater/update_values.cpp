#include "update_values.h"

#include <new>

ZVUpdateValues& GetUpdateValues() {
  // Placement into static storage: constructed once, never destroyed.
  alignas(ZVUpdateValues) static unsigned char storage[sizeof(ZVUpdateValues)];
  static ZVUpdateValues* const values = new (storage) ZVUpdateValues();
  return *values;
}

void ResetUpdateValuesForTesting() { GetUpdateValues() = ZVUpdateValues(); }
