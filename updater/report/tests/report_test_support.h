// Helpers of the report tests: reading a report URL back the way a statistics page would.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zvreporttest {

// The query's parameters as a form decoder splits them ('&' between parameters, the first
// '=' between name and value, "%XX" decoded, '+' a blank), in order. Empty when there is no
// query.
std::vector<std::pair<std::string, std::string>> DecodeQuery(const std::string& url_or_target);

// Empty when every byte of target may stand in an HTTP request target (RFC 3986 characters,
// each '%' followed by two hex digits); otherwise what is wrong.
std::string RequestTargetFault(const std::string& target);

// The parameters a report entry carries, in the order they are sent.
std::vector<std::pair<std::string, std::string>> ExpectedReportFields(const std::string& program, int grid_error,
                                                                      int launcher_error, const std::string& value);

}  // namespace zvreporttest
