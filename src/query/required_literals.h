// The needle derivation of QueryExpression::required_literals (query.h), over a compiled
// query.
#pragma once

#include "query/compiled_query.h"
#include "query/query.h"

RequiredLiterals derive_required_literals(const CompiledQuery& query);
