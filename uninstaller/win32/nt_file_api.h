// The native file calls the deletion uses where the Win32 layer has no equivalent on every
// supported system: opening an entry relative to an opened folder, listing a folder from its
// handle, and marking an opened object for deletion. All exist in ntdll since Windows 2000.
#pragma once

#include <windows.h>
#include <winternl.h>

constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kStatusObjectNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kStatusObjectPathNotFound = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043);

struct DispositionInformation {
  BOOLEAN DeleteFile;
};

extern "C" {
NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apc_routine, PVOID apc_context,
                                    PIO_STATUS_BLOCK io_status, PVOID buffer, ULONG length,
                                    FILE_INFORMATION_CLASS information_class, BOOLEAN return_single_entry,
                                    PUNICODE_STRING file_name, BOOLEAN restart_scan);
}
