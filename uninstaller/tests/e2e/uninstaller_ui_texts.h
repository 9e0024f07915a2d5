// What ZVUninst18 shows, as its end-to-end tests and its benchmark read it: the texts of its
// windows and message boxes (UTF-8 here; the program shows them in the Korean code page) and
// the ids of its status controls.
#pragma once

#include <string>

namespace zve2e {

// The program's texts (UTF-8 here; the program shows them in the Korean code page).
inline const std::string kConfirmText = u8"프로그램이 설치된 폴더 내의 모든 파일이 삭제됩니다. 정말로 제거하시겠습니까?";
inline const std::string kDeletingLabel = u8"파일을 삭제합니다.";
inline const std::string kNotFoundCaption = u8"프로그램 삭제 오류";
inline const std::string kSearchingLabel = u8"항목을 검색 중입니다..";
inline const std::string kDoneText = u8"게임 삭제를 성공적으로 완료 하셨습니다.";
inline const std::string kDoneCaption = u8"게임이 삭제 되었습니다.";
inline const std::string kTitleSuffix = u8" 삭제";
inline const std::string kMainClass = "ZarvoUninstaller";
inline const std::string kFolderLeftCaption = u8"게임 폴더를 삭제하지 않았습니다";
inline const std::string kEntriesLeftCaption = u8"일부 항목을 삭제하지 못했습니다";

// Why a folder was left in place, as the program says it.
inline const std::string kReasonNotAbsolute = u8"드라이브부터 시작하는 전체 경로가 아닙니다.";
inline const std::string kReasonStreamName = u8"경로에 스트림 이름(:)이 들어 있습니다.";
inline const std::string kReasonTrailingDotOrBlank = u8"경로의 한 부분이 공백이나 마침표로 끝납니다.";
inline const std::string kReasonLocalShare = u8"관리용 공유이거나 이 컴퓨터 자신을 가리키는 네트워크 경로입니다.";
inline const std::string kReasonInsideWindows = u8"Windows 폴더이거나 그 안에 있는 폴더입니다.";
inline const std::string kReasonProtectedFolder = u8"시스템이나 사용자의 주요 폴더이거나, 그런 폴더를 담고 있습니다.";

inline std::string FolderLeftText(const std::string& folder, const std::string& reason) {
  return u8"게임 폴더를 삭제하지 않고 그대로 두었습니다.\n\n폴더: " + folder + u8"\n이유: " + reason;
}

inline std::string EntriesLeftText(const std::string& folder) {
  return u8"게임을 삭제했지만 지우지 못한 항목이 남아 있습니다.\n사용 중인 프로그램을 닫은 뒤 남은 폴더를 직접 지워 주세요.\n\n폴더: " +
         folder;
}

inline std::string NotFoundText(const std::string& game) {
  return "'" + game + u8"'항목을 시스템에서 찾지 못 했습니다.\n 프로그램 추가/삭제 항목만 삭제가 가능합니다.\n 삭제 하시겠습니까?";
}

enum ControlId { kProgress = 1000, kFileLabel = 1001, kFolderLabel = 1002, kItemLabel = 1003 };

}  // namespace zve2e
