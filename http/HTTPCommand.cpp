#include "http/HTTPCommand.h"

#include <utility>

namespace http {

// Defined here so that the class's type information lives in this library.
HTTPCommand::~HTTPCommand() = default;

void HTTPCommand::setRoute(std::size_t index, std::map<std::string, std::string> pathValues)
{
    m_routed = true;
    m_routeIndex = index;
    m_pathValues = std::move(pathValues);
}

void HTTPCommand::park(RequestParking::Parked parked)
{
    m_parking = std::move(parked);
    m_parked = true;
}

RequestParking::Parked HTTPCommand::takeParking()
{
    m_parked = false;
    RequestParking::Parked parked = std::move(m_parking);
    m_parking = RequestParking::Parked();
    return parked;
}

} // namespace http
