#include "platform/zip_reader_open.h"

unzFile OpenZipReader(const char* path) { return unzOpen64(path); }
