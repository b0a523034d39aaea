/*
 * Opens a request by copying its identifying texts into the target and then running the checks
 * that a policy lists. Each check either fills its part of the target or ends the opening with
 * false. The policy decides which checks run, in what order, with what limits and with which error
 * replies, so resources can differ without code of their own.
 */
#include "plugins/model/OpeningFrame.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

namespace plugins {
namespace model {

namespace {

const PathId& elementOf(const RequestTarget& params, const OpeningPolicy& policy)
{
    return params.id(policy.element);
}

bool passes(OpeningStep step, const RequestTarget& params, const OpeningPolicy& policy, support::Reply& reply,
            OpenedTarget& target)
{
    switch (step) {
    case OpeningStep::Server:
        return support::readServerId(params, reply, policy.badServer, target.serverId);
    case OpeningStep::Table:
        target.table = support::commandTable();
        if (target.table == nullptr) {
            (reply.*policy.noTable)();
            return false;
        }
        return true;
    case OpeningStep::Controller:
        return support::readId(params.controller(), policy.controllerLimit, reply, policy.badController,
                               target.controllerId);
    case OpeningStep::Element: {
        const PathId& element = elementOf(params, policy);
        // A policy limit of 0 means that the path id's own maximum applies.
        const std::uint64_t limit = policy.elementLimit != 0 ? policy.elementLimit : element.maximum();
        if (!support::checkId(element, limit, reply, policy.badElement)) {
            return false;
        }
        // Held in 32 bits, as the resources with ANY_DECIMAL read it.
        target.element = OpenedElement(policy.element, static_cast<std::uint32_t>(element.number()));
        return true;
    }
    }
    // Reached only by a step value that has no case above; the opening then fails with no reply
    // set here.
    return false;
}

bool hasStep(const OpeningPolicy& policy, OpeningStep step)
{
    for (OpeningStep own : policy.steps) {
        if (own == step) {
            return true;
        }
    }
    return false;
}

} // namespace

// Stops at the first failing step, so the order of `policy.steps` decides which error a request
// with several faults gets. Parts of the target that belong to later steps are then left
// untouched.
bool checkTarget(const RequestTarget& params, const OpeningPolicy& policy, support::Reply& reply,
                 OpenedTarget& target)
{
    for (OpeningStep step : policy.steps) {
        if (!passes(step, params, policy, reply, target)) {
            return false;
        }
    }
    return true;
}

bool openTarget(const http::HTTPCommand& command, const RequestTarget& params, const OpeningPolicy& policy,
                support::Reply& reply, OpenedTarget& target)
{
    // The texts are filled before any check, so they are available to the caller even when the
    // opening fails.
    target.uri = command.getRequestURI();
    target.session = support::sessionIdText(command);
    target.serverId = params.serverId();
    target.controllerText = params.controller().text();
    // The policy's element is looked up only when the policy has an Element step.
    if (hasStep(policy, OpeningStep::Element)) {
        target.elementText = elementOf(params, policy).text();
    }
    return checkTarget(params, policy, reply, target);
}

} // namespace model
} // namespace plugins
