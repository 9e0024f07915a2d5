// Entry point of ZVUpdate26.exe.
#include <windows.h>

#include "update_wizard_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  CZVUpdateWizardApp app;
  app.InitInstance();
  return 0;
}
