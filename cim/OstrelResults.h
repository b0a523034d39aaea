#pragma once

// Result codes of the CIM command library (beside the return codes that a
// host's command service answers).

namespace ostrel {

enum Result : int {
    kSuccess = 0,
    kConnectFailed = 2305,
    kDisconnectFailed = 2306,
    kNoWritePermission = 2307,
    kLookupFailed = 2308, // also: no command service serves the controller
    kNoPassthroughBlock = 2309,
    kNoMemory = 2310,
    kEncodingFailed = 2311,
    kDecodingFailed = 2312,
    kCommandException = 2313,
};

} // namespace ostrel
