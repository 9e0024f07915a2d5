// The request logs of the bench's servers (tools/e2e/e2e_servers.py): nginx's access log and
// the fault server's request log share one line layout, eleven fields separated by tabs:
//
//   time  block  host  method  uri  status  bytes  completion  cookie  range  agent
//
// time: seconds since 1970 with milliseconds; block: the nginx server block that answered
// (its first name; "fault" in the fault server's log); host: the host the request named;
// uri: path and query as sent; status and bytes: the answer's status and body bytes sent
// ("-" in the fault server's log, which writes a line when a request arrives); completion:
// "OK" when the whole answer went out; cookie, range, agent: the request's Cookie, Range and
// User-Agent headers. A field that is absent or empty is written "-". Inside a field '"',
// '\' and every byte below 0x20 or above 0x7E are written as \xHH (nginx's escaping).
// Platform-free.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zve2e {

struct LoggedRequest {
  double time = 0;
  std::string block;
  std::string host;
  std::string method;
  std::string uri;
  int status = -1;  // -1 when not logged
  long long bytes = -1;
  bool completed = false;
  std::string cookie;  // empty when absent
  std::string range;
  std::string agent;

  // The path part of uri (before '?').
  std::string Path() const;
  // The query part of uri (after the first '?'), still encoded.
  std::string Query() const;
};

// Parses one log line (without its line feed); false when it does not have the layout.
bool ParseLogLine(const std::string& line, LoggedRequest* request);

// Parses every complete line of text (a line feed ends a line); lines that do not parse
// are skipped.
std::vector<LoggedRequest> ParseLog(const std::string& text);

// Undoes \xHH escapes; other text is kept as it is.
std::string UnescapeLogField(const std::string& field);

// Decodes %HH and '+' (a blank) as a form query does.
std::string DecodeQueryText(const std::string& text);

// A query split at '&' into name and value at the first '=', both decoded; in order,
// repeated names kept.
std::vector<std::pair<std::string, std::string>> SplitQuery(const std::string& query);

}  // namespace zve2e
