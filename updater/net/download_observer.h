// IDownloadObserver: what a caller of CZVHttpDownload may watch and steer. The slot order is
// fixed; the download manager never calls slots 1 and 4. The manager does not own the
// observer, and calls it on the thread that runs the download.
#pragma once

#include <cstdint>

#include "update_result.h"

class IDownloadObserver {
 public:
  virtual void ReservedSlot1() {}
  // Non-zero to keep the partial file at local_path and resume, zero to start over.
  virtual int ConfirmResume(const char* local_path) = 0;
  // 1 when the user asked to stop; asked before the size probe and before every read.
  virtual int IsStopRequested() = 0;
  virtual void ReservedSlot4() {}
  // The remote size and the bytes kept on disk, before anything is fetched; once more with
  // none kept when the server will not send the rest and the download starts over.
  virtual void OnPrepare(int64_t total, int64_t existing) = 0;
  // The same, once the transfer has started.
  virtual void OnStart(int64_t total, int64_t existing) = 0;
  // A piece that has just been written to the file.
  virtual void OnData(const void* buffer, uint32_t length) = 0;
  // The result of Run and its detail text.
  virtual void OnFinish(UpdateResult result, const char* detail) = 0;

 protected:
  ~IDownloadObserver() = default;
};
