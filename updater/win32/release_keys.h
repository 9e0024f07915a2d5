// The public keys whose release signatures this build of the update wizard accepts. Each
// program defines them in its own release_keys.cpp object: the shipped one from the portal
// configuration (ZV_PORTAL_RELEASE_KEYS), a test build from its own header. None built in:
// releases are not signed and no signature is asked for.
#pragma once

#include <vector>

#include "release_signature.h"

// The built-in keys that read as keys (the configuration checks them when the build is set
// up, so none is dropped in practice).
std::vector<ZVReleasePublicKey> BuiltInReleaseKeys();
