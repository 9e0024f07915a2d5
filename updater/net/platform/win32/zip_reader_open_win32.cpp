#include "platform/zip_reader_open.h"

#include <windows.h>

#include <iowin32.h>

unzFile OpenZipReader(const char* path) {
  // The Win32 file functions open with read access and share reading with others.
  // The 64-bit functions, so that archives past 4 GiB and zip64 entries are read whole.
  zlib_filefunc64_def functions;
  fill_win32_filefunc64A(&functions);
  return unzOpen2_64(path, &functions);
}
