// The download manager against the test servers: resuming, starting over, folders in the
// way, stop requests, the size cache counted at the server, and the choice of fetcher.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "fetch_socket.h"
#include "fetch_wininet.h"
#include "http_download.h"
#include "net_test_support.h"
#include "test_files.h"
#include "zv_file.h"

namespace {

using zvnettest::FaultLog;
using zvnettest::FaultUrl;
using zvnettest::FirstPatternMismatch;
using zvnettest::LoggedRequest;
using zvnettest::PatternByte;
using zvtest::ReadFile;
using zvnettest::TempPath;
using zvnettest::UniquePrefix;
using zvtest::WriteFile;

// The user-agent line that the download request carries when the socket fetcher made it and lacks
// when WinInet did; BigFileTest looks for it in the logged request head to tell which fetcher was
// picked.
const char kSocketAgent[] = "User-Agent: Mozilla/4.0 (compatible; ZVGetHTTPForBigFile)";

// Builds the bytes expected from the fault server, PatternByte of each absolute position, so
// Pattern(0, n) is always the first n bytes of the remote file and Pattern(5000, 10) the ten bytes
// after the first 5000.
std::string Pattern(uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(PatternByte(offset + i));
  return bytes;
}

// Returns the Range header's value from a logged request head, or "" when there is none; searching
// with the leading CRLF keeps it off the request line. The 9 is the length of "\r\nRange: ", and
// the end is the next CRLF after the leading one, so "...\r\nRange: bytes=0-\r\n" gives
// "bytes=0-".
std::string RangeOf(const LoggedRequest& request) {
  const size_t at = request.head.find("\r\nRange: ");
  if (at == std::string::npos) return "";
  return request.head.substr(at + 9, request.head.find("\r\n", at + 2) - at - 9);
}

// Records every call, answers resume questions and asks to stop when told.
class RecordingObserver : public IDownloadObserver {
 public:
  // What ConfirmResume returns; cases set 0 to decline a resume.
  int resume_answer = 1;
  int stop_at_ask = -1;  // 0-based count of IsStopRequested calls at which to answer 1

  // The callbacks in order, with their numbers; OnData is left out and summed into data_bytes, so
  // the expected sequences do not depend on how many pieces arrived.
  std::vector<std::string> calls;
  int64_t data_bytes = 0;
  // Stays -1 when OnFinish is never called.
  UpdateResult finish_result = -1;
  std::string finish_detail;

  int ConfirmResume(const char*) override {
    calls.push_back("ConfirmResume");
    return resume_answer;
  }
  // The count is post-incremented, so the first call compares 0: with stop_at_ask = 2 the third
  // call answers 1 and every other call answers 0; the default -1 never matches.
  int IsStopRequested() override { return asks_++ == stop_at_ask ? 1 : 0; }
  void OnPrepare(int64_t total, int64_t existing) override {
    calls.push_back("OnPrepare " + std::to_string(total) + " " + std::to_string(existing));
  }
  void OnStart(int64_t total, int64_t existing) override {
    calls.push_back("OnStart " + std::to_string(total) + " " + std::to_string(existing));
  }
  void OnData(const void*, uint32_t length) override { data_bytes += length; }
  void OnFinish(UpdateResult result, const char* detail) override {
    calls.push_back("OnFinish");
    finish_result = result;
    finish_detail = detail;
  }

 private:
  int asks_ = 0;
};

class HttpDownloadTest : public testing::Test {
 protected:
  // Parameterised test names contain '/', as in "ResumesOrStartsOver/resume"; it is replaced so
  // TempPath gets one plain name and every test its own local path.
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    local_ = TempPath(name);
  }
  // Both calls are made because some tests leave a folder at the local path and others a file; the
  // call that finds nothing to remove simply fails and is ignored.
  void TearDown() override {
    DeleteFileA(local_.c_str());
    RemoveDirectoryA(local_.c_str());
  }

