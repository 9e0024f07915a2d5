// The update wizard's texts and message boxes: string-table texts, the message with a code
// line, the script fetch's error boxes, and the removal of stray quit messages.
// Any thread may call these; a message box blocks only its caller.
#pragma once

#include <windows.h>

#include <string>

#include "update_result.h"

// The program's string id as ANSI text; empty when it is missing.
std::string LoadResourceText(UINT id);

// Shows string id with the code line ("\r\n\r\nCode: " and the code's name) under the
// dialog caption, without owner. Nothing is shown when the string is missing.
void ShowCodeMessage(UINT id, UpdateResult code);

// Shows text top-most with style (an icon and buttons); an empty caption becomes the dialog
// caption. Returns the box's answer.
int ShowError(HWND owner, const std::string& text, const std::string& caption, UINT style);

// Removes every pending quit message from the calling thread's queue, so that a quit posted
// while a dialog ran cannot end a later one.
void DrainQuitMessages();
