// CZVUpdateWizardApp: the whole life of the update wizard, run from its entry point. It makes
// sure that one copy runs, takes the run parameters over, plants the portal's cookies, names
// the browser, checks the two addresses, shows the update dialog, and hands over to the run
// wizard or reports the one failure. Main thread only.
#pragma once

class CZVUpdateWizardApp {
 public:
  CZVUpdateWizardApp() = default;
  virtual ~CZVUpdateWizardApp() = default;
  CZVUpdateWizardApp(const CZVUpdateWizardApp&) = delete;
  CZVUpdateWizardApp& operator=(const CZVUpdateWizardApp&) = delete;

  // Does everything; returns false, so the process ends when it returns.
  virtual bool InitInstance();
};
