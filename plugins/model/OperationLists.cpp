#include "plugins/model/OperationLists.h"

namespace plugins {
namespace model {

ElementOperations::~ElementOperations() = default;

} // namespace model
} // namespace plugins
