#include "plugins/model/ListedValues.h"

#include <utility>

namespace plugins {
namespace model {

ListedValues listedValues(http::HTTPCommand::HTTPStatus_ status, json::Object& answer)
{
    ListedValues list;
    list.status = status;
    const auto values = answer.Find("values");
    list.values = values == answer.end() ? json::UnknownElement(json::Null()) : std::move(values->element);
    return list;
}

} // namespace model
} // namespace plugins
