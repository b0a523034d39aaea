/*
 * Defines both visitor interfaces' virtual destructors once, outside the header, which only
 * declares them.
 */
#include "json/Visitor.h"

namespace json {

Visitor::~Visitor() = default;

ConstVisitor::~ConstVisitor() = default;

} // namespace json
