// The request of one hash-check report entry: a GET on the statistics page whose query
// carries everything, in this order and with these names:
//   GameCode=<program name>&contentType=hashcheck&iRunType=0&IsPageStyle=0&IsAgree=0
//   &IsAgreeStartPage=0&iReturnGridError=<grid>&iReturnLauncherError=<launcher>
//   &strErrorFileName=<bare file name, or the system description in the closing entry>
// Values come from the run parameters, the registry and file names, so every value is
// percent-encoded (PercentEncodeQueryValue) before it joins the query.
#pragma once

#include <cstdint>
#include <string>

// The grid error of the entry that closes a report and carries the system description.
constexpr int32_t kHashCheckClosingGridError = 9999;

// report_url, or the portal's default report page when it is empty.
std::string HashCheckReportUrlOrDefault(const std::string& report_url);

// The value as it may stand in a query: bytes that a query cannot carry, and those that
// would end the value or change its meaning, become %XX (upper-case hex); the rest stay.
std::string PercentEncodeQueryValue(const std::string& value);

// The URL of one report entry. file_or_text is reduced to the text after its last folder
// separator unless grid_error is kHashCheckClosingGridError. The fields join report_url with
// "?", or with "&" when it already carries a query of its own; a fragment of report_url is
// dropped. Otherwise report_url is used as given (the default page when empty); the fetcher
// refuses one with control characters.
std::string BuildHashCheckEntryUrl(const std::string& report_url, const std::string& program_name,
                                   const std::string& file_or_text, int32_t launcher_error, int32_t grid_error);