  // A URL of the fault server under this test's own path.
  std::string Url(const std::string& query, const std::string& name = "file.bin") const {
    // UniquePrefix puts every request of this test under one path, so Log() sees only this test's
    // requests; the query carries instructions to the fault server such as size=.
    return FaultUrl(UniquePrefix() + name + query);
  }
  // The requests in the order the server logged them; tests read log[0] as the size probe and
  // log[1] as the download.
  std::vector<LoggedRequest> Log() const { return FaultLog(UniquePrefix()); }

  // A new CZVHttpDownload is built on every call, so anything seen across calls, such as the
  // probed sizes, is kept outside the object. A failed Init is recorded, and Run is still called.
  UpdateResult Download(const std::string& url, bool refuse_resume, IDownloadObserver* observer = nullptr,
                        std::string* detail = nullptr) {
    CZVHttpDownload download(refuse_resume);
    EXPECT_TRUE(download.Init(url.c_str(), local_.c_str(), observer));
    return download.Run(detail);
  }

  // A file that cannot be read fails the test and yields "".
  std::string Local() const {
    std::string content;
    EXPECT_TRUE(ReadFile(local_, &content));
    return content;
  }

  // Some tests point this elsewhere for a while and must restore it so TearDown cleans the right
  // path.
  std::string local_;
};

TEST_F(HttpDownloadTest, FetchesAWholeFileAndTellsTheObserver) {
  RecordingObserver observer;
  std::string detail = "untouched";
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=20000"), false, &observer, &detail));
  EXPECT_EQ(Pattern(0, 20000), Local());
  // On success Run leaves detail as it was.
  EXPECT_EQ("untouched", detail);
  // No ConfirmResume because there was no local file, and total 20000 comes from the probe.
  EXPECT_EQ((std::vector<std::string>{"OnPrepare 20000 0", "OnStart 20000 0", "OnFinish"}), observer.calls);
  EXPECT_EQ(20000, observer.data_bytes);
  EXPECT_EQ(UR_SUCCESS, observer.finish_result);
  const std::vector<LoggedRequest> log = Log();
  // A fresh download asks for an open range from byte 0.
  ASSERT_EQ(2u, log.size()) << "the size probe, then the download";
  EXPECT_EQ("bytes=0-", RangeOf(log[1]));
}

struct PartialCase {
  const char* name;
  std::string existing;  // the local file before the download
  bool refuse_resume;
  int observer_resume;   // -1: no observer; else ConfirmResume's answer
  const char* range;     // the range the download asked for
};

class PartialFileTest : public HttpDownloadTest, public testing::WithParamInterface<PartialCase> {};

TEST_P(PartialFileTest, ResumesOrStartsOver) {
  const PartialCase& c = GetParam();
  ASSERT_TRUE(WriteFile(local_, c.existing));
  RecordingObserver observer;
  observer.resume_answer = c.observer_resume;
  // A negative answer passes no observer, so the choice rests on refuse_resume and the file alone.
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=20000"), c.refuse_resume, c.observer_resume < 0 ? nullptr : &observer));
  EXPECT_EQ(Pattern(0, 20000), Local());
  const std::vector<LoggedRequest> log = Log();
  // Every case makes one probe and one download; only the range they asked for differs, while the
  // result is always the whole pattern.
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(c.range, RangeOf(log[1]));
}

