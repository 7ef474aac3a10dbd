#pragma once

namespace Engine::Detail {

/// libcurl's global set-up, done once per process before the first handle, whichever service comes first.
void InitialiseCurlOnce();

}  // namespace Engine::Detail
