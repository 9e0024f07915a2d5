// The starter control's site lock: it learns the address of the page that hosts the control
// from the site the browser gives it, and tells the control whether that page may drive it.
//
// Security: a control marked safe for scripting can be created by any page. A site that leads
// to a web page (a document, or a browser object) makes the control serve only when the page's
// address matches the portal's list (page_origin.h); a page whose address cannot be read counts
// as outside the list, and a refusal lasts for the control's life. Without a site, or with the
// site of a local scripting host (which leads to no page), the control serves as it always
// has. Apartment model: one thread uses it.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string>
#include <vector>

#include "com_owner.h"
#include "page_origin.h"

class CPageSiteLock {
 public:
  // The lock with the built-in list of the portal's page origins.
  CPageSiteLock();

  // IObjectWithSite's two calls. SetSite keeps its own reference; nullptr lets it go (and the
  // control serves as without a site, unless it has refused). A site not yet judged is judged
  // before it is replaced or let go.
  void SetSite(IUnknown* site);
  HRESULT GetSite(REFIID iid, void** object) const;

  // False while the control must serve no one: the hosting page is outside the list.
  bool Allows();

 private:
  enum class State { kUnsited, kUnchecked, kAllowed, kRefused };

  std::vector<PageOriginRule> rules_;
  TComPtr<IUnknown> site_;
  State state_ = State::kUnsited;
};

// What a site tells of the page that hosts the control. is_page: the site leads to a document
// or a browser object. address: the document's address (the page that holds the control, a
// frame's own one included), or else the browser's location; empty when neither tells one.
struct SitePage {
  bool is_page = false;
  std::wstring address;
};
SitePage ReadSitePage(IUnknown* site);
