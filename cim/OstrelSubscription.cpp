/*
 * Sets up and removes the three CIM objects through which a host sends its alerts to this process.
 * One name, made from the host's and the local address, identifies them: filter and handler carry
 * it as their Name, and the subscription is recognised because both its references contain it. No
 * paths are kept between calls, so subscribe and unsubscribe each search the host anew, and both
 * need an operation whose client is connected. Failed remote steps show only on standard output,
 * not in the return value.
 */
#include "cim/OstrelSubscription.h"

#include "cim/OstrelIndications.h"
#include "cim/OstrelOperation.h"
#include "compat/cim/CimException.h"

#include <iostream>
#include <vector>

namespace ostrel {

namespace {

const char* const FILTER_CLASS = "CIM_IndicationFilter";
const char* const HANDLER_CLASS = "CIM_IndicationHandlerCIMXML";
const char* const SUBSCRIPTION_CLASS = "CIM_IndicationSubscription";
const char* const SYSTEM_CLASS = "OMC_UnitaryComputerSystem";

// An instance without a Name gives an empty text, which cannot equal a name from subscriptionName,
// as that holds at least the separator.
std::string nameOf(const cim::CimInstance& instance)
{
    const cim::CimProperty* name = instance.find("Name");
    return name != nullptr && !name->value.isNull ? name->value.text : std::string();
}

// The text of a reference of a subscription: the property, else the key.
std::string referenceText(const cim::CimInstance& instance, const char* role)
{
    const cim::CimProperty* property = instance.find(role);
    if (property != nullptr && !property->value.isNull) {
        // A reference may arrive as a decoded path or as plain text; either way the result is text
        // that joins can search.
        return property->value.path.empty() ? property->value.text : property->value.path.front().toText();
    }
    // The references can also be present just as keys of the instance's path, so these are the
    // fallback.
    for (const cim::CimKeyBinding& key : instance.path.keys) {
        if (key.name == role) {
            return key.reference.empty() ? key.value : key.reference.front().toText();
        }
    }
    return std::string();
}

// Looks for the name inside the references, not for equality, because a reference is the text of a
// whole object path in which the name is one key value. Both ends must hold it: a subscription
// that shares only the filter is not taken for this one.
bool joins(const cim::CimInstance& subscription, const std::string& name)
{
    return referenceText(subscription, "Filter").find(name) != std::string::npos &&
           referenceText(subscription, "Handler").find(name) != std::string::npos;
}

// The instances of a class in the interop namespace.
std::vector<cim::CimInstance> instancesOf(OstrelOperation& operation, const char* className)
{
    // Each call is a request to the host and may throw CimException; the functions below run their
    // searches inside try blocks for that reason.
    return operation.client().enumerateInstances(operation.settings().interopNamespace, className, true, true,
                                                 false, false);
}

// The path of the instance of that Name, or an empty path.
cim::CimObjectPath findNamed(OstrelOperation& operation, const char* className, const std::string& name)
{
    // The first match wins. An empty path means that the search found nothing, while a failed
    // request throws, so callers can tell the two apart.
    for (const cim::CimInstance& instance : instancesOf(operation, className)) {
        if (nameOf(instance) == name) {
            return instance.path;
        }
    }
    return cim::CimObjectPath();
}

cim::CimObjectPath findSubscription(OstrelOperation& operation, const std::string& name)
{
    for (const cim::CimInstance& instance : instancesOf(operation, SUBSCRIPTION_CLASS)) {
        if (joins(instance, name)) {
            return instance.path;
        }
    }
    return cim::CimObjectPath();
}

// Step 2 for one kind of object: delete a leftover of the same name.
template <class Find>
void deleteLeftover(OstrelOperation& operation, Find find, const char* exists, const char* deleted,
                    const char* failed)
{
    // The search runs inside the try as well, so a failing search is printed like a failing
    // deletion and the caller goes on with its next step. At most one object is deleted, the one
    // that `find` returns.
    try {
        const cim::CimObjectPath path = find();
        if (path.empty()) {
            return;
        }
        std::cout << exists << std::endl;
        operation.client().deleteInstance(operation.settings().interopNamespace, path);
        std::cout << deleted << std::endl;
    } catch (const cim::CimException& e) {
        std::cout << failed << e.what() << std::endl;
    }
}

// Holds the properties that filter and handler have in common; the caller appends those special to
// each before creating the instance. Nothing is sent to the host here.
cim::CimInstance named(const char* className, const std::string& name)
{
    cim::CimInstance instance;
    instance.className = className;
    instance.properties = {{"SystemCreationClassName", cim::CimValue::string(SYSTEM_CLASS)},
                           {"CreationClassName", cim::CimValue::string(className)},
                           {"Name", cim::CimValue::string(name)}};
    return instance;
}

} // namespace

std::string listenerDestination(const std::string& localIp)
{
    return "http://" + localIp + ":" + std::to_string(LISTENER_PORT) + "/test";
}

int subscribe(OstrelOperation& operation, const std::string& localIp)
{
    // The name starts with the host's address from the settings, and originatingHost cuts that
    // same part out of an indication's filter name. A change to the form of the name must be made
    // on both sides.
    const std::string name = subscriptionName(operation.settings().ipAddress, localIp);
    const std::string& interop = operation.settings().interopNamespace;
    // The subscription goes first because it refers to the other two; a CIM server may refuse to
    // delete a filter or handler that a subscription still uses.
    deleteLeftover(
        operation, [&] { return findSubscription(operation, name); }, " Subscription already exists ",
        " Subscription deleted", " Exception in deleting existing subscription: ");
    deleteLeftover(
        operation, [&] { return findNamed(operation, FILTER_CLASS, name); }, " Filter already exists ",
        " Filter deleted", " Exception in deleting existing filter: ");
    deleteLeftover(
        operation, [&] { return findNamed(operation, HANDLER_CLASS, name); }, "Handler already exists ",
        "Handler deleted", " Exception in deleting existing Handler: ");
    // Each creation has its own try, so a failure in one does not keep the next from being
    // attempted.
    try {
        cim::CimInstance filter = named(FILTER_CLASS, name);
        filter.properties.push_back(
            {"SourceNamespace", cim::CimValue::string(operation.settings().providerNamespace)});
        // The query selects the same class that isAlertIndication tests for, so the two must be
        // changed together.
        filter.properties.push_back({"Query", cim::CimValue::string("SELECT * FROM Quorin_AlertIndication")});
        filter.properties.push_back({"QueryLanguage", cim::CimValue::string("WQL")});
        std::cout << "Created Filter instance " << operation.client().createInstance(interop, filter).toText()
                  << std::endl;
    } catch (const cim::CimException& e) {
        std::cout << "Exception in CreateIndicationFilter: " << e.what() << std::endl;
    }
    try {
        cim::CimInstance handler = named(HANDLER_CLASS, name);
        handler.properties.push_back({"Destination", cim::CimValue::string(listenerDestination(localIp))});
        std::cout << "Handler created " << operation.client().createInstance(interop, handler).toText()
                  << std::endl;
    } catch (const cim::CimException& e) {
        std::cout << "Exception in createIndicationHandler: " << e.what() << std::endl;
    }
    try {
        cim::CimInstance subscription;
        subscription.className = SUBSCRIPTION_CLASS;
        // Filter and handler are looked up by name, not taken from the results above. If an old
        // one could not be deleted and creating its successor failed, the search still finds the
        // old one and the new subscription uses it.
        subscription.properties = {
            {"Filter", cim::CimValue::reference(findNamed(operation, FILTER_CLASS, name))},
            {"Handler", cim::CimValue::reference(findNamed(operation, HANDLER_CLASS, name))}};
        operation.client().createInstance(interop, subscription);
    } catch (const cim::CimException& e) {
        std::cout << "Exception in createIndicationSubscription: " << e.what() << std::endl;
    }
    return 0;
}

int unsubscribe(OstrelOperation& operation, const std::string& localIp)
{
    const std::string name = subscriptionName(operation.settings().ipAddress, localIp);
    const std::string& interop = operation.settings().interopNamespace;
    try {
        // All three paths are gathered before anything is deleted, so a failed search leaves the
        // host's objects untouched.
        const cim::CimObjectPath filter = findNamed(operation, FILTER_CLASS, name);
        const cim::CimObjectPath handler = findNamed(operation, HANDLER_CLASS, name);
        const cim::CimObjectPath subscription = findSubscription(operation, name);
        // The subscription is deleted before the objects it refers to, as in subscribe. An empty
        // path means there is nothing to delete and is skipped; an exception in one deletion
        // leaves the later objects in place.
        for (const cim::CimObjectPath* path : {&subscription, &filter, &handler}) {
            if (!path->empty()) {
                operation.client().deleteInstance(interop, *path);
            }
        }
    } catch (const cim::CimException& e) {
        std::cout << " Exception in unsubscribeFromAEN: " << e.what() << std::endl;
    }
    return 0;
}

} // namespace ostrel
