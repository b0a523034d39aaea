#pragma once

// The test install home of a CIM client: the client certificate and key in
// <home>/bin and the test CA as the trust store setting. Written before the
// settings are first read (they are read once per process).

#include "compat/cim/CimServerFixture.h"

namespace cimtest {

void installClientIdentity(const Certificates& certificates);

} // namespace cimtest