// "longer_than_remote" starts over from byte 0 and the file ends at 20000 bytes, so the longer
// local file is cut down; "resume_declined" and "resume_refused" overwrite the ten 'x' bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartialFileTest,
    testing::Values(PartialCase{"resume", Pattern(0, 5000), false, -1, "bytes=5000-"},
                    PartialCase{"resume_confirmed", Pattern(0, 8192), false, 1, "bytes=8192-"},
                    PartialCase{"resume_declined", std::string(10, 'x'), false, 0, "bytes=0-"},
                    PartialCase{"resume_refused", std::string(10, 'x'), true, -1, "bytes=0-"},
                    PartialCase{"longer_than_remote", std::string(30000, 'x'), false, -1, "bytes=0-"}),
    [](const testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

TEST_F(HttpDownloadTest, ACompleteFileNeedsNothingButTheProbe) {
  // The local file already holds every byte: ConfirmResume is asked, OnPrepare reports existing
  // equal to total, and there is no OnStart and no request after the probe.
  ASSERT_TRUE(WriteFile(local_, Pattern(0, 20000)));
  RecordingObserver observer;
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=20000"), false, &observer));
  EXPECT_EQ(Pattern(0, 20000), Local());
  EXPECT_EQ(1u, Log().size());
  EXPECT_EQ((std::vector<std::string>{"ConfirmResume", "OnPrepare 20000 20000", "OnFinish"}), observer.calls);
}

TEST_F(HttpDownloadTest, AnEmptyFolderInTheWayIsRemoved) {
  // An empty folder at the local path is removed, and the file is created in its place.
  ASSERT_TRUE(CreateDirectoryA(local_.c_str(), nullptr));
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=100"), false));
  EXPECT_EQ(Pattern(0, 100), Local());
}

TEST_F(HttpDownloadTest, AFolderWithContentStaysAndTheFileCannotBeOpened) {
  ASSERT_TRUE(CreateDirectoryA(local_.c_str(), nullptr));
  // A folder holding a file is not removed: Run gives UR_DOWNLOAD_CANT_OPEN_FILE with the local
  // path as detail.
  const std::string inside = local_ + "\\keep.txt";
  ASSERT_TRUE(WriteFile(inside, "keep"));
  std::string detail;
  EXPECT_EQ(UR_DOWNLOAD_CANT_OPEN_FILE, Download(Url("?size=100"), false, nullptr, &detail));
  EXPECT_EQ(local_, detail);
  std::string kept;
  EXPECT_TRUE(ReadFile(inside, &kept));
  EXPECT_EQ("keep", kept);
  // Emptying the folder lets TearDown's RemoveDirectoryA remove it.
  DeleteFileA(inside.c_str());
}

TEST_F(HttpDownloadTest, MakesTheFoldersOfTheLocalPath) {
  const std::string folder = local_;
  // None of these folders exist yet, and Download must make them. Cleanup goes innermost first
  // because RemoveDirectoryA removes only empty folders; restoring local_ lets TearDown remove the
  // outer one.
  local_ = folder + "\\sub\\dir\\file.bin";
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=100"), false));
  EXPECT_EQ(Pattern(0, 100), Local());
  DeleteFileA(local_.c_str());
  RemoveDirectoryA((folder + "\\sub\\dir").c_str());
  RemoveDirectoryA((folder + "\\sub").c_str());
  local_ = folder;
}

TEST_F(HttpDownloadTest, StopsWhenAsked) {
  RecordingObserver before_probe;
  // The first ask answers stop before the probe: the server is never asked, detail stays
  // untouched, and OnFinish still reports the stop.
  before_probe.stop_at_ask = 0;
  std::string detail = "untouched";
  EXPECT_EQ(UR_WIZARDTHREAD_USER_STOP, Download(Url("?size=100000"), false, &before_probe, &detail));
  EXPECT_EQ("untouched", detail);
  EXPECT_EQ(UR_WIZARDTHREAD_USER_STOP, before_probe.finish_result);
  EXPECT_TRUE(Log().empty()) << "nothing asked of the server";

  RecordingObserver after_one_piece;
  after_one_piece.stop_at_ask = 2;  // before the probe, before the first read, before the second
  EXPECT_EQ(UR_WIZARDTHREAD_USER_STOP, Download(Url("?size=100000"), false, &after_one_piece));
  // One piece of 8192 bytes reached the observer, and the file keeps exactly that piece.
  EXPECT_EQ(8192, after_one_piece.data_bytes);
  EXPECT_EQ(Pattern(0, 8192), Local()) << "the part stays for a later run";
}

// Pieces are written in blocks: whatever ends the transfer (its end, a stop, an early end,
// a stall) leaves exactly the pieces the observer was told of in the file, and a resume
// continues at the right byte.
struct BlockWriteCase {
  const char* name;
  const char* query;
  size_t existing;   // pattern bytes in the local file before the download
  int stop_at_ask;   // RecordingObserver::stop_at_ask
  UpdateResult result;
  int64_t length;    // the local file's length afterwards; -1: at most the bytes before the stall
};

class BlockWriteTest : public HttpDownloadTest, public testing::WithParamInterface<BlockWriteCase> {};

TEST_P(BlockWriteTest, TheFileHoldsWhatTheObserverWasToldOf) {
  const BlockWriteCase& c = GetParam();
  // Pattern(0, 0) is empty, so with existing 0 the file exists with no bytes in it.
  ASSERT_TRUE(WriteFile(local_, Pattern(0, c.existing)));
  RecordingObserver observer;
  observer.stop_at_ask = c.stop_at_ask;
  CZVHttpDownload download(false);
  // A file this size takes the WinInet fetcher; when MakeFetcher returns that one, its receive
  // time-out is lowered to 1500 through the testing hook, so the stall case ends on it.
  download.SetFetcherFactoryForTesting([](int64_t total) {
    std::unique_ptr<IZVGetHTTP> fetcher = CZVHttpDownload::MakeFetcher(total);
    if (CZVGetHTTP* wininet = dynamic_cast<CZVGetHTTP*>(fetcher.get())) wininet->SetReceiveTimeoutForTesting(1500);
    return fetcher;
  });
  ASSERT_TRUE(download.Init(Url(c.query).c_str(), local_.c_str(), &observer));
  EXPECT_EQ(c.result, download.Run(nullptr));
  const std::string local = Local();
  // A negative length is the stall case: only the bytes before the stall can be in the file, and
  // their exact count varies.
  if (c.length >= 0) {
    EXPECT_EQ(static_cast<size_t>(c.length), local.size());
  } else {
    EXPECT_LE(local.size(), 700001u);
  }
  // Whatever the length, the file must be a prefix of the pattern, so no block was written at a
  // wrong offset or padded.
  EXPECT_TRUE(local == Pattern(0, local.size())) << "the file is not the pattern";
  // The bytes told to the observer equal the bytes added: for "resumed" that is 1500000 - 300001 =
  // 1199999.
  EXPECT_EQ(static_cast<int64_t>(local.size() - c.existing), observer.data_bytes);
}

// In "resumed_then_stopped" ask 2 comes before the second read and ask 3 before the third, so two
// pieces arrive: 5 + 2 * 8192 = 16389. In "early_end_inside_a_block" all 700001 bytes stay,
// although 700001 is not a multiple of 8192.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockWriteTest,
    testing::Values(BlockWriteCase{"whole", "?size=1500000", 0, -1, UR_SUCCESS, 1500000},
                    BlockWriteCase{"resumed", "?size=1500000", 300001, -1, UR_SUCCESS, 1500000},
                    // Asks 0 and 1 come before the probe and the first read: 39 pieces arrive.
                    BlockWriteCase{"stopped_inside_a_block", "?size=1500000", 0, 40, UR_WIZARDTHREAD_USER_STOP,
                                   39 * 8192},
                    BlockWriteCase{"resumed_then_stopped", "?size=1500000", 5, 3, UR_WIZARDTHREAD_USER_STOP,
                                   5 + 2 * 8192},
                    BlockWriteCase{"early_end_inside_a_block", "?size=1500000&cut=700001&faultfrom=2", 0, -1,
                                   UR_DOWNLOAD_CANT_READ_URL, 700001},
                    BlockWriteCase{"stall_inside_a_block", "?size=1500000&stall=700001&stallfor=10&faultfrom=2", 0,
                                   -1, UR_DOWNLOAD_CANT_READ_URL, -1}),
    [](const testing::TestParamInfo<BlockWriteCase>& info) { return std::string(info.param.name); });

