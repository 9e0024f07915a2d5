# The portal a build of the kit serves: host names and addresses that the programs build in.
# Every value is a cache variable, so a portal sets its own with -D<name>=<value> when it
# configures; the defaults are invented names under the reserved ".example" domain. The
# values end up in one generated header, portal_config.h (updater/config/portal_config.h.in).
#
# The programs compare URL prefixes over the whole configured base, so names of any length
# work. A portal keeps its patch servers, delivery host and statistics host inside its cookie
# domain (so the log-in cookies reach them), and its update pages inside one of the accepted
# domain suffixes.

set(ZV_PORTAL_PATCH_HOST_1 "gamepatch01.zarvo.example" CACHE STRING
  "First patch server (port 30109): the script URL must start with http://<host>:30109/")
set(ZV_PORTAL_PATCH_HOST_2 "gamepatch02.zarvo.example" CACHE STRING
  "Second patch server (port 49254), tried when the first fails")
set(ZV_PORTAL_PATCH_HOST_3 "gamepatch03.zarvo.example" CACHE STRING
  "Third patch server (port 28547), tried when the second fails")
set(ZV_PORTAL_CDN_HOST "download-cdn.zarvo.example" CACHE STRING
  "Content-delivery host: run wizard archives under http://<host>/Common/")
set(ZV_PORTAL_TEST_SERVER "172.16.100.200" CACHE STRING
  "Internal test server's IPv4 address: run wizard archives under http://<address>/")
set(ZV_PORTAL_TEST_NETWORK "172.16.10." CACHE STRING
  "Internal test network: the first three octets with their dots; scripts there are fetched once")
set(ZV_PORTAL_WEB_URL "http://www.zarvo.example" CACHE STRING
  "The portal's main web address, under which the log-in cookies are set")
set(ZV_PORTAL_COOKIE_DOMAIN ".zarvo.example" CACHE STRING
  "Domain of the log-in cookies, with its leading dot")
set(ZV_PORTAL_DOMAIN_SUFFIX_1 ".zarvo.example" CACHE STRING
  "Accepted domain suffix of update URLs (with its leading dot)")
set(ZV_PORTAL_DOMAIN_SUFFIX_2 ".zarvogames.example" CACHE STRING
  "Accepted domain suffix of update URLs (with its leading dot)")
set(ZV_PORTAL_DOMAIN_SUFFIX_3 ".zarvo-play.example" CACHE STRING
  "Accepted domain suffix of update URLs (with its leading dot)")
set(ZV_PORTAL_REPORT_HOST "stats.zarvo.example" CACHE STRING
  "Host of the default statistics page, used when a start names none")

# Pages allowed to drive the starter control: "scheme://domain" (the domain and its
# subdomains) or "scheme://*.domain" (subdomains only), separated by spaces. By default the
# portal's own domains over https, and over http the cookie domain, where the web address is.
string(REGEX REPLACE "^\\." "" _zv_origin_1 "${ZV_PORTAL_DOMAIN_SUFFIX_1}")
string(REGEX REPLACE "^\\." "" _zv_origin_2 "${ZV_PORTAL_DOMAIN_SUFFIX_2}")
string(REGEX REPLACE "^\\." "" _zv_origin_3 "${ZV_PORTAL_DOMAIN_SUFFIX_3}")
string(REGEX REPLACE "^\\." "" _zv_origin_web "${ZV_PORTAL_COOKIE_DOMAIN}")
set(ZV_PORTAL_PAGE_ORIGINS
  "https://${_zv_origin_1} https://${_zv_origin_2} https://${_zv_origin_3} http://${_zv_origin_web}"
  CACHE STRING "Page origins allowed to script the starter control (space-separated)")
if(NOT ZV_PORTAL_PAGE_ORIGINS MATCHES "^[ ]*[A-Za-z][A-Za-z0-9+.-]*://(\\*\\.)?[A-Za-z0-9_.-]+([ ]+[A-Za-z][A-Za-z0-9+.-]*://(\\*\\.)?[A-Za-z0-9_.-]+)*[ ]*$")
  message(FATAL_ERROR "ZV_PORTAL_PAGE_ORIGINS is not a list of scheme://domain entries: ${ZV_PORTAL_PAGE_ORIGINS}")
endif()

# Release signing (optional). Public Ed25519 keys, each as 64 hex digits (what
# `zvpublish keygen` prints), separated by ';'. With none, the update wizard asks for no
# signature, as before; with one or more, it accepts a release only when one of them signed
# it. Two keys let a portal rotate: build the new key in beside the old, sign with the new,
# and drop the old one from a later build.
set(ZV_PORTAL_RELEASE_KEYS "" CACHE STRING
  "Public keys of the portal's release signatures: 64 hex digits each, separated by ';' (empty: unsigned)")
set(ZV_PORTAL_RELEASE_KEYS_LIST "")
foreach(_zv_key IN LISTS ZV_PORTAL_RELEASE_KEYS)
  string(STRIP "${_zv_key}" _zv_key)
  if(_zv_key STREQUAL "")
    continue()
  endif()
  if(NOT _zv_key MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "ZV_PORTAL_RELEASE_KEYS: \"${_zv_key}\" is not hex digits (a public key is 64 of them)")
  endif()
  string(LENGTH "${_zv_key}" _zv_key_length)
  if(NOT _zv_key_length EQUAL 64)
    message(FATAL_ERROR "ZV_PORTAL_RELEASE_KEYS: \"${_zv_key}\" has ${_zv_key_length} hex digits, not 64")
  endif()
  string(APPEND ZV_PORTAL_RELEASE_KEYS_LIST "\"${_zv_key}\", ")
endforeach()

set(_zv_portal_header_dir ${CMAKE_BINARY_DIR}/generated/portal)
configure_file(${PROJECT_SOURCE_DIR}/updater/config/portal_config.h.in
  ${_zv_portal_header_dir}/portal_config.h @ONLY)
add_library(zv_portal_config INTERFACE)
target_include_directories(zv_portal_config INTERFACE ${_zv_portal_header_dir})
