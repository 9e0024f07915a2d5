// CFileHashInfo: decides whether a downloaded file is the file the patch servers meant to
// deliver, by its SHA-1 digest as upper-case hexadecimal text.
//
// The expected digest of a file is looked up by its bare name (case-sensitive) in the
// name-to-digest map that the hash-information list fills; without an entry the caller's
// digest is used; without that, a list entry for the name that did not decipher stands as
// kUndecipherableDigest (hash_decrypt.h), which always mismatches; without any of these
// the file passes unhashed. Digest texts are compared without regard to letter case. The
// check type decides what a mismatch does:
//   0 strict       a mismatch fails and records the file in the mismatch list;
//   1 off          every verification passes at once, nothing is hashed or recorded;
//   2 report only  a mismatch is recorded (file mode) but passes.
// Other values fail only in file mode, like 0 there, and pass in stream mode, like 2.
//
// Stream mode: the caller feeds every downloaded piece of one file to Update, in order,
// and then calls VerifyStream. File mode (VerifyFile) hashes the file on disk. Both leave
// the running computation restarted, so one object may verify several files in turn.
//
// Single-threaded: the object belongs to the update procedure's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace CryptoPP {
class SHA1;
}

class CFileHashInfo {
 public:
  enum CheckType : int32_t { kCheckStrict = 0, kCheckOff = 1, kCheckReportOnly = 2 };

  CFileHashInfo();
  virtual ~CFileHashInfo();
  CFileHashInfo(const CFileHashInfo&) = delete;
  CFileHashInfo& operator=(const CFileHashInfo&) = delete;

  // Adds bytes to the running SHA-1 computation.
  void Update(const void* data, size_t length);

  // Finishes the running computation and compares it with the expected digest of path.
  // A mismatch with fall_back_to_file set is decided by VerifyFile alone (the file on
  // disk is hashed anew); without it, check type 0 records path and fails, any other
  // type passes. expected may be null (no caller digest) or empty (traced, then treated
  // as none); kUndecipherableDigest always mismatches.
  bool VerifyStream(const std::string& path, bool fall_back_to_file, const char* expected);

  // Hashes the whole file at path and compares it with its expected digest. A mismatch
  // records path; it passes only with check type 2. A file that cannot be read counts as
  // a mismatch. expected as for VerifyStream.
  bool VerifyFile(const std::string& path, const char* expected);

#ifdef _WIN32
  // Loads the hash-information list next to the update-information script at script_url
  // (hash_info_list.h) into the name-to-digest map and the check type. The list is fetched
  // into a new file of the user's temporary folder, which is removed again. Returns 0,
  // 2000 when the list's URL cannot be derived, 3502 when no temporary file can be made, or
  // the download's result (3501 to 3505, 3008; a list above kHashInfoListLimit bytes is
  // refused with 3503). Only a loaded list changes the check type (to its "CheckType", 0
  // when absent): after a failed load the check is as strict as it was before.
  int32_t Load(const char* script_url);
  // Loads a list already at hand, such as the exact bytes a release signature covers, as
  // Load does after its download: 0, 3503 for a list above kHashInfoListLimit bytes, 3502 or
  // 3505 when its temporary file cannot be made or written.
  int32_t LoadText(const std::string& list_text);

  // Sends one entry of the hash-check report (hash_check_query.h) to report_url, or to the
  // portal's default report page when it is empty: a GET whose answer is not read. The
  // program name is the process-wide one. file_or_text is reduced to its bare file name
  // unless grid_error is kHashCheckClosingGridError. True when the request was answered
  // with success.
  bool SendHashCheckEntry(const std::string& report_url, const std::string& file_or_text,
                          int32_t launcher_error, int32_t grid_error) const;
  // Sends the hash-check report: one entry per path of the mismatch list, in order, then
  // the closing entry with the system description (DescribeSystem). Failed entries are
  // not retried; the result is the closing entry's.
  bool SendHashCheckReport(const std::string& report_url, int32_t launcher_error,
                           int32_t avatar_version) const;
#endif

  int32_t GetCheckType() const { return check_type_; }
  void SetCheckType(int32_t check_type) { check_type_ = check_type; }

  // Adds an expected digest for a bare file name; a name already present keeps its
  // earlier digest (returns false then).
  bool AddExpectedDigest(const std::string& file_name, const std::string& digest);
  // Notes that the list's digest for a bare file name did not decipher.
  void AddUndecipherableDigest(const std::string& file_name);
  const std::map<std::string, std::string>& GetExpectedDigests() const { return digests_; }

  // Full paths of the files whose verification found a mismatch, in the order found.
  const std::vector<std::string>& GetMismatchList() const { return mismatches_; }

  // How many times a computed digest was compared with an expected one (a stream check
  // that falls back to the file compares twice).
  int32_t GetComparisonCount() const { return comparison_count_; }

 private:
  // The map's digest for path's bare name, else expected when it is given, else null.
  const char* FindExpectedDigest(const std::string& path, const char* expected) const;
#ifdef _WIN32
  // Reads the list in the temporary file local_file and deletes the file; 0.
  int32_t LoadListFile(const std::string& local_file);
#endif
  // Finishes the running computation as 40 upper-case hex characters; restarts it.
  std::string FinishDigest();
  // Feeds the whole file through a fresh computation; false when it cannot be read.
  bool HashFile(const std::string& path, std::string* digest);

  int32_t check_type_ = kCheckStrict;
  std::map<std::string, std::string> digests_;
  std::set<std::string> undecipherable_;  // names whose list digest did not decipher
  std::vector<std::string> mismatches_;
  int32_t comparison_count_ = 0;
  std::unique_ptr<CryptoPP::SHA1> sha1_;
};

// The text after the last folder separator ('\\' or '/') of path, read in the system's
// ANSI code page: a trail byte that takes a separator's value is part of its character.
std::string GetBareFileName(const std::string& path);

// True when two digest texts are equal apart from the case of ASCII letters. A computed
// digest is plain ASCII, so this equals a comparison aware of double-byte characters.
bool DigestTextEquals(const std::string& a, const std::string& b);