// The three URLs differ only in letter case, and refuse_resume makes each download start at 0. One
// probe for three separate CZVHttpDownload objects shows that the probed size outlives the object
// and that its key ignores case.
TEST_F(HttpDownloadTest, ProbesEachUrlOnceInAnyLetterCase) {
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=3000", "Case.bin"), true));
  ASSERT_EQ(UR_SUCCESS, Download(Url("?SIZE=3000", "CASE.BIN"), true));
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=3000", "case.bin"), true));
  EXPECT_EQ(Pattern(0, 3000), Local());
  const std::vector<LoggedRequest> log = Log();
  ASSERT_EQ(4u, log.size()) << "one probe and three downloads";
  for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ("bytes=0-", RangeOf(log[i]));
}

TEST_F(HttpDownloadTest, AFailedProbeIsReportedAndTriedAgain) {
  // A probe that gives no length and ignores ranges, and one that gets 404; each URL is downloaded
  // twice.
  for (const char* query : {"?size=100&length=omit&norange=1", "?size=100&status=404"}) {
    const std::string url = Url(query);
    std::string detail;
    EXPECT_EQ(UR_DOWNLOAD_CANT_OPEN_URL, Download(url, false, nullptr, &detail)) << query;
    // On UR_DOWNLOAD_CANT_OPEN_URL the detail is the URL.
    EXPECT_EQ(url, detail);
    EXPECT_EQ(UR_DOWNLOAD_CANT_OPEN_URL, Download(url, false)) << query;
  }
  EXPECT_EQ(4u, Log().size()) << "every failed probe is asked again";
}

