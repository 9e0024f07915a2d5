// What the starter's registration script writes, as the registry dumps of its tests show
// keys and values: "<path>" for a key, "<path>|<name>=s:<text>" or "=d:<number>" for a value
// ("@" names the default value). Shared by the registrar's tests and the registration tests
// under Wine.
#pragma once

#include <string>
#include <vector>

namespace zvstartertest {

constexpr char kAppIdKey[] = "AppID\\{3B8D5F27-94E2-4c6a-A17D-52E0C8B94F16}";
constexpr char kClassKey[] = "CLSID\\{6C3E9A41-2F7B-4D18-9E05-B1A47C2D8F63}";
constexpr char kCategoriesKey[] = "CLSID\\Component Categories";

// Every key and value below the keys the script owns (the AppID and class keys, the DLL's
// AppID entry, both ProgIDs and the two categories), module_path standing for %MODULE%.
inline std::vector<std::string> ExpectedRegistration(const std::string& module_path) {
  const std::string app = kAppIdKey;
  const std::string cls = kClassKey;
  const std::string cat1 = std::string(kCategoriesKey) + "\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
  const std::string cat2 = std::string(kCategoriesKey) + "\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}";
  const std::string clsid = "{6C3E9A41-2F7B-4D18-9E05-B1A47C2D8F63}";
  const std::string appid = "{3B8D5F27-94E2-4c6a-A17D-52E0C8B94F16}";
  return {
      app,
      app + "|@=s:ZarvoStarter26 Class",
      app + "|DllSurrogate=s:",
      "AppID\\ZVStarter26.DLL",
      "AppID\\ZVStarter26.DLL|AppID=s:" + appid,
      "ZVStarter.ZarvoStarter.26",
      "ZVStarter.ZarvoStarter.26|@=s:ZarvoStarter26 Class",
      "ZVStarter.ZarvoStarter.26\\CLSID",
      "ZVStarter.ZarvoStarter.26\\CLSID|@=s:" + clsid,
      "ZVStarter.ZarvoStarter26",
      "ZVStarter.ZarvoStarter26|@=s:ZarvoStarter26 Class",
      "ZVStarter.ZarvoStarter26\\CLSID",
      "ZVStarter.ZarvoStarter26\\CLSID|@=s:" + clsid,
      "ZVStarter.ZarvoStarter26\\CurVer",
      "ZVStarter.ZarvoStarter26\\CurVer|@=s:ZVStarter.ZarvoStarter.26",
      cat1,
      cat1 + "|@=s:0",
      cat1 + "\\800",
      cat1 + "\\800|@=s:Safe for scripting",
      cat2,
      cat2 + "|@=s:0",
      cat2 + "\\800",
      cat2 + "\\800|@=s:Safe for initializing",
      cls,
      cls + "|@=s:ZarvoStarter26 Class",
      cls + "|AppID=s:" + appid,
      cls + "|LocalizedString=s:@" + module_path + ",-101",
      cls + "\\Implemented Categories",
      cls + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
      cls + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}",
      cls + "\\ProgID",
      cls + "\\ProgID|@=s:ZVStarter.ZarvoStarter.26",
      cls + "\\VersionIndependentProgID",
      cls + "\\VersionIndependentProgID|@=s:ZVStarter.ZarvoStarter26",
      cls + "\\Programmable",
      cls + "\\InprocServer32",
      cls + "\\InprocServer32|@=s:" + module_path,
      cls + "\\InprocServer32|ThreadingModel=s:Apartment",
      cls + "\\TypeLib",
      cls + "\\TypeLib|@=s:{6C3E9A43-2F7B-4D18-9E05-B1A47C2D8F63}",
      cls + "\\Elevation",
      cls + "\\Elevation|Enabled=d:1",
  };
}

}  // namespace zvstartertest
