#pragma once

// The whole JSON element model: include this to build, navigate and compare
// documents.

#include "json/Array.h"
#include "json/Exception.h"
#include "json/Find.h"
#include "json/Object.h"
#include "json/TrivialType.h"
#include "json/UnknownElement.h"
#include "json/Visitor.h"