TEST_F(HttpDownloadTest, ABodyThatEndsEarlyIsAReadFailure) {
  // The body ends after 9000 of its 20000 bytes.
  const std::string url = Url("?size=20000&cut=9000");
  std::string detail;
  EXPECT_EQ(UR_DOWNLOAD_CANT_READ_URL, Download(url, false, nullptr, &detail));
  EXPECT_EQ(url, detail);
  EXPECT_EQ(Pattern(0, 9000), Local()) << "the part stays for a later run";
}

TEST_F(HttpDownloadTest, AServerThatIgnoresRangesIsFetchedAgainFromTheStart) {
  // The server answers the range request with the whole file. The manager prepares again from 0,
  // and data_bytes of exactly 20000 shows the ignored answer's bytes never reached the observer.
  ASSERT_TRUE(WriteFile(local_, Pattern(0, 5000)));
  RecordingObserver observer;
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=20000&norange=1"), false, &observer));
  EXPECT_EQ(Pattern(0, 20000), Local());
  EXPECT_EQ((std::vector<std::string>{"ConfirmResume", "OnPrepare 20000 5000", "OnPrepare 20000 0",
                                      "OnStart 20000 0", "OnFinish"}),
            observer.calls);
  EXPECT_EQ(20000, observer.data_bytes);
  const std::vector<LoggedRequest> log = Log();
  ASSERT_EQ(3u, log.size()) << "the probe, the range it ignored, the whole file";
  EXPECT_EQ("bytes=5000-", RangeOf(log[1]));
  EXPECT_EQ("bytes=0-", RangeOf(log[2]));
}

TEST_F(HttpDownloadTest, ASizeLimitRefusesALargerFileBeforeItIsFetched) {
  struct Case {
    int64_t limit;
    UpdateResult result;
  } cases[] = {{20000, UR_SUCCESS}, {19999, UR_DOWNLOAD_CANT_OPEN_URL}};
  for (const Case& c : cases) {
    // Each limit gets its own file name, so each case has its own URL, its own probe and its own
    // log filter. A limit equal to the size passes; one byte less is refused after only the probe,
    // with the URL as detail.
    const std::string url = Url("?size=20000", "limit" + std::to_string(c.limit) + ".bin");
    CZVHttpDownload download(true);
    download.SetSizeLimit(c.limit);
    ASSERT_TRUE(download.Init(url.c_str(), local_.c_str(), nullptr));
    std::string detail;
    EXPECT_EQ(c.result, download.Run(&detail)) << c.limit;
    EXPECT_EQ(c.result == UR_SUCCESS ? "" : url, detail) << c.limit;
    EXPECT_EQ(c.result == UR_SUCCESS ? 2u : 1u, FaultLog(UniquePrefix() + "limit" + std::to_string(c.limit)).size())
        << "nothing but the probe when refused";
  }
}

