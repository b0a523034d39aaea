#pragma once

// The service location calls the discovery library makes: open a handle,
// register and deregister a service URL with its attribute list, find the
// URLs of a service type and read a URL's attributes (SLPv2, RFC 2608).
//
// Handles are synchronous only: every callback runs on the calling thread
// before the call returns, and a call on a handle from inside one of its own
// callbacks answers SLP_HANDLE_IN_CALLBACK. Registrations live in a
// process-wide service agent (no separate daemon): the first one starts the
// listener on the SLP port, the last deregistration stops it.

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    SLP_LAST_CALL = 1,
    SLP_OK = 0,
    SLP_LANGUAGE_NOT_SUPPORTED = -1,
    SLP_PARSE_ERROR = -2,
    SLP_INVALID_REGISTRATION = -3,
    SLP_SCOPE_NOT_SUPPORTED = -4,
    SLP_AUTHENTICATION_ABSENT = -6,
    SLP_AUTHENTICATION_FAILED = -7,
    SLP_INVALID_UPDATE = -13,
    SLP_REFRESH_REJECTED = -15,
    SLP_NOT_IMPLEMENTED = -17,
    SLP_BUFFER_OVERFLOW = -18,
    SLP_NETWORK_TIMED_OUT = -19,
    SLP_NETWORK_INIT_FAILED = -20,
    SLP_MEMORY_ALLOC_FAILED = -21,
    SLP_PARAMETER_BAD = -22,
    SLP_NETWORK_ERROR = -23,
    SLP_INTERNAL_SYSTEM_ERROR = -24,
    SLP_HANDLE_IN_CALLBACK = -25,
    SLP_TYPE_ERROR = -26
} SLPError;

typedef enum { SLP_FALSE = 0, SLP_TRUE = 1 } SLPBoolean;

typedef struct SlpHandleState* SLPHandle;

// The parts of a service URL "service:type://host:port/rest".
typedef struct {
    char* s_pcSrvType;   // "service:type"
    char* s_pcHost;      // host name or address, without brackets
    int s_iPort;         // 0 when the URL names none
    char* s_pcNetFamily; // "" (IP)
    char* s_pcSrvPart;   // what follows host and port ("/rest"), may be ""
} SLPSrvURL;

typedef void SLPRegReport(SLPHandle handle, SLPError error, void* cookie);
// Once per URL with SLP_OK, then once with SLP_LAST_CALL and no URL (or once
// with the error that ended the search). SLP_FALSE stops the calls.
typedef SLPBoolean SLPSrvURLCallback(SLPHandle handle, const char* serviceUrl, unsigned short lifetime,
                                     SLPError error, void* cookie);
// Once with the attribute list and SLP_OK, then once with SLP_LAST_CALL (or
// once with the error that ended the request).
typedef SLPBoolean SLPAttrCallback(SLPHandle handle, const char* attributes, SLPError error, void* cookie);

// Only "en" (or null/empty, meaning "en") and isAsync SLP_FALSE are served.
SLPError SLPOpen(const char* language, SLPBoolean isAsync, SLPHandle* handle);
void SLPClose(SLPHandle handle);
// Registers (or, with fresh set, replaces) the URL with its attribute list,
// kept byte for byte. The service type comes from the URL.
SLPError SLPReg(SLPHandle handle, const char* serviceUrl, unsigned short lifetime, const char* serviceType,
                const char* attributes, SLPBoolean fresh, SLPRegReport* callback, void* cookie);
SLPError SLPDereg(SLPHandle handle, const char* serviceUrl, SLPRegReport* callback, void* cookie);
// Null scope list: "DEFAULT"; null filter: none.
SLPError SLPFindSrvs(SLPHandle handle, const char* serviceType, const char* scopeList, const char* filter,
                     SLPSrvURLCallback* callback, void* cookie);
// All attributes of the URL; attribute ids other than the empty list are refused.
SLPError SLPFindAttrs(SLPHandle handle, const char* serviceUrl, const char* scopeList,
                      const char* attributeIds, SLPAttrCallback* callback, void* cookie);
// One block, released with SLPFree.
SLPError SLPParseSrvURL(const char* serviceUrl, SLPSrvURL** parsed);
void SLPFree(void* memory);

#ifdef __cplusplus
}
#endif
