// A zip archive held in memory, opened by the reader under the zip facade: tests and the
// fuzzer hand whole archives over without writing a file. Read-only; the bytes must outlive
// the reader. Not thread-safe, like the reader itself.
#pragma once

#include <unzip.h>

#include <cstddef>

// Null when the bytes hold no readable zip directory.
unzFile OpenZipReaderInMemory(const void* data, size_t size);
