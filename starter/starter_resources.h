// Resource ids of ZVStarter26.dll, shared by its resource script and its code.
#pragma once

// The display name the elevation prompt shows ("@<module>,-101").
#define IDS_STARTER_DISPLAY_NAME 101

// Why a start of the update wizard failed: the detail line under IDS_UPDATER_START_FAILED.
#define IDS_DETAIL_NO_RESOURCES 59396
#define IDS_DETAIL_UNKNOWN_ERROR 59397
#define IDS_DETAIL_HANDOVER_FAILED 59398
#define IDS_DETAIL_BAD_FORMAT 59399
#define IDS_DETAIL_BAD_PATH 59400
#define IDS_DETAIL_FILE_NOT_FOUND 59401
// "The updater (%s) cannot be run" and "run parameters are missing".
#define IDS_UPDATER_START_FAILED 59402
#define IDS_MISSING_PARAMS 59403

// The registration script, of resource type "REGISTRY".
#define IDR_REGISTRATION_TREE 101
// The type library, of resource type "TYPELIB".
#define IDR_TYPE_LIBRARY 1
