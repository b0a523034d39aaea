/*
 * Splits a builder's answer, taking "values" out first because a status other than 200 then moves
 * the whole remaining answer into `failure`.
 */
#include "plugins/model/ListedValues.h"

#include <utility>

namespace plugins {
namespace model {

ListedValues listedValues(http::HTTPCommand::HTTPStatus_ status, json::Object& answer)
{
    ListedValues list;
    list.status = status;
    const auto values = answer.Find("values");
    if (values != answer.end()) {
        list.values = std::move(values->element);
    }
    if (!list.listed()) {
        list.failure = std::move(answer);
    }
    return list;
}

} // namespace model
} // namespace plugins
