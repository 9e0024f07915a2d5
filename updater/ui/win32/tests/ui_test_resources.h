// Resource ids of the window tests' program.
#pragma once

#define IDB_TEST_ALL_KEY 201
#define IDB_TEST_STRIP4 202
#define IDB_TEST_STRIP2 203
#define IDB_TEST_SHAPE 204

#define IDD_TEST_BUTTONS 300
#define IDD_TEST_MODAL 301

#define IDC_TEST_STRIP_BUTTON 1001
#define IDC_TEST_CHECK_BOX 1002
#define IDC_TEST_PLAIN_BUTTON 1003
#define IDC_TEST_OTHER 1004
