// FCGIHTTPCommand: the child commands through which plugins call each other
// in process. A child has no FastCGI request, status 400, the cloned flag,
// the parent's URI prefix, fresh copies of the parent's request cookies and a
// REST API key with the given verb and authentication flag.
#include "http/FCGIHTTPCommand.h"

#include "utils/Logger.h"

namespace http {

namespace {

// The query of a key's URI: between the first "?" and the next "?" or the end.
std::string queryOf(const std::string& uri)
{
    std::string::size_type start = uri.find('?');
    if (start == std::string::npos) {
        return std::string();
    }
    std::string::size_type end = uri.find('?', start + 1);
    return uri.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::string pathOf(const std::string& uri)
{
    return uri.substr(0, uri.find('?'));
}

} // namespace

std::unique_ptr<FCGIHTTPCommand> FCGIHTTPCommand::makeChild(const RestApi& key, const std::string& path) const
{
    std::unique_ptr<FCGIHTTPCommand> child(new FCGIHTTPCommand(nullptr, m_uriPrefix));
    child->m_cloned = true;
    for (const std::unique_ptr<Cookie>& cookie : m_requestCookies) {
        std::string text = cookie->to_string();
        if (text.empty()) {
            continue;
        }
        if (Cookie* copy = Cookie::create(text)) {
            child->m_requestCookies.emplace_back(copy);
        }
    }
    child->setRequestURI(path);
    child->m_restApi = std::make_unique<RestApi>(key.get_verb(), path, key.isAuthenticationRequired());
    return child;
}

std::unique_ptr<FCGIHTTPCommand> FCGIHTTPCommand::makeChildWithQuery(const RestApi& key) const
{
    std::unique_ptr<FCGIHTTPCommand> child = makeChild(key, pathOf(key.get_uri()));
    std::string query = queryOf(key.get_uri());
    child->setQuery(query);
    child->m_requestHeaders[QUERY_STRING] = query;
    return child;
}

HTTPCommand* FCGIHTTPCommand::clone(const RestApi& key, const json::Object& request,
                                    const json::Object& response) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<FCGIHTTPCommand> child = makeChild(key, key.get_uri());
    child->m_requestBody = request;
    child->m_responseBody = response;
    return child.release();
}

HTTPCommand* FCGIHTTPCommand::clone(const RestApi& key, const json::Object& request) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<FCGIHTTPCommand> child = makeChildWithQuery(key);
    auto cookieHeader = m_requestHeaders.find(HTTP_COOKIE);
    if (cookieHeader != m_requestHeaders.end()) {
        child->m_requestHeaders[HTTP_COOKIE] = cookieHeader->second;
    }
    child->m_requestBody = request;
    return child.release();
}

HTTPCommand* FCGIHTTPCommand::clone(const RestApi& key) const
{
    LOG_FUNCTION_ENTRY();
    return makeChildWithQuery(key).release();
}

} // namespace http