// The size is probed once per process: a file that changes on the server afterwards is
// refused, never written to its old length or past it.
TEST_F(HttpDownloadTest, AFileThatChangedSinceItWasProbedIsRefused) {
  // The file sits in the nginx server's www folder so the test can change it between downloads;
  // the first download records the size 3000.
  std::string folder = zvnettest::Servers().www + "\\changing";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string remote = folder + "\\" + name + ".bin";
  const std::string url = zvnettest::NginxUrl("/changing/" + name + ".bin");
  ASSERT_TRUE(WriteFile(remote, Pattern(0, 3000)));
  ASSERT_EQ(UR_SUCCESS, Download(url, true));
  // Growing to 5000 and shrinking to 1000 are both refused, and the local file is left with no
  // bytes.
  for (const size_t size : {size_t{5000}, size_t{1000}}) {
    ASSERT_TRUE(WriteFile(remote, Pattern(0, size)));
    EXPECT_EQ(UR_DOWNLOAD_CANT_OPEN_URL, Download(url, true)) << size;
    std::string local;
    ASSERT_TRUE(ReadFile(local_, &local));
    EXPECT_EQ(0u, local.size()) << size;
  }
  DeleteFileA(remote.c_str());
}

// Run before a successful Init gives UR_DOWNLOAD_CANT_INIT and leaves detail alone; Init rejects a
// null or empty URL or local path, and after those refusals Run still cannot start.
TEST_F(HttpDownloadTest, RunsOnlyAfterInit) {
  CZVHttpDownload download(false);
  std::string detail = "untouched";
  EXPECT_EQ(UR_DOWNLOAD_CANT_INIT, download.Run(&detail));
  EXPECT_EQ("untouched", detail);
  EXPECT_FALSE(download.Init(nullptr, local_.c_str(), nullptr));
  EXPECT_FALSE(download.Init("", local_.c_str(), nullptr));
  EXPECT_FALSE(download.Init(Url("").c_str(), nullptr, nullptr));
  EXPECT_FALSE(download.Init(Url("").c_str(), "", nullptr));
  EXPECT_EQ(UR_DOWNLOAD_CANT_INIT, download.Run(nullptr));
}

// Near the 2 GiB line: the remote size picks the fetcher, and a sparse local file that lacks
// only its last bytes is resumed without moving the rest.
struct BigCase {
  const char* name;
  int64_t size;
  // Whether the download request should carry kSocketAgent.
  bool socket_fetcher;
};

class BigFileTest : public HttpDownloadTest, public testing::WithParamInterface<BigCase> {};

TEST_P(BigFileTest, ResumesNearTheEndWithTheRightFetcher) {
  const BigCase& c = GetParam();
  const int64_t missing = 5000;
  {
    // The scope closes the file before the download opens it; Truncate sets its length to all but
    // the last missing bytes.
    CZVFile sparse;
    ASSERT_TRUE(sparse.Open(local_.c_str(), CZVFile::kCreateEmpty));
    ASSERT_TRUE(sparse.Truncate(c.size - missing, CZVFile::kBegin));
  }
  ASSERT_EQ(UR_SUCCESS, Download(Url("?size=" + std::to_string(c.size)), false));

  CZVFile result;
  ASSERT_TRUE(result.Open(local_.c_str(), CZVFile::kRead));
  EXPECT_EQ(c.size, result.GetSize());
  // Only the tail is compared, against the pattern at its absolute offset; FirstPatternMismatch
  // must return tail.size(), so no byte mismatched.
  ASSERT_TRUE(result.Seek(c.size - missing, CZVFile::kBegin));
  std::vector<char> tail(missing);
  DWORD got = 0;
  ASSERT_TRUE(::ReadFile(result.GetHandle(), tail.data(), static_cast<DWORD>(missing), &got, nullptr));
  ASSERT_EQ(static_cast<DWORD>(missing), got);
  EXPECT_EQ(tail.size(), FirstPatternMismatch(tail.data(), tail.size(), static_cast<uint64_t>(c.size - missing)));
  result.Close();

  const std::vector<LoggedRequest> log = zvnettest::FaultLogAnswered(UniquePrefix(), 1);
  ASSERT_EQ(2u, log.size());
  // The range starts at the first missing byte, and the server sent just those 5000 bytes.
  EXPECT_EQ("bytes=" + std::to_string(c.size - missing) + "-", RangeOf(log[1]));
  EXPECT_EQ(missing, log[1].sent);
  EXPECT_EQ(c.socket_fetcher, log[1].head.find(kSocketAgent) != std::string::npos) << log[1].head;
}

