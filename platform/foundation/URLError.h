#pragma once
// The error domain and codes of failed HTTP exchanges (transport failures, not HTTP statuses).
namespace platform::URLError {

inline constexpr const char* kDomain = "URLErrorDomain";
inline constexpr long kUnknown = -1;
inline constexpr long kCancelled = -999;
inline constexpr long kBadURL = -1000;
inline constexpr long kTimedOut = -1001;
inline constexpr long kUnsupportedURL = -1002;
inline constexpr long kCannotFindHost = -1003;
inline constexpr long kCannotConnectToHost = -1004;
inline constexpr long kNetworkConnectionLost = -1005;
inline constexpr long kHTTPTooManyRedirects = -1007;
inline constexpr long kResourceUnavailable = -1008;
inline constexpr long kSecureConnectionFailed = -1200;
inline constexpr long kServerCertificateUntrusted = -1202;
inline constexpr long kCannotDecodeContentData = -1016;
// The address (or a redirect's) is plain http to another machine where only https may go.
inline constexpr long kSecureConnectionRequired = -1022;
// A request that sends a body (POST and the like) was redirected to another origin; it is not
// followed, so that the body never reaches a server it was not meant for.
inline constexpr long kRedirectToOtherOriginRefused = -1024;
// The answer is longer than the request allows (URLRequest::maximumResponseLength).
inline constexpr long kDataLengthExceedsMaximum = -1103;

}  // namespace platform::URLError
