// CFileHashInfo's hash-check report: tells the portal's statistics page which downloads
// failed their digest check and what kind of computer this is. Runs on the update worker.
#include "fetch_wininet.h"
#include "file_hash_info.h"
#include "hash_check_query.h"
#include "system_facts.h"
#include "trace.h"
#include "update_values.h"

bool CFileHashInfo::SendHashCheckEntry(const std::string& report_url, const std::string& file_or_text,
                                       int32_t launcher_error, int32_t grid_error) const {
  const std::string url =
      BuildHashCheckEntryUrl(report_url, GetUpdateValues().program_name, file_or_text, launcher_error, grid_error);
  CZVGetHTTP fetcher;
  const ZVFetchResult result = fetcher.Open(url.c_str(), 0);
  if (result != ZVFR_SUCCESS) ZVTrace("hash check report not sent[%d] url[%s]", static_cast<int>(result), url.c_str());
  return result == ZVFR_SUCCESS;
}

bool CFileHashInfo::SendHashCheckReport(const std::string& report_url, int32_t launcher_error,
                                        int32_t avatar_version) const {
  ZVTrace("%s %d", report_url.c_str(), static_cast<int>(comparison_count_));
  const std::string url = HashCheckReportUrlOrDefault(report_url);
  for (const std::string& path : mismatches_) SendHashCheckEntry(url, path, launcher_error, 0);
  return SendHashCheckEntry(url, DescribeSystem(avatar_version), launcher_error, kHashCheckClosingGridError);
}