// 2147483646 is taken by WinInet, while 2147483647 and the size past 4 GiB (5 GiB plus 12345) are
// taken by the socket fetcher.
INSTANTIATE_TEST_SUITE_P(Cases, BigFileTest,
                         testing::Values(BigCase{"wininet_below_2_gib", 2147483646, false},
                                         BigCase{"socket_from_2_gib", 2147483647, true},
                                         BigCase{"socket_past_4_gib", 5368709120LL + 12345, true}),
                         [](const testing::TestParamInfo<BigCase>& info) { return std::string(info.param.name); });

// Slow: the socket fetcher's real 50-second wait, seen by the fetcher itself (15) and by the
// download manager (3504) at the same time. Registered as a CTest test of its own.
TEST_F(HttpDownloadTest, SlowStallEndsInAReadFailureAfter50Seconds) {
  // This size makes the manager pick the socket fetcher.
  const int64_t size = 2147483647;
  {
    CZVFile sparse;
    ASSERT_TRUE(sparse.Open(local_.c_str(), CZVFile::kCreateEmpty));
    ASSERT_TRUE(sparse.Truncate(size - 1000, CZVFile::kBegin));
  }
  ZVFetchResult fetch_result = -1;
  uint32_t fetched = 0;
  // The direct fetcher runs on its own thread so both waits overlap and the test waits about 50
  // seconds once, not twice; join comes after the download so the two run together.
  std::thread direct([&] {
    CZVGetHTTPForBigFile fetcher;
    std::vector<char> piece(8192);
    // It opens 1000 bytes short of the end, and the server sends 100 bytes before it stalls, so
    // Read returns with those 100 and the time-out.
    if (fetcher.Open(Url("?size=2147483647&stall=100", "direct.bin").c_str(), size - 1000) == ZVFR_SUCCESS) {
      fetch_result = fetcher.Read(piece.data(), static_cast<uint32_t>(piece.size()), &fetched);
    }
  });
  const std::string url = Url("?size=2147483647&stall=100");
  std::string detail;
  // GetTickCount counts milliseconds; the unsigned subtraction stays right across its wrap.
  const DWORD start = GetTickCount();
  const UpdateResult result = Download(url, false, nullptr, &detail);
  const DWORD waited = GetTickCount() - start;
  direct.join();

  EXPECT_EQ(ZVFR_RECEIVE_TIMEOUT, fetch_result);
  EXPECT_EQ(100u, fetched);
  EXPECT_EQ(UR_DOWNLOAD_CANT_READ_URL, result);
  EXPECT_EQ(url, detail);
  EXPECT_GE(waited, 49000u) << "the whole time-out was waited";
  CZVFile local;
  ASSERT_TRUE(local.Open(local_.c_str(), CZVFile::kRead));
  // The file grows by exactly the 100 bytes that came before the stall.
  EXPECT_EQ(size - 1000 + 100, local.GetSize()) << "the bytes that came before the stall are kept";
}

}  // namespace
