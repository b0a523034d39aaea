#pragma once

// A builder that a resource folder hands over to the model when its plugin's
// proxy is made, so that the resources of other folders, which may not
// include that folder, answer with it in process:
//
//     HandedOver<GroupListBuilder>& listBuilder()
//     {
//         static HandedOver<GroupListBuilder> handedOver;
//         return handedOver;
//     }
//     ...
//     return listBuilder().answer(LIST_API, response, plugin, target);
//
// A family's builder that another family may call directly is declared in a
// builder header of the family instead (plugins/server/ServerDocumentBuilder.h),
// an edge the compiler and the layer check see.

#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/Reply.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

namespace plugins {
namespace model {

template <class Builder> class HandedOver {
public:
    // Set while the plugins register, read-only while requests are served.
    void set(Builder builder) { m_builder = builder; }

    // The builder's answer, status and body, as its own route would give
    // them: builder(arguments..., response), what it lets escape answered as
    // the request core answers it (support/EscapedAnswer.h) for `restApi`,
    // from the starting status 400 of a request made in process; without a
    // builder 400 and `response` as it is.
    template <class... Arguments>
    http::HTTPCommand::HTTPStatus_ answer(const char* restApi, json::Object& response,
                                          const Arguments&... arguments) const
    {
        if (m_builder == nullptr) {
            return support::Reply(response).refusedWithoutBody();
        }
        const Builder builder = m_builder;
        return support::answerAsRequest(response, restApi, [&] { return builder(arguments..., response); });
    }

private:
    Builder m_builder = nullptr;
};

} // namespace model
} // namespace plugins
