// Resource ids of the update wizard, shared by its resource script and its code.
#pragma once

// Messages.
#define IDS_SCRIPT_NETWORK_FAILURE 7   // "%s (0x0N)" is formatted around it
#define IDS_CAPTION_ERROR 8
#define IDS_CAPTION_SCRIPT_LINE 9
#define IDS_SCRIPT_NO_HEADER 10
#define IDS_SCRIPT_NO_PROGRAM_NAME 11
#define IDS_SCRIPT_PROGRAM_MISMATCH 12
#define IDS_SCRIPT_NO_INSTALL_URL 13
#define IDS_BAD_PARAMETERS 20
#define IDS_BAD_URL 23
#define IDS_WIZARD_START_FAILED 29     // formatted with the file name and the launch code
#define IDS_CANNOT_RUN_GAME 30
#define IDS_RELEASE_NOT_VERIFIED 31    // a release whose signature is missing or wrong
#define IDS_RELEASE_OLDER 32           // a release older than one already accepted
#define IDS_DIALOG_CAPTION 57300
#define IDS_APP_TITLE 57344
#define IDS_SCRIPT_INTERNET_FAILURE 57381

// The update dialog and its pictures.
#define IDD_UPDATE_WIZARD 102
#define IDI_UPDATE_WIZARD 128
#define IDB_BACKGROUND 135
#define IDB_CANCEL_STRIP 136
#define IDB_BUSY_FIRST 139             // five frames, 139 to 143
#define IDB_BUSY_COUNT 5
